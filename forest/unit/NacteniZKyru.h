#pragma once

// What the transfer from the map's layers into the plan data copies: 71
// options in one program-wide record, kept in section "nactKont" of an INI
// file; and the stand groups in which the transfer met an error, written
// into a table ("qob_Kyr.DBF" in the folder "chyby" of the source).

#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/sets/e_ObecnyLesniPrvek.h"

#include <QString>

#include <bitset>

namespace bde {
class Table;
}

namespace pluvo {

// The options: map attribute, "do" (into), plan property, level suffix.
PLUVO_ENUM(SPozadovaneNacteniZKyru, PLOCHAdoPlocha0PSK, VYMERAdoVymeraPSK, PLOCHAdoPlocha0BZL, VYMERAdoVymeraBZL,
           PLOCHAdoPlocha0JP, VYMERAdoVymeraJP, PLOCHAdoPlocha0OST, VYMERAdoVymeraOST, MAJ_KODdoMAJ_KOD1,
           MAJ_DRUHdoMAJ_DRUH, KVAL_PdoPSK_KVAL_Vypocet1, KVAL_PdoBZL_KVAL_Vypocet, KVAL_PdoJP_KVAL_Vypocet,
           KVAL_PdoOST_KVAL_Vypocet, KU_KODdoKU_KODPSK, KU_KODdoORPzKU6PSK, SK_PARCdoSKUPPARCPSK,
           KATPAR_KODdoPOT_VLASTPSK, KU_KODdoKU_KODBZL, KU_KODdoORPzKU6BZL, SK_PARCdoSKUPPARCBZL,
           KATPAR_KODdoPOT_VLASTBZL, KU_KODdoKU_KODJP, KU_KODdoORPzKU6JP, SK_PARCdoSKUPPARCJP, KATPAR_KODdoPOT_VLASTJP,
           KU_KODdoKU_KODOST, KU_KODdoORPzKU6OST, SK_PARCdoSKUPPARCOST, KATPAR_KODdoPOT_VLASTOST,
           ZVL_STATUTdoZvlStVcetnePrekryvu, KATSdoKategorieVcetnePrekryvu, KATSdoTB_PorKtg, ZVL_STATUTdoTB_PorZvl,
           LTdoLTPSK, LTdoLTBzl, LTdoLTJP, LTdoLTOst, SLTDoSLTPsk, SLTDoSLTBzl, SLTDoSLTJP, SLTDoSLTOst,
           LES_OBLDoLES_OBL, LO_CASTDoLES_PODOBL, DalsiLTdoPSK_TEXT, PocetCastiDoPocetCasti, PocetCastiDoPSK_TEXT1,
           PocetCastiDoPSK_TEXTDobrevan, PocetCastitezbyDoPSK_TEXT, LVSdoLVSPSK, LVSdoLVSBzlJPOst, LVdoCislo_Tel,
           DoplnBezlJinOSTKdyzNeni, SmazADoplnBezlJinOST, BLABLABLAdoBZL_DRUH, LS_KODDoOrgUr, KULTURAdoDRUH_POZJP,
           KULTURAdoDRUH_POZOST, PAS_OHRdoPAS_OHR, PoznamkaDoBZL_VYUZ, PoznamkaDoJP_VYUZ, PoznamkaDoOST_VYUZ,
           KVAL_PdoPSK_KVAL_BezVypoctu, OLH_IDDoOLH, VLASTNIKdoMAJ_KOD, PARCISPARPODdoPRIDPOZNpor, DIL_PLOdoDIL_PLO,
           DoplnPSKBezlJinOSTKdyzNeni, vytvorODDDleKyru, OLH_IDaOLH_PR_TITDoOLHdleTab1, LES_OBLDoLES_OBLzGisSk)

inline constexpr int kPocetVolebNacteniZKyru = 71;

struct TPozadovaneNacteniZKyru1 {
    // Bit n is option n.
    std::bitset<kPocetVolebNacteniZKyru> NacteniZKyru;
    QString TxtPoznamkaDoBZL_VYUZ = QStringLiteral("Poznamka");
    QString TxtBLABLABLAdoBZL_DRUH = QStringLiteral("BLABLABLA");

    bool ma(SPozadovaneNacteniZKyru option) const { return NacteniZKyru.test(size_t(option)); }
    void nastav(SPozadovaneNacteniZKyru option, bool on) { NacteniZKyru.set(size_t(option), on); }
};

// The program-wide record: what the last load read or the option dialog
// set since.
TPozadovaneNacteniZKyru1 &PozadovaneNacteniZKyru();

// The key an option is written under and the one it is read by; empty for
// the option that is never kept.
QString KlicZapisuNacteniZKyru(SPozadovaneNacteniZKyru option);
QString KlicCteniNacteniZKyru(SPozadovaneNacteniZKyru option);

// Writes the record into section "nactKont" ("ANO"/"NE", then the two
// texts); false, after a message naming the file, when it cannot be written.
bool SaveTransferOptions(const QString &iniPath, const TPozadovaneNacteniZKyru1 &options);
bool SaveTransferOptions(const QString &iniPath);
// Reads the record from the section: exactly "ANO" chooses an option, any
// other value or a missing key leaves it off.
TPozadovaneNacteniZKyru1 NactiTransferOptions(const QString &iniPath);
// Replaces the program-wide record.
void LoadTransferOptions(const QString &iniPath);

// A stand group in which the transfer met an error.
class TOznaceniPorSkupiny : public TOwnerEntity {
    PLUVO_CLASS(TOznaceniPorSkupiny, TOwnerEntity)
public:
    int FOdd = 0;
    QString FDil;
    QString FPor;
    QString FPsk;
};

class TOznaceniPorSkupinyHlaskaChyby : public TOznaceniPorSkupiny {
    PLUVO_CLASS(TOznaceniPorSkupinyHlaskaChyby, TOznaceniPorSkupiny)
public:
    int FcisloChyby = 0;
    QString FHlaskaChyby;
};

class TOznaceniPorSkupinyHlaskaChybyMN : public TypedSet<TOznaceniPorSkupinyHlaskaChyby> {
    PLUVO_CLASS(TOznaceniPorSkupinyHlaskaChybyMN, TLesniMnozina)
public:
    TOznaceniPorSkupinyHlaskaChybyMN();
    // Writes every error as one row of the table (its name set): an
    // existing table is emptied first, a missing one is made with its
    // folder. False, after a message naming the table, when it fails.
    bool ulozSeDoTabulky(bde::Table &Table1) const;
    // The same into the table of that path.
    bool ulozSeDoTabulky(const QString &tablePath) const;
};

void RegisterTransferOptionClasses();

} // namespace pluvo
