#pragma once

// The forest management unit: the element through which a plan's data
// source is found, opened and walked compartment by compartment. It holds
// the unit header (TLHC) with the one compartment in memory, the list of
// the source's compartments and the data module of its store.
//
// The generation-98 Paradox store and folders of exchange-standard files
// are read so far; every other kind is detected and named, and opening it
// says which reader is missing.

#include "forest/codelists/TypDatLHP.h"
#include "forest/model/levels/e_LHC.h"
#include "platform/core/elements/ChildField.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace bde {
class Table;
}

namespace pluvo {

class TEtaz;
class TOddeleni;
class TOvr98;
class TOvr;
class TFOVR98VCL;
namespace central {
class CentralConnection;
class TFU_DTB_LES;
} // namespace central
class TFOraLCR;
class TPodnikovaDatabaze;
class TpolozkaSeznamuCelku;
class TPripojeniMajitele;
class TRadekRozhodnutiMN;
class TRadekLHEvidenceMN;
class TMujTFDQueryTTable;
class TOddDilPorSkABlokMapyMN;
class tciselnik;
class tciselnik_TB;
class TCiselPluvo;
class TPoznNmdDto;
class TLesniMnozina;
class TLesniStringListElement;
class TStringListElement;
class TTransforDleMajiteleMN;
class Tmajetky;
class TUnivStareLHP;
struct StandardniZdroj;

// LHC_KOD of the lhc row of an SQLite source file; 0 when it has none.
int LiteLhcKod(const QString &sourcePath);
// The display name of a source kind; empty for qob99, OraLCR and DBlite.
QString TypDatLHPNazev(TTypDatLHP kind);
// The reader a kind still lacks (empty when the kind can be opened, or for
// NeniLHP and qob99).
QString ChybejiciCteckaZdroje(TTypDatLHP kind);
// A compartment number as the list keeps it: padded with blanks to width 3.
QString CisloOddeleniVSeznamu(int cislo);

// The hierarchy level of a walk step.
enum TUrovenPlneni : int {
    poOddeleni = 0,
    poDilec = 1,
    poPorost = 2,
    poSkupinu = 3,
    PoEtaz = 4,
    PoNavrh = 5,
    PoDrevinu = 6,
    PoEvidenci = 7,
    PoPoskoz = 8,
    PoZalesneni = 9,
    PoJine = 10,
    PoOstatni = 11,
    PoBezlesi = 12,
    poKategorii1 = 13,
    PoZvlSt = 14,
    PoNeplnit = 15,
};

class TLesniCelek : public TObecnyLesniPrvek {
    PLUVO_CLASS(TLesniCelek, TObecnyLesniPrvek)
public:
    TLesniCelek();
    ~TLesniCelek() override;

    // The unit header, made on first use.
    TLHC *LHC();
    // The header when it exists (never made here).
    TLHC *LHCKdyzJe() const { return m_lhc.get(); }

    // The folder of joq.ini and of the code lists; the program's folder
    // unless set.
    QString ProgramovyAdresar() const;
    void SetProgramovyAdresar(const QString &folder) { m_programovyAdresar = folder; }

    TVcetneBarev VcetneBarev = BezBarvy1;
    bool FPouzeCteni = false;
    // A probe of the catalogue scan: the detection records nothing in
    // joq.ini and changes no program-wide switch.
    bool FJenSonda = false;
    QString FAdresarStandardu;
    QString FAdresarObecnychDatLHP;
    QString FjmenoLite;

    // ---- detection of the source kind
    // Examines the folder (empty: asks for it) by the file tests in their
    // fixed order, a later test overriding an earlier one; sets the unit's
    // kind, its folders and, for older records and Paradox stores, LHC_KOD;
    // records the folder in joq.ini.
    void NajdiTypDatLHP(bool vyrobitNovyZdroj, const QString &VadresarObecny, bool mazatMANAGER, bool pouzecteni,
                        bool VMoznoNacitatData2010aStarsi, bool odkudBudesNacitat);
    QString TypDatLHP_nazev() { return TypDatLHPNazev(GetTypDatLHP()); }
    // Set when the detection refused data of the old storey layout and asked
    // the application to end.
    bool PozadanoUkonceni() const { return m_pozadanoUkonceni; }

    // ---- opening
    // Creates the data module of the detected kind and opens its tables.
    // False, after a message naming the missing reader, for the kinds that
    // cannot be read yet, and for a folder without plan data.
    bool nactiSE();

    // ---- the compartment walk
    // Rebuilds the compartment list, then loads the first compartment.
    void nactiPrvniOddeleni();
    // Loads the next compartment of the source. A compartment of an SQLite
    // store that cannot be read is named in a message and passed by: the
    // walk loads the one after it, and holds none when it was the last.
    void nactiOddeleni(bool GaugeVisible = false);
    // The numbers of the compartments the walk passed by unread since it
    // last started at the first one.
    const QStringList &NenactenaOddeleni() const { return m_nenactenaOddeleni; }
    // Whether the compartment was read only in part: a value of its rows in
    // an SQLite store could not be read (its message named it).
    bool JeCastecneNacteno(const TOddeleni &odd) const;
    // True when no next compartment can be loaded.
    bool KonecOddeleni();
    // Loads the compartment before the current one in the list; nothing
    // happens at the first.
    void nactiPredchazejiciOddeleni();
    // Whether the current compartment is the last of the list.
    bool PosledniOddeleniRadejiVyhodim();
    // The compartment held in memory, none before the first load.
    TOddeleni *AktualniOddeleni() const;
    // -1 when no compartment is held or the header has not been made.
    int stareOddeleni() const;

    // ---- the compartment list
    // The numbers of the source's compartments, padded to width 3, sorted,
    // each once: read from the cache, else built from the source (and then
    // cached).
    const QStringList &SeznamOddeleni();
    // Drops the list and reads it again.
    void NilujANactiSeznamOddeleni();
    // Reads the cache "OddSezn.ZUK"; without a cache folder drops the list.
    void NactiSeznamOddeleni();
    // Writes the list into the cache (only with a cache folder).
    void UlozSeznamOddeleni();
    // Builds the list from the source; "Neumím načíst seznam oddělení." for
    // a kind without one.
    void ObnovNeboVytvorSeznamOddeleni();

    // ---- older plan records (e_LesniCelek_Lhp160.cpp)
    // The compartments of the district files: lines "  7=05" of the
    // compartment padded to width 3 and the district of the first file
    // that holds it.
    QStringList FSeznamLHP160;
    void NactiIndexyZVetyLHP();
    // The header from the first record of the lowest district, then the
    // first compartment of the list.
    void NactiZVetyLHPJenJednoOddeleni();
    std::unique_ptr<TOddeleni> NactiOddeleniZVetyLHP_DleCisla(int CisloOdd);
    // The compartment at the reader, from the next district file when the
    // open one is read to its end.
    std::unique_ptr<TOddeleni> NactiOddeleniZVetyLHP();
    // Smallest and largest district among the unit's files (1000 and -1
    // when there is none).
    int MinCisloPolesi160();
    int maxCisloPolesi160();
    // The bare name of the district file after the open one; empty at the last.
    QString DalsiSouborLHP160();
    bool souborLHPJePosledni();
    // The auxiliary-data folder of the unit's catalogue entry, where the
    // compartment list is cached; empty: the unit has no entry and nothing
    // is cached.
    QString FAdresarPomDat_SC;

    // Cache files: a model file holding one string list. NactiSeznam1 answers
    // false (with the list emptied) when there is no cache folder or no file.
    bool NactiSeznam1(QStringList &seznam, const QString &cestaAJmeno, bool sorted);
    // As NactiSeznam1; then every "name=value" line gets its name padded to
    // width 3, and the list is sorted.
    bool NactiSeznamJakoOdd(QStringList &seznam, const QString &cestaAJmeno);
    void UlozSeznam(const QStringList &seznam, const QString &cestaAJmeno);
    int PocetOddeleni() { return int(SeznamOddeleni().size()); }
    // Loads the compartment of that number into the header; false when the
    // source has none of that number.
    bool OddeleniDleCisla(const QString &cislo);
    // Stores what changed in the compartment held; false when the save
    // failed (the store is then as it was).
    bool UlozOddeleni();
    // Deletes the compartment of that number with everything below it from
    // the store and from the list.
    bool SmazOddeleni(const QString &cislo);
    // Deletes the compartment's rows found by the compartment itself.
    bool SmazODD_dleObjektu(const TOddeleni *odd);

    // ---- quick header items, saving the header, whole-source steps and
    // counts (e_LesniCelek_Walk.cpp)
    // LHC_KOD, LHC_NAZ, LHP_OD and LHP_DO of the header, read from the
    // source's folder without opening the source.
    void NactiRychlePolozkyLHC();
    // Writes the header back into the store (generation 98 only).
    void ulozSe();
    void ulozSE_DB98();
    // Step to the next compartment, sub-compartment or stand of the whole
    // source; false at the end (or when the next compartment cannot be read).
    bool NastavDalsiOddeleniCel();
    bool NastavDalsiDilecCel();
    bool NastavDalsiPorostCel();
    // One step at a level: the next element of the level's set becomes
    // current; at the end of the set the step is taken at the parent level,
    // and at the compartment level the next compartment is loaded
    // (VkonecOddeleni set when there is none).
    void nastavNaDalsiPodleUrovne1(TUrovenPlneni UrovenNastaveni, bool &VkonecOddeleni);
    // The current element of a level (through the current elements of the
    // levels above); none when a level on the way has none.
    TElement *AktualniPrvekUrovne(TUrovenPlneni uroven);
    // One compartment by number, belonging to nobody; none when the source
    // has no such compartment or no reader.
    std::unique_ptr<TOddeleni> OddeleniDleCislaBezTransformace(int IOdd);
    // The same, held by the header; none when nothing was read.
    TOddeleni *OddeleniDleCisla1(int IOdd);
    // Counts over every compartment of the store.
    int PocetDrevinAHolin();
    int PocetSkupin();
    int PocetBezlesi();
    int PocetCastParcelyVPsk();
    int PocetCastParcelyVBzl();
    int PocetCastParcelyVJp();
    int PocetJinychPozemku();
    int PocetOstatnich();

    // ---- exchange-standard sources (e_LesniCelek_Fst.cpp)
    static bool JeStandard(TTypDatLHP kind) { return kind == IsHul98 || kind == IsHul99a || kind == isHul2000; }
    // Readers and imports of PP, BZL and JP (and LHC for the 1999 and 2000
    // variants); false, after a message, when the folder does not exist.
    bool pripravNacteniZeStandardu98();
    bool pripravNacteniZeStandardu99();
    // The compartment list and the three indexes from the cache of the
    // catalogue entry, and back.
    void nactiCoMuzes();
    void ulozCoMuzes();
    // The index of each file and the compartment list (from the cache when
    // it holds them).
    void NactiIndexyStandardu98_99();
    void NactiZeStandardu98JenJednoOddeleni();
    void NactiZeStandardu99JenJednoOddeleni();
    // The next compartment of the three files merged; none when all three
    // are at their end.
    std::unique_ptr<TOddeleni> NactiOddeleniZeStandardu(bool GaugeVisible);
    // The compartment of that number; none when no file holds it.
    std::unique_ptr<TOddeleni> NactiOddeleniZeStandardu_DleCisla(int CisloOdd);
    // The smallest compartment number the PP, BZL and JP readers stand on,
    // a reader at its end counting as 30000.
    int NejmensiCisloOddeleniFST();
    bool KonecStandardu() const;
    const QStringList &SeznamPPFST() const;
    const QStringList &SeznamBZLFST() const;
    const QStringList &SeznamJPFST() const;

    // ---- the walk for scripts: writing TRUE runs the step
    void SetNactiOddeleniSkript(bool on);
    void SetNactiPredchazejiciSkript(bool on);
    void SetOddeleniDleCislaSkript(const QString &cislo) { OddeleniDleCisla(cislo); }
    void SetUlozOddeleniSkript(bool on);
    bool KonecOddeleniSkript() { return KonecOddeleni(); }
    int stareOddeleniSkript() { return stareOddeleni(); }
    QString SeznamOddeleniText() { return SeznamOddeleni().join(QLatin1Char(',')); }

    // ---- data forms, store bindings and plan-level lists
    // (e_LesniCelek_Forms.cpp)
    //
    // The generation-98 data module, made on first use (without asking for
    // the folder); none, after "volání LOvr98 nemá nastat", for an SQLite
    // unit.
    TOvr98 *LOvr98();
    // The module when the unit holds one (never made here).
    TOvr98 *LOvr98KdyzJe() const { return m_ovr98.get(); }
    // As LOvr98, but the module may ask for its folder and the data type is
    // not tested.
    TOvr98 *GetFLOvr98SManagerem();
    // The unit takes the module over; a different module held so far is
    // freed, the same one stays.
    void SetLOvr98(TOvr98 *form);
    // The SQLite module for an SQLite unit, else LOvr98.
    TOvr98 *LOvr98vd();
    // Forms of stores whose readers are not part of the program yet: each
    // says which reader is missing and answers none.
    TOvr *LOvr();
    // The SQLite module, made on first use. A unit that is to write its
    // store but finds files of it it may not write opens it for reading
    // and says so once, in one message naming the files.
    TFOVR98VCL *LOvr98VCL();
    // The unit list of the central plan database, logged in under the
    // alias "LHP" of the settings file on first use; none when the login
    // was given up (e_LesniCelek_Central.cpp).
    central::TFU_DTB_LES *LU_DTB_LES();
    TFOraLCR *LOraLCR();

    // A unit that only reads its store (a statistics run): the modules made
    // from now on open every table and file for reading, and create,
    // upgrade, empty or put aside nothing of the plan. A module held
    // already stays as it was opened.
    void SetJenCteni(bool on) { m_jenCteni = on; }
    bool JenCteni() const { return m_jenCteni; }
    // Whether the unit holds the data module of its store.
    bool DrziModulZdroje() const { return m_ovr98 || m_ovr || m_ovr98VCL; }
    // The held store's SQLite source when it is open for reading only, so
    // that nothing can be saved into it; empty when a save may be tried.
    QString SouborJenProCteni();

    // Binding the unit to its store: header, code-list tables, version
    // flags, exchange-standard folder. False when the store cannot be had.
    bool NactiSe_DB();
    bool NactiSe_DB98();
    bool NactiSe_DB98VCL();
    void NactiSe_LHP160();
    // Whether the compartment table of the store is at its end.
    bool tb_oddKonec();
    // The folder of the plan-level tables and of the source data.
    QString PHSNazev();
    QString ZdrojNazev();
    QString AdresarIshulu() const;
    // The map folder of the catalogue entry when the unit has one (even an
    // empty one), else the unit's own; writing sets both.
    QString AdresarMapy() const;
    void SetAdresarMapy(const QString &folder);

    // Code lists of the unit, made on first use and owned by it.
    tciselnik *Ciselnik();
    tciselnik_TB *Ciselnik_TB();
    tciselnik *GetCiselnik() override;
    TCiselPluvo *CiselPluvo();
    TOwnerEntity *GetciselPluvoOwnEnt() override;
    void VynulujCiselPluvo();
    void NactiCiselPluvoKvuliKatastru(bool hlasitKdyzNeni);
    void NactiCiselPluvoZOraclu();
    TPoznNmdDto *PoznNmdDto();
    // Re-binds the generation-97 module to a folder through joq.ini.
    void vytvor_OVR_dle_adresare(const QString &AdrO);

    // The item lists of the exchange-standard files, one per settings
    // section, and the list of items an export writes.
    enum PolozkyStandardu { StandardPP, StandardBZL, StandardCPP, StandardCPB, StandardCPJ, StandardJP,
                            StandardOST, StandardLHC, PolozkyStandarduCount };
    TLesniStringListElement *SeznamStandardu(PolozkyStandardu which);
    TLesniStringListElement *SeznamExportStandard();
    TLesniStringListElement *GetSeznamExportStandard() override { return SeznamExportStandard(); }

    QString FJakBylNacten;
    QString FAdrStandardIniFile;
    QString FAdresarMapy;

    // ---- owners and their transformations (e_LesniCelek_Majitele.cpp)
    // Rebuilds the plan's owner list from the stands of every compartment
    // (one owner per kind and code), sorts it by code and completes it
    // from the source's owner table.
    void NactiSeznamMajitelu();
    // The owner table of a Paradox source; empty for every other kind.
    QString AdresarTabulky_TBSepMaj();
    // Fills the owners the table's rows name (by kind and code) from its
    // columns; a missing or unreadable table reads nothing.
    void NactiZTabulky_TBSepMaj();
    // Asks for a table and for the INI file mapping its columns to the
    // owners' properties, and fills the owners whose key matches a row.
    void NactiZTabulky_Navrat();
    // The element's property := the column's value as text, when the table
    // has the column (and the element the property).
    static void PrevezmiPoleTabulky(TElement *element, bde::Table &table, const QString &property,
                                    const QString &column);
    // The folder of the files shared beside the plan (transformations,
    // decisions, the record book and its code list): the shared folder of
    // the unit's catalogue entry (its own auxiliary-data folder when the
    // entry names none); without an entry the unit's auxiliary-data folder,
    // empty when it has none.
    QString AdresarSpolecnychPomDat_SC() const;
    // The owner transformations: loaded on first read, else an empty set.
    TTransforDleMajiteleMN *TransforDleMajiteleMN();
    void NactiTransforDleMajitele();
    void UlozTransforDleMajitele();
    void vyhazZTransformceStejne();
    // Repairs the owners' stand lists from the transformations; the owners
    // touched come in `OvlivneneMajetky`. False when an owner was missing.
    bool opravPorMajitelePodlePorTransformace(std::vector<Tmajetky *> &OvlivneneMajetky, QStringList *Memo);
    bool opravPorMajitelePodlePorTransformaceN(std::vector<Tmajetky *> &OvlivneneMajetky, QStringList *Memo)
    {
        return opravPorMajitelePodlePorTransformace(OvlivneneMajetky, Memo);
    }

    // ---- one owner's compartments and the owners' cadastral areas
    // (e_LesniCelek_MajiteleOddeleni.cpp)
    // One new owner of the header, named after the table's first row, with
    // the compartment of every row cut to that row's owner. A compartment
    // the source lacks is said and skipped.
    void NactiMajitele(bde::Table &SepMajOdd);
    // One new owner of the header from an owner record, with the
    // compartments of its stand list (each read once) cut to the owner.
    void NactiJednohoMajitelePl(Tmajetky *VMajetky, bool mistoPlochyVymera, QStringList *Memo1);
    // The groups of the whole source by owner code, owner kind and
    // cadastral area ("___" where an element has no value), built on first
    // read; the compartments walked for it are not kept.
    TEntity *KatastryPodleMajitelu();
    void ObnovKatastryPodleMajitelu();
    // The owner code, kind and cadastral area combinations that have a kind
    // and an area (area 0 is none).
    int PocetRadkuVMajFstProOsnovy();

    // ---- the map-block indexes (e_LesniCelek_BlokyMapy.cpp)
    // The map type of the unit's catalogue entry ("Topol" or "Pluvo").
    QString FTypMapyLHP_St_SC;
    // Compartment to block folder, lines "  5=<block>": from the cache
    // "OddBlMap.ZUK" of the auxiliary folder, else built by a scan of the
    // map folder (and cached).
    const QStringList &OddeleniABlokMapy();
    void nactiOddeleniABlokMapy();
    void vytvorOddeleniABlokMapy();
    // The block folder of a compartment; empty when the index has none.
    QString BlokMapyDleOddeleni(int Odd);
    // The stand-group index: from its cache for the map type, else built
    // (and cached as "OddSkBlMapTP.ZUK").
    TOddDilPorSkABlokMapyMN *OddDilPorSkABlokMapy();
    bool OddDilPorSkABlokMapyExistuje() const;
    void NactiOddDilPorSkABlokMapy();
    void vytvorOddDilPorSkABlokMapy();
    void smrskniOddDilPorSkABlokMapy();
    // The block of a stand group: the whole compartment's entry first.
    QString BlokMapyDleOddDilPorSk(int Odd, const QString &DIL, const QString &POR, const QString &PSK);

    // ---- decisions and the record book beside the plan
    // (e_LesniCelek_Rozhodnuti.cpp)
    // The decisions: read on first use, else a new set to be saved as
    // "Rozhodnu.ZUK" of the shared folder.
    TRadekRozhodnutiMN *RadekRozhodnutiMN();
    void NactiRadekRozhodnuti();
    // Saves with three backups under the write lock; false when nothing
    // was written (read only, refused, no shared folder, or another
    // program saved the file since it was read here).
    bool UlozRadekRozhodnuti();
    // The record book, a child of the header, read on first use with its
    // code list of operations "CisEvid.DB".
    TRadekLHEvidenceMN *RadekLHEvidenceMN();
    // Refers to another set (not made a child, the one held is kept).
    void SetRadekLHEvidenceMN(TRadekLHEvidenceMN *set);
    void NactiRadekLHEvidence();
    bool UlozRadekLHEvidence();
    // The record book the header holds, never read here.
    TRadekLHEvidenceMN *RadekLHEvidenceMNKdyzJe() const;
    // A storey's view of the record book of the unit it lies in (the
    // caller owns it): the rows of the storey's key, empty when the unit
    // holds no record book or the storey lies in no unit.
    static TLesniMnozina *EvidenceEtaze(TEtaz &storey);

    // ---- the catalogue entry and the owners' returns table
    // (e_LesniCelek_SeznamCelku.cpp)
    // The catalogue entry the unit was opened from, or none. Setting one
    // takes its auxiliary-data folder and map type.
    TpolozkaSeznamuCelku *PolozkaSeznamuCelkuOdkudPochazi() const;
    void SetPolozkaSeznamuCelkuOdkudPochazi(TpolozkaSeznamuCelku *entry);
    // Asks for the returns table "navrat.DBF" until one opens or the choice
    // is cancelled, then reads its column maps from the plan's phs.ini; a
    // cancel or a failure leaves PripojeniMajitele empty.
    void VytvorPristupKMajiteli();
    TPripojeniMajitele *PripojeniMajitele() const;
    void SetVytvorPristupKMajiteliSkript(bool on)
    {
        if (on)
            VytvorPristupKMajiteli();
    }

    // ---- statistic sets (LesniCelekStatSlots.cpp)
    static constexpr int kStatistickychSad = 63;
    // The set of a slot (its index in the slot table), made on first read
    // by its class name from the class registry and kept as the unit's
    // child; none, after a message, when the class is not registered.
    TLesniMnozina *StatistickaSada(int slot);
    template <int Slot> TLesniMnozina *StatistickaSadaProp() { return StatistickaSada(Slot); }
    template <int Which> TLesniStringListElement *SeznamStandarduProp()
    {
        return SeznamStandardu(PolozkyStandardu(Which));
    }

private:
    void drzOddeleni(std::unique_ptr<TOddeleni> odd);
    QString cestaCache(const char *soubor) const;
    bool vyzadujeOvr98(const char *operace);
    void zjistiParadox(const QString &folder, bool VMoznoNacitatData2010aStarsi);
    int spocitejVeZdroji(const std::function<int(TOddeleni &)> &pocet);
    StandardniZdroj &standard();
    void nactiZeStandarduJenJednoOddeleni(bool rok99);
    bool pripravNacteniZeStandardu(bool rok99);

    ChildField<TLHC> m_lhc;
    std::unique_ptr<TOvr98> m_ovr98;
    std::unique_ptr<TOvr> m_ovr;
    std::unique_ptr<TOvr> vytvorOvr(bool folderOfUnit);
    // The SQLite module of the source, made on first use (e_LesniCelek_Lite.cpp).
    std::unique_ptr<TFOVR98VCL> m_ovr98VCL;
    bool m_jenCteni = false;
    TFOVR98VCL *liteModul();
    bool liteKonec();
    void liteNactiOddeleni();
    std::unique_ptr<TOddeleni> liteDleCisla(const QString &cislo);
    void liteSeznamOddeleni();
    int liteSpocitej(const std::function<int(TOddeleni &)> &pocet);
    void liteUlozSe();
    bool liteUlozOddeleni(TOddeleni &odd);
    // The central plan database (e_LesniCelek_Central.cpp).
    std::unique_ptr<central::CentralConnection> m_central;
    std::unique_ptr<central::TFU_DTB_LES> m_dtbLes;
    // Binding: the login to the database, and the header of the unit the
    // caller named by LHC_KOD and LHC_KOD_ID. False after a message.
    bool centralNavaz();
    void centralNactiPrvniOddeleni();
    void centralSeznamOddeleni();
    std::unique_ptr<TOddeleni> centralDleCisla(const QString &cislo);
    // The state enterprise's database (e_LesniCelek_Podnik.cpp).
    ChildField<TPodnikovaDatabaze> m_podnik;
    bool podnikPripojen();
    void podnikNactiPrvniOddeleni();
    void podnikSeznamOddeleni();
    std::unique_ptr<TOddeleni> podnikDleCisla(const QString &cislo);
    std::unique_ptr<StandardniZdroj> m_standard;
    std::unique_ptr<TUnivStareLHP> m_univStareLHP;
    ChildField<TStringListElement> m_seznamLHP160Elem;
    // The unit's district files with their districts, by district.
    std::vector<std::pair<int, QString>> lhp160Soubory();
    void otevriSouborLHP160(const QString &name);
    bool lhp160Konec();
    int lhp160Spocitej(const std::function<int(TOddeleni &)> &pocet);
    QStringList m_seznamOddeleni;
    QStringList m_nenactenaOddeleni;
    bool m_seznamNacten = false;
    bool m_pozadanoUkonceni = false;
    QString m_programovyAdresar;

    // Data forms, bindings and plan-level lists.
    static void declareFormProperties(PropertyTable<TLesniCelek> &t);
    static void declareStatisticSlots(PropertyTable<TLesniCelek> &t);
    static void declareOwnerProperties(PropertyTable<TLesniCelek> &t);
    static void declarePlanRowProperties(PropertyTable<TLesniCelek> &t);
    static void declareOwnerCompartmentProperties(PropertyTable<TLesniCelek> &t);
    static void declareMapBlockProperties(PropertyTable<TLesniCelek> &t);
    static void declareCatalogueProperties(PropertyTable<TLesniCelek> &t);
    WeakRef<TpolozkaSeznamuCelku> m_polozkaSeznamu;
    ChildField<TPripojeniMajitele> m_pripojeniMajitele;
    QStringList m_oddeleniABlokMapy;
    bool m_blokyOddeleniNacteny = false;
    ChildField<TOddDilPorSkABlokMapyMN> m_blokySkupin;
    std::unique_ptr<TOddDilPorSkABlokMapyMN> m_blokySkupinPrazdne;
    void drzSeznamBlokuJakoPrvek();
    ChildField<TOwnerEntity> m_katastry;
    void pouzivatPlochuJakoVymeru(bool on);
    ChildField<TRadekRozhodnutiMN> m_rozhodnuti;
    WeakRef<TRadekLHEvidenceMN> m_evidence;
    std::unique_ptr<TMujTFDQueryTTable> m_cisEvid;
    // The hashes of the two files as last read or written here.
    QByteArray m_rozhodnutiOtisk;
    QByteArray m_evidenceOtisk;
    void otevriCiselnikVykonu(TRadekLHEvidenceMN &set);
    ChildField<TTransforDleMajiteleMN> m_transformace;
    std::unique_ptr<TOvr98> vytvorOvr98(bool folderOfUnit);
    // The module held, made when there is none: without asking (from the
    // unit's own folder) or letting it ask.
    TOvr98 *drzOvr98(bool bezDotazu);
    bool zParadoxu() const;
    ChildField<tciselnik> m_ciselnik;
    ChildField<tciselnik_TB> m_ciselnikTB;
    ChildField<TCiselPluvo> m_ciselPluvo;
    ChildField<TPoznNmdDto> m_poznNmdDto;
    std::array<ChildField<TLesniStringListElement>, PolozkyStandarduCount + 1> m_seznamyStandardu;
    std::array<ChildField<TLesniMnozina>, kStatistickychSad> m_statistickeSady;
};

} // namespace pluvo
