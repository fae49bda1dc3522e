/*
 * Carries the transfer options between a record in memory and an INI section, and writes the list
 * of failed stand groups into a database table. Saving and loading walk the same fixed list of
 * options and ask a key function for the INI key of each, so an option outside that list is
 * neither written nor read. The error list is independent of the options: its elements become
 * table rows, and each write replaces what the table held before.
 */
#include "forest/unit/NacteniZKyru.h"

#include "platform/core/elements/Reflection.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/IniFile.h"
#include "platform/port/bde/Table.h"
#include "platform/port/ui/Host.h"

#include <QDir>
#include <QFileInfo>

namespace pluvo {

namespace {

constexpr const char *kTransferUnit = "NacteniZKyru";
const QString kNactKont = QStringLiteral("nactKont");

// The order in which the options are written (the option dialog's order).
constexpr SPozadovaneNacteniZKyru kTransferWriteOrder[] = {
    PLOCHAdoPlocha0PSK, VYMERAdoVymeraPSK, PLOCHAdoPlocha0BZL, VYMERAdoVymeraBZL, PLOCHAdoPlocha0JP,
    VYMERAdoVymeraJP, PLOCHAdoPlocha0OST, VYMERAdoVymeraOST, MAJ_KODdoMAJ_KOD1, VLASTNIKdoMAJ_KOD,
    MAJ_DRUHdoMAJ_DRUH, LS_KODDoOrgUr, PAS_OHRdoPAS_OHR, OLH_IDDoOLH, OLH_IDaOLH_PR_TITDoOLHdleTab1,
    KVAL_PdoPSK_KVAL_Vypocet1, KVAL_PdoPSK_KVAL_BezVypoctu, KVAL_PdoBZL_KVAL_Vypocet, KVAL_PdoJP_KVAL_Vypocet,
    KVAL_PdoOST_KVAL_Vypocet, KU_KODdoKU_KODPSK, KU_KODdoORPzKU6PSK, SK_PARCdoSKUPPARCPSK, KATPAR_KODdoPOT_VLASTPSK,
    KU_KODdoKU_KODBZL, KU_KODdoORPzKU6BZL, SK_PARCdoSKUPPARCBZL, KATPAR_KODdoPOT_VLASTBZL, KU_KODdoKU_KODJP,
    KU_KODdoORPzKU6JP, SK_PARCdoSKUPPARCJP, KATPAR_KODdoPOT_VLASTJP, KU_KODdoKU_KODOST, KU_KODdoORPzKU6OST,
    SK_PARCdoSKUPPARCOST, KATPAR_KODdoPOT_VLASTOST, ZVL_STATUTdoZvlStVcetnePrekryvu, KATSdoKategorieVcetnePrekryvu,
    KATSdoTB_PorKtg, ZVL_STATUTdoTB_PorZvl, LTdoLTPSK, SLTDoSLTPsk, LTdoLTBzl, LTdoLTJP, LTdoLTOst, SLTDoSLTBzl,
    SLTDoSLTJP, SLTDoSLTOst, LES_OBLDoLES_OBL, LES_OBLDoLES_OBLzGisSk, LO_CASTDoLES_PODOBL, DalsiLTdoPSK_TEXT,
    PocetCastiDoPocetCasti, PocetCastiDoPSK_TEXT1, PocetCastiDoPSK_TEXTDobrevan, PocetCastitezbyDoPSK_TEXT,
    LVSdoLVSPSK, LVSdoLVSBzlJPOst, LVdoCislo_Tel, DoplnBezlJinOSTKdyzNeni, DoplnPSKBezlJinOSTKdyzNeni,
    SmazADoplnBezlJinOST, BLABLABLAdoBZL_DRUH, DIL_PLOdoDIL_PLO, KULTURAdoDRUH_POZJP, KULTURAdoDRUH_POZOST,
    PoznamkaDoBZL_VYUZ, PoznamkaDoJP_VYUZ, PoznamkaDoOST_VYUZ, vytvorODDDleKyru};
// PARCISPARPODdoPRIDPOZNpor is the one option left out, hence 70 entries for 71 options. Only the
// counts are compared, so a new enumerator needs both a larger kPocetVolebNacteniZKyru, which also
// sizes the bitset, and its own entry in the list.
static_assert(std::size(kTransferWriteOrder) == kPocetVolebNacteniZKyru - 1);

// The enumerator's own spelling serves as the INI key. Renaming an enumerator therefore needs a
// case in the key functions, or its choice in existing files is no longer found; moving one is
// harmless to the files, as positions are not stored.
QString transferOptionName(SPozadovaneNacteniZKyru option)
{
    return enumInfoOf(option).names.value(int(option));
}

} // namespace

TPozadovaneNacteniZKyru1 &PozadovaneNacteniZKyru()
{
    // Built on the first call and then shared: a change through the returned reference is seen by
    // all later callers.
    static TPozadovaneNacteniZKyru1 record;
    return record;
}

// Enumerators ending in 1 lose that digit in the file, so MAJ_KODdoMAJ_KOD1 is kept as
// MAJ_KODdoMAJ_KOD. These strings are the file format; changing one orphans the values already
// saved under it.
QString KlicZapisuNacteniZKyru(SPozadovaneNacteniZKyru option)
{
    switch (option) {
    case MAJ_KODdoMAJ_KOD1: return QStringLiteral("MAJ_KODdoMAJ_KOD");
    case KVAL_PdoPSK_KVAL_Vypocet1: return QStringLiteral("KVAL_PdoPSK_KVAL_Vypocet");
    case LTdoLTPSK: return QStringLiteral("LTdoLTPsk");
    case PocetCastiDoPSK_TEXT1: return QStringLiteral("PocetCastiDoPSK_TEXT");
    // The empty key means the option is not kept. The save and load loops do not meet it, because
    // the write order omits this option.
    case PARCISPARPODdoPRIDPOZNpor: return {};
    case OLH_IDaOLH_PR_TITDoOLHdleTab1: return QStringLiteral("OLH_IDaOLH_PR_TITDoOLHdleTab");
    default: return transferOptionName(option);
    }
}

// Two options have a reading key of their own, which differs from the written one in letter case
// alone. The rest take the written key, so a new special case there applies to reading too.
QString KlicCteniNacteniZKyru(SPozadovaneNacteniZKyru option)
{
    switch (option) {
    case LTdoLTPSK: return QStringLiteral("LTdoLTPSK");
    case SLTDoSLTPsk: return QStringLiteral("SLTDoSLTPSK");
    default: return KlicZapisuNacteniZKyru(option);
    }
}

bool SaveTransferOptions(const QString &iniPath, const TPozadovaneNacteniZKyru1 &options)
{
    IniFile ini(iniPath);
    // Unchosen options are written too, as NE, so that a choice taken back replaces an ANO left
    // from an earlier save.
    for (SPozadovaneNacteniZKyru option : kTransferWriteOrder)
        ini.WriteString(kNactKont, KlicZapisuNacteniZKyru(option), AnoNe(options.ma(option)));
    ini.WriteString(kNactKont, QStringLiteral("TxtPoznamkaDoBZL_VYUZ"), options.TxtPoznamkaDoBZL_VYUZ);
    ini.WriteString(kNactKont, QStringLiteral("TxtBLABLABLAdoBZL_DRUH"), options.TxtBLABLABLAdoBZL_DRUH);
    if (ini.save())
        return true;
    port::showError(QStringLiteral("Volby načtení z mapy nelze zapsat do souboru ") + iniPath + QLatin1Char('.'));
    return false;
}

bool SaveTransferOptions(const QString &iniPath)
{
    return SaveTransferOptions(iniPath, PozadovaneNacteniZKyru());
}

TPozadovaneNacteniZKyru1 NactiTransferOptions(const QString &iniPath)
{
    const IniFile ini(iniPath);
    // Starts with all bits clear, and the loop only turns bits on. An option missing from the
    // write order is therefore off after a load.
    TPozadovaneNacteniZKyru1 options;
    for (SPozadovaneNacteniZKyru option : kTransferWriteOrder)
        if (ini.ReadString(kNactKont, KlicCteniNacteniZKyru(option), QStringLiteral("NE")) == QLatin1String("ANO"))
            options.nastav(option, true);
    // The fallback texts equal the initial values in the record, so a file without these keys
    // gives the same texts as a new record; keep both places in step.
    options.TxtPoznamkaDoBZL_VYUZ =
        ini.ReadString(kNactKont, QStringLiteral("TxtPoznamkaDoBZL_VYUZ"), QStringLiteral("Poznamka"));
    options.TxtBLABLABLAdoBZL_DRUH =
        ini.ReadString(kNactKont, QStringLiteral("TxtBLABLABLAdoBZL_DRUH"), QStringLiteral("BLABLABLA"));
    return options;
}

void LoadTransferOptions(const QString &iniPath)
{
    // The whole record is assigned, so choices made since the last save are lost. References
    // handed out earlier stay valid and show the new values.
    PozadovaneNacteniZKyru() = NactiTransferOptions(iniPath);
}

// ------------------------------------------------------------ the error list

PLUVO_DEFINE_CLASS(TOznaceniPorSkupiny, TOwnerEntity, kTransferUnit)

void TOznaceniPorSkupiny::declareProperties(PropertyTable<TOznaceniPorSkupiny> &t)
{
    t.field("Odd", &Self::FOdd);
    t.field("Dil", &Self::FDil);
    t.field("Por", &Self::FPor);
    t.field("Psk", &Self::FPsk);
}

PLUVO_DEFINE_CLASS(TOznaceniPorSkupinyHlaskaChyby, TOznaceniPorSkupiny, kTransferUnit)

void TOznaceniPorSkupinyHlaskaChyby::declareProperties(PropertyTable<TOznaceniPorSkupinyHlaskaChyby> &t)
{
    t.field("cisloChyby", &Self::FcisloChyby);
    t.field("HlaskaChyby", &Self::FHlaskaChyby);
}

PLUVO_DEFINE_CLASS_NOPROPS(TOznaceniPorSkupinyHlaskaChybyMN, TLesniMnozina, kTransferUnit)

TOznaceniPorSkupinyHlaskaChybyMN::TOznaceniPorSkupinyHlaskaChybyMN() : TypedSet("HlChyPSK") {}

// Rows are posted one at a time and nothing here takes them back: if an exception comes at the
// third error, the emptying and the first two rows are not undone, and the answer is false.
bool TOznaceniPorSkupinyHlaskaChybyMN::ulozSeDoTabulky(bde::Table &Table1) const
{
    try {
        // An existing table keeps its own structure, since the schema is set only for a new one.
        // Its columns must therefore already bear the names used below.
        if (Table1.exists()) {
            Table1.close();
            Table1.emptyTable();
        } else {
            QDir().mkpath(QFileInfo(Table1.filePath()).absolutePath());
            // dBASE keeps whole numbers as numeric columns of their width.
            const bool dbase = Table1.filePath().endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive);
            // Width 11 with no decimals holds any 32-bit int: the longest, -2147483648, has ten
            // digits and a sign.
            const bde::FieldDef whole = dbase ? bde::FieldDef{QString(), bde::FieldType::Float, 11, 0}
                                              : bde::FieldDef{QString(), bde::FieldType::Integer};
            const auto number = [&](const char *name) {
                bde::FieldDef f = whole;
                f.name = QString::fromLatin1(name);
                return f;
            };
            bde::TableSchema schema;
            schema.fields = {number("ODDELENI"),
                             {QStringLiteral("DILEC"), bde::FieldType::String, 2},
                             {QStringLiteral("POROST"), bde::FieldType::String, 2},
                             {QStringLiteral("SKUPINA"), bde::FieldType::String, 20},
                             number("CislChyb"),
                             {QStringLiteral("TextChyb"), bde::FieldType::String, 80}};
            Table1.close();
            Table1.setSchema(schema);
            Table1.createTable();
        }
        // The table was closed before being emptied or created, and either step may leave it in a
        // different state, so it is opened only when not yet active.
        if (!Table1.active())
            Table1.open();
        for (const TElement *e : Children()) {
            const auto *error = ElementAs<const TOznaceniPorSkupinyHlaskaChyby>(e);
            // A child of another class gives no row and does not stop the writing.
            if (!error)
                continue;
            Table1.append();
            Table1.setValue(QStringLiteral("ODDELENI"), error->FOdd);
            Table1.setValue(QStringLiteral("DILEC"), error->FDil);
            Table1.setValue(QStringLiteral("POROST"), error->FPor);
            Table1.setValue(QStringLiteral("SKUPINA"), error->FPsk);
            Table1.setValue(QStringLiteral("CislChyb"), error->FcisloChyby);
            Table1.setValue(QStringLiteral("TextChyb"), error->FHlaskaChyby);
            Table1.post();
        }
    } catch (const std::exception &e) {
        port::showError(QStringLiteral("Seznam chyb skupin nelze zapsat do tabulky ") + Table1.filePath() +
                        QStringLiteral(": ") + QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

bool TOznaceniPorSkupinyHlaskaChybyMN::ulozSeDoTabulky(const QString &tablePath) const
{
    bde::Table table;
    table.setTableName(tablePath);
    return ulozSeDoTabulky(table);
}

void RegisterTransferOptionClasses()
{
    RegisterElementClasses<TOznaceniPorSkupiny, TOznaceniPorSkupinyHlaskaChyby, TOznaceniPorSkupinyHlaskaChybyMN>();
}

} // namespace pluvo
