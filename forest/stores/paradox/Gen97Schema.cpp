// The column lists of the generation-97 tables as the data module declares
// them, and the writer of empty stores and code lists.

#include "forest/stores/paradox/Gen97Schema.h"

#include "platform/port/bde/Database.h"

#include <QDir>

namespace pluvo::gen97 {

using bde::FieldType;

namespace {

// A column list written as "name:kind" items: n number, s small, i
// integer, t<width> text.
QList<ColumnDef> columns97(std::initializer_list<const char *> items)
{
    // The items keep their order all the way into the created file: schemaWithout copies the
    // columns as they stand here, so moving an item moves the field in a newly written table.
    QList<ColumnDef> out;
    for (const char *item : items) {
        const QString s = QString::fromLatin1(item);
        // The name ends at the last colon, so "LHC_NAZ:t40" splits into the name LHC_NAZ and the
        // kind t40. Each item needs a colon with at least one character after it, because the
        // switch below reads the first character of the kind without testing for an empty string.
        const qsizetype colon = s.lastIndexOf(QLatin1Char(':'));
        ColumnDef c;
        c.name = s.left(colon);
        const QString kind = s.mid(colon + 1);
        // Only the first character selects the type; digits after it matter for text alone, so n,
        // s and i leave the size at the ColumnDef default.
        switch (kind.at(0).toLatin1()) {
        case 'n': c.type = FieldType::Float; break;
        case 's': c.type = FieldType::SmallInt; break;
        case 'i': c.type = FieldType::Integer; break;
        // Any letter other than n, s or i lands here as text, with the width taken from what
        // follows it: t40 gives size 40. A kind with no number after the letter gives size 0, as
        // toInt returns 0 for it.
        default:
            c.type = FieldType::String;
            c.size = kind.mid(1).toInt();
            break;
        }
        out.append(c);
    }
    return out;
}

// Builds one definition from its literal. The planLevel flag is only recorded in the definition;
// createStore picks the folder by the list a table stands in, so flag and list have to agree.
TableDef table97(const char *file, bool planLevel, std::initializer_list<const char *> items)
{
    TableDef t;
    t.file = QString::fromLatin1(file);
    t.planLevel = planLevel;
    t.columns = columns97(items);
    return t;
}

// The land columns of non-stocked land, other land and other areas after
// their designation and ID.
#define VOREM_GEN97_LAND(P)                                                                                     \
    "MAJ_KOD:n", "MAJ_DRUH:s", "KU_KOD:n", "LES_URAD:n", P "_P0:n", P "_P:n", P "_V:n", "KVAL_P:n"

} // namespace

// Built on the first call and kept until the program ends, so references to the list, and the
// pointers findTable takes from it, stay valid.
const QList<TableDef> &dataTables()
{
    // VOREM_GEN97_LAND pastes its prefix onto three names by joining string literals: "BZL" yields
    // BZL_P0, BZL_P and BZL_V. The other five items it expands to are named alike in BEZLESI.DB,
    // JINE_POZ.DB and OST_POZ.DB, so editing the macro changes all three tables.
    static const QList<TableDef> tables = {
        table97("LHC.DB", false,
                {"ID:n", "LHC_KOD:i", "LHC_NAZ:t40", "LHP_OD:t10", "LHP_DO:t10", "ETAT_TO:i", "ETAT_TV:i",
                 "Puv_Dat:t20"}),
        table97("ODDELENI.DB", false, {"VAZBA:n", "ODD:s", "ID:n"}),
        table97("DILEC.DB", false, {"VAZBA:n", "DIL:t1", "ID:n"}),
        table97("POROST.DB", false,
                {"VAZBA:n", "POR:t1", "ID:n", "KATEGORIE:s", "PAS_OHR:t1", "LES_OBL:t3", "KAT_SPEC:n", "ZVL_STATUS:n",
                 "MAJ_KOD:n", "MAJ_DRUH:n", "Ktg_str:t4", "ORG_UROVEN1:n", "ORG_UROVEN2:n", "SDR_POR:t1",
                 "DRUH_POZ:n", "OLH:t3"}),
        table97("PS.DB", false,
                {"VAZBA:n", "PSK:t12", "ID:n", "MAJ_KOD:n", "KU_KOD:i", "LES_URAD:i", "LT:t3", "SLT:t2",
                 "PRIB_VZD:s", "HOSP_TVAR:t1", "TER_TYP:s", "Terenni_skupina:t1", "Uzivatel:n", "OLH:n", "HOSP_ZP:n",
                 "PSK_P:n", "PSK_P0:n", "PSK_V:n", "KVAL_P:n", "POT_VLAST:n", "SKUPPARC:t8", "DAN:t1"}),
        table97("ETAZ.DB", false,
                {"VAZBA:n", "ETAZ:t3", "ID:n", "HS:s", "ETAZ_PP:n", "ETAZ_PS:n", "OBMYTI:s", "OBN_DOBA:s",
                 "POC_OBNOVY:s", "VEK:s", "ZAKM:s", "Metoda_zjisteni_zasoby:s", "Rok_zjisteni_zasoby:s", "HOSP_ZP:s",
                 "MZD:s", "HOSP_TV:t1"}),
        table97("DREVINA.DB", false,
                {"DR_ZKR:t3", "ZAST:s", "TLOUSTKA:s", "VYSKA:s", "BON_A:s", "ZAS_TAB_HA:s", "DR_ZAS_HA:s",
                 "DR_ZAS_CELK:n", "POCET_KMENU:i", "VYCETNI_ZAKLADNA:n", "GEN_KLAS:t1", "VYB_STR:t1", "PUVOD_DR:t1",
                 "IMISE:t2", "PROC_SOUS:s", "DR_KVAL:s", "VAZBA:n", "ID:n", "BON_R:s", "Vi:n",
                 "METODA_ZJISTENI_PRIRUSTU:s", "DR_CBP:s", "PLOCHA_DREVINY:n", "ZPZADZAS:t1"}),
        table97("POSKOZ.DB", false, {"Druh_poskozeni:s", "Stupen_poskozeni:s", "Vazba:n"}),
        table97("NAVRH.DB", false,
                {"Vazba:n", "ID:n", "N_Druh_vykonu:s", "N_Zkratka_dreviny:t3", "N_Nalehavost:s", "N_Objem:n",
                 "N_Plocha:n", "N_Procento:n", "N_ObjemHa:n", "Pocet_Zasahu:s", "Duvod:s", "Druh:s", "ZpZadTV:t1"}),
        table97("POR_POZN.DB", false, {"VAZBA:n", "ID:n", "POZNAMKA:t255"}),
        table97("PS_POZN.DB", false, {"Vazba:n", "ID:n", "Poznamka:t255"}),
        table97("PREKRYV.DB", false, {"Ktg_str:t4", "VAZBA:n", "ID:n"}),
        table97("BEZLESI.DB", false,
                {"VAZBA:n", "ID:n", "BZL:n", VOREM_GEN97_LAND("BZL"), "BZL_VYUZ:t30", "POT_VLAST:n", "SKUPPARC:t8",
                 "Vyuziti:t2"}),
        table97("JINE_POZ.DB", false,
                {"VAZBA:n", "JP:n", "ID:n", "JP_PUPFL:t1", VOREM_GEN97_LAND("JP"), "DRUH_POZ:n", "JP_VYUZ:t30",
                 "POT_VLAST:n", "SKUPPARC:t8", "Vyuziti:t2", "Kategorie:t14"}),
        table97("OST_POZ.DB", false,
                {"VAZBA:n", "OST:n", "ID:n", VOREM_GEN97_LAND("OST"), "DRUH_POZ:n", "OST_VYUZ:t30", "POT_VLAST:n",
                 "SKUPPARC:t8", "Vyuziti:t2"}),
        table97("ID.DB", false, {"Tabulka:t8", "ID:n"}),
    };
    return tables;
}

const QList<TableDef> &planTables()
{
    // The lambda gives a list that can still be altered before it becomes the constant one; it
    // runs once, on the first call.
    static const QList<TableDef> tables = [] {
        QList<TableDef> t = {
            table97("MAJETKY.DB", true, {"MAJ_KOD:n", "MAJ_DRUH:n", "OLH:n", "MAJ_NAZ:t80"}),
            table97("KATASTRY.DB", true, {"Kod:n", "POPIS:t20"}),
            table97("TAB_HS.DB", true,
                    {"CISLO_HS:s", "NAZEV_HS:t30", "OBMYTI:n", "OBN_DOBA:n", "POC_OBNOVY:n", "POC_PROR:n",
                     "POC_MYTKLID:n", "POD_MEL_DR:n"}),
            table97("OLH.DB", true, {"OLH:n", "NAZEV:t40"}),
            table97("ORGUR1.DB", true, {"KOD:i", "POPIS:t20"}),
            table97("ORGUR2.DB", true, {"KOD:i", "POPIS:t20"}),
            table97("MEL_DREV.DB", true,
                    {"Cislo_HS:n", "Mel_dr1:t3", "Mel_dr2:t3", "Mel_dr3:t3", "Mel_dr4:t3", "Mel_dr5:t3", "Mel_dr6:t3",
                     "Mel_dr7:t3", "Mel_dr8:t3", "Mel_dr9:t3", "Mel_dr10:t3", "MZD:s", "LT:t80"}),
        };
        // The item notation has no sign for a required column, so the flag is set afterwards. The
        // prefix matches ORGUR1.DB and ORGUR2.DB, whose KOD and POPIS both become required;
        // schemaWithout passes the flag on to the field.
        for (TableDef &d : t)
            if (d.file.startsWith(QLatin1String("ORGUR")))
                for (ColumnDef &c : d.columns)
                    c.required = true;
        return t;
    }();
    return tables;
}

const QList<TableDef> &codeLists()
{
    // File names differ in letter case here (Cis_SLT.DB, Cis_jine.db), which is why the
    // comparisons in findTable and createCodeLists ignore case.
    static const QList<TableDef> tables = {
        table97("ZPUSOB.DB", false, {"Kod:n", "POPIS:t15"}),
        table97("CIS_ZJZ.DB", false, {"Kod:s", "POPIS:t30"}),
        table97("ZVL_STAT.DB", false, {"Kod:s", "POPIS:t40"}),
        table97("DRUH_VLA.DB", false, {"Kod:s", "POPIS:t40"}),
        table97("CIS_PAOH.DB", false, {"Kod:t1", "POPIS:t30"}),
        table97("CIS_LEOB.DB", false, {"Kod:t3", "POPIS:t40"}),
        table97("SDR_POR.DB", false, {"Kod:t1", "POPIS:t28"}),
        table97("DRUH_POZ.DB", false, {"Kod:s", "POPIS:t30"}),
        table97("POT_VLA.DB", false, {"Kod:s", "POPIS:t30"}),
        table97("CIS_LT.DB", false, {"Kod:t3", "POPIS:t30"}),
        table97("Cis_SLT.DB", false, {"KOD:t2", "POPIS:t30"}),
        table97("CIS_TETY.DB", false, {"Kod:s", "POPIS:t30"}),
        table97("KVAL_P.DB", false, {"Kod:s", "POPIS:t40"}),
        table97("DUV_TEZB.DB", false, {"Kod:s", "POPIS:t40"}),
        table97("DRUH_ZAL.DB", false, {"Kod:s", "POPIS:t40"}),
        table97("CIS_DAN.DB", false, {"Kod:t1", "POPIS:t20"}),
        table97("TVAR.DB", false, {"Kod:t1", "POPIS:t15"}),
        table97("CIS_NALE.DB", false, {"KOD:s", "POPIS:t30"}),
        table97("GEN_KLAS.DB", false, {"Kod:t1", "POPIS:t40"}),
        table97("IMISE.DB", false, {"Kod:t2", "POPIS:t40"}),
        table97("PUVOD_DR.DB", false, {"Kod:s", "POPIS:t40"}),
        table97("CISPOSK1.DB", false, {"KOD:s", "POPIS:t30"}),
        table97("KATEGORI.DB", false, {"Kod:t3", "POPIS:t45"}),
        table97("Cis_jine.db", false, {"KOD:t3", "POPIS:t40"}),
        table97("CIS_BEZL.DB", false, {"KOD:t3", "POPIS:t40"}),
        table97("ZP_TEZBY.DB", false, {"Kod:s", "POPIS:t40"}),
        table97("CIS_DREV.DB", false,
                {"CKOD:t3", "POPIS_CS:t30", "NKOD:s", "POPIS_INT:t30", "CISLO_SLHP:s", "POP_NEMEC:t30", "KOD_NEM:t4"}),
    };
    return tables;
}

// Searches the data tables, then the plan tables, then the code lists, and returns the first
// match. The pointer refers into those static lists, so the caller must not delete it; an unknown
// name gives nullptr.
const TableDef *findTable(const QString &file)
{
    for (const QList<TableDef> *list : {&dataTables(), &planTables(), &codeLists()})
        for (const TableDef &t : *list)
            if (t.file.compare(file, Qt::CaseInsensitive) == 0)
                return &t;
    return nullptr;
}

// Fills only the field list, in declared order; the rest of the schema keeps its defaults. A name
// in `omitted` that the table does not declare has no effect.
bde::TableSchema schemaWithout(const TableDef &def, const QStringList &omitted)
{
    bde::TableSchema s;
    for (const ColumnDef &c : def.columns) {
        if (omitted.contains(c.name, Qt::CaseInsensitive))
            continue;
        bde::FieldDef f;
        f.name = c.name;
        f.type = c.type;
        f.size = c.size;
        f.required = c.required;
        s.fields.append(f);
    }
    return s;
}

// Compares names only: a column present with another type or width passes, and extra columns in
// `have` are ignored. Since the search stops at the first gap, a caller that adds the column has
// to ask again to find the next one.
QString missingColumn(const bde::TableSchema &have, const TableDef &def, const QStringList &omitted)
{
    for (const ColumnDef &c : def.columns)
        if (!omitted.contains(c.name, Qt::CaseInsensitive) && have.fieldIndex(c.name) < 0)
            return c.name;
    return {};
}

QStringList Omissions::omittedOf(const QString &file) const
{
    // The first entry for a file wins and later ones for the same file are not merged in, so all
    // its omitted columns belong in one entry.
    for (const auto &[name, cols] : columns)
        if (name.compare(file, Qt::CaseInsensitive) == 0)
            return cols;
    return {};
}

void createStore(const QString &sourceFolder, const Omissions &omissions)
{
    const QString folder = bde::normalizeSeparators(sourceFolder);
    const bde::Database data(folder);
    // PHS lies beside the data folder, not in it: "plan/DATA" keeps "plan/" and gives "plan/PHS".
    // With no slash lastIndexOf returns -1, the kept part is empty and the result is the relative
    // folder PHS.
    const bde::Database phs(folder.left(folder.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral("PHS"));
    // Both folders are made before the first table is written, so a folder that cannot be created
    // stops the work with no table begun.
    for (const bde::Database *db : {&data, &phs})
        if (!QDir().mkpath(db->folder()))
            throw bde::BdeError(bde::BdeError::Kind::IoFailure,
                                QStringLiteral("Nelze vytvořit adresář %1.").arg(db->folder()), db->folder());
    // Each list is paired with its own folder. `skipped` leaves out the whole table, while
    // omittedOf only thins its columns.
    for (const auto &[list, db] : {std::pair{&dataTables(), &data}, std::pair{&planTables(), &phs}})
        for (const TableDef &t : *list)
            if (!omissions.skipped.contains(t.file, Qt::CaseInsensitive))
                db->createTable(t.file, schemaWithout(t, omissions.omittedOf(t.file)));
}

void createCodeLists(const QString &folder)
{
    QDir().mkpath(folder);
    const bde::Database db(folder);
    for (const TableDef &t : codeLists()) {
        // One folder serves both generations: a list the generation-98
        // store declares too gets its columns first.
        bde::TableSchema s;
        // When no generation-98 list has this file name, the schema stays empty here and the table
        // gets just its own columns below.
        for (const gen98::CodeListDef &c : gen98::codeLists())
            if (c.file.compare(t.file, Qt::CaseInsensitive) == 0)
                for (const ColumnDef &col : c.declared)
                    if (s.fieldIndex(col.name) < 0)
                        s.fields.append(bde::FieldDef{col.name, col.type, col.size, 0, false});
        // Only names not yet present are added, so for a column both generations declare, the type
        // and width of generation 98 stand.
        for (const bde::FieldDef &f : schemaWithout(t).fields)
            if (s.fieldIndex(f.name) < 0)
                s.fields.append(f);
        // An existing list is deleted with its rows, so calling this on a filled folder leaves
        // every list declared here empty.
        if (db.tableExists(t.file))
            db.deleteTable(t.file);
        db.createTable(t.file, s);
    }
}

} // namespace pluvo::gen97
