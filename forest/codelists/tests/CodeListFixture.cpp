/*
 * Builds a set of code-list tables in memory and writes them as Paradox files, as tables of one
 * SQLite database, or as both. CodeListTables assembles the descriptions, field list, key width
 * and rows together, and takes in the lists of NameListTables and the exchange tables.
 * WriteCodeListFixture then goes over that one list twice, once for each engine, and an empty file
 * or table name keeps an entry out of that engine. Both writers put cell i of a row into field i,
 * so the cells of a row must stand in the order of the fields. Rows refer to each other by code
 * across tables, so a changed code usually has to change in several places.
 */
#include "CodeListFixture.h"

#include "forest/codelists/ParadoxRowStore.h"
#include "platform/port/bde/Database.h"
#include "platform/port/bde/Table.h"
#include "platform/port/sql/SqliteConnection.h"

#include <QDir>

namespace pluvo::fixture {

namespace {

// The size matters to both engines: it goes into the Paradox structure and becomes the length in
// the VARCHAR that sqliteType writes.
sql::FieldInfo text(const char *name, int size)
{
    return sql::FieldInfo{QString::fromUtf8(name), sql::FieldKind::Text, size, false};
}
// The size stays 0 here and in number(), as sqliteType takes no length from these two kinds.
sql::FieldInfo integer(const char *name)
{
    return sql::FieldInfo{QString::fromUtf8(name), sql::FieldKind::Integer, 0, false};
}
sql::FieldInfo number(const char *name)
{
    return sql::FieldInfo{QString::fromUtf8(name), sql::FieldKind::Float, 0, false};
}

// Two-column code lists ("Kod" -> "POPIS").
Table codeList(const char *folder, const char *paradox, const char *sqlite, int codeSize,
               const QList<std::pair<const char *, const char *>> &rows)
{
    // The values follow the member order of Table. The code is the single key field, so a code may
    // occur only once in `rows`. An empty `paradox` or `sqlite` name makes WriteCodeListFixture
    // skip the list for that engine.
    Table t{QString::fromUtf8(folder),
            QString::fromUtf8(paradox),
            QString::fromUtf8(sqlite),
            {text("Kod", codeSize), text("POPIS", 60)},
            1,
            {}};
    // Codes are stored as text even when they look like numbers, so "01" and "0/1" keep their
    // exact spelling.
    for (const auto &[code, name] : rows)
        t.rows.append({QString::fromUtf8(code), QString::fromUtf8(name)});
    return t;
}

// Gives the column type for the CREATE TABLE statement of WriteSqliteTable; a text field of size
// 60 becomes VARCHAR(60). SQLite doesn't enforce that length, so a text that is too long for its
// field would not be caught on this side.
QString sqliteType(const sql::FieldInfo &f)
{
    switch (f.kind) {
    case sql::FieldKind::Integer:
        return QStringLiteral("INTEGER");
    case sql::FieldKind::Float:
        return QStringLiteral("REAL");
    // Every kind other than the two above is declared as text and so needs a sensible size.
    default:
        return QStringLiteral("VARCHAR(%1)").arg(f.size);
    }
}

// The genetic origins (a Paradox list only) and the installation's mapping
// tables of unit codes (Paradox only) that the print and exchange forms of
// the forest elements read.
void appendExchangeTables(QList<Table> &out)
{
    // The empty SQLite name leaves this list out of the database.
    out.append(codeList("ciselnik", "CIS_Gen_PUV.DB", "", 3, {{"1", "autochtonní"}, {"2", "nepůvodní"}}));
    // Unit codes of the state administration with those of the state
    // enterprise, both ways; the empty rows stand for a unit whose partner
    // code is missing.
    Table toEnterprise{QStringLiteral("ciselnik"),
                       QStringLiteral("LHC_LCR.DB"),
                       QString(),
                       {text("LHC_KOD", 6), text("LHC_KOD_LCR", 6)},
                       1,
                       {}};
    // The first element names std::pair so that the element type of the list can be deduced; the
    // braces after it are converted to that type. Unit 903003 is the one with no partner code.
    for (const auto &[state, enterprise] : {std::pair{"901001", "1001"}, {"903003", ""}})
        toEnterprise.rows.append({QString::fromLatin1(state), QString::fromLatin1(enterprise)});
    out.append(toEnterprise);
    Table toState{QStringLiteral("ciselnik"),
                  QStringLiteral("LHC_SSL_LCR.DB"),
                  QString(),
                  {text("LHC_KOD_LCR", 6), text("LHC_KOD", 6)},
                  1,
                  {}};
    // Only 1001 and 901001 lead to each other in both tables. 1002 and 1003 occur in this
    // direction alone, the first with a state code of two characters instead of six.
    for (const auto &[enterprise, state] : {std::pair{"1001", "901001"}, {"1002", "12"}, {"1003", ""}})
        toState.rows.append({QString::fromLatin1(enterprise), QString::fromLatin1(state)});
    out.append(toState);
}

} // namespace

// Creates the table's structure first and then fills it through the table engine, since the table
// must exist before it can be opened by name. The file name must not be empty;
// WriteCodeListFixture checks that before it calls.
void WriteParadoxTable(const QString &programFolder, const Table &t)
{
    const QString folder = programFolder + QLatin1Char('/') + t.paradoxFolder;
    // Makes missing parent folders too, so the program folder itself need not exist yet.
    QDir().mkpath(folder);
    ParadoxRowStore store(folder, t.paradoxFile);
    store.createTable(t.fields, t.keyFields);
    // Declared before the table, which holds a pointer to it, so that it is destroyed after the
    // table.
    bde::Database db(folder);
    bde::Table table(&db);
    table.setTableName(t.paradoxFile);
    table.open();
    for (const sql::Row &row : t.rows) {
        table.append();
        // Goes by the cells of the row, not by the fields: a shorter row leaves its last fields
        // unset, and a longer one would ask for a field that isn't there.
        for (int i = 0; i < row.size(); ++i)
            table.field(i).setValue(row[i]);
        table.post();
    }
}

// Builds the CREATE TABLE and INSERT texts from the field list, then runs the insert once for each
// row. It opens no transaction of its own, so a caller with many rows should open one around it.
// For ZVL_STAT the columns are Kod VARCHAR(3) and POPIS VARCHAR(60) with the key Kod, and the
// values are :P0 and :P1.
void WriteSqliteTable(sql::SqliteConnection &c, const Table &t)
{
    QStringList columns, keys, params;
    for (int i = 0; i < t.fields.size(); ++i) {
        const sql::FieldInfo &f = t.fields[i];
        columns.append(sql::SqliteConnection::quoteIdentifier(f.name) + QLatin1Char(' ') + sqliteType(f));
        // The key is made of the first `keyFields` columns, so key fields must lead the field
        // list. At least one is needed, as an empty PRIMARY KEY () is a syntax error.
        if (i < t.keyFields)
            keys.append(sql::SqliteConnection::quoteIdentifier(f.name));
        // Parameters are numbered by position, which keeps them independent of the column names.
        params.append(QStringLiteral(":P%1").arg(i));
    }
    const QString name = sql::SqliteConnection::quoteIdentifier(t.sqliteTable);
    c.execute(QStringLiteral("CREATE TABLE ") + name + QStringLiteral(" (") +
              columns.join(QStringLiteral(", ")) + QStringLiteral(", PRIMARY KEY (") +
              keys.join(QStringLiteral(", ")) + QStringLiteral("))"));
    // No columns are named, so SQLite expects exactly one value for each column, in the order they
    // were created.
    const QString insert = QStringLiteral("INSERT INTO ") + name + QStringLiteral(" VALUES (") +
                           params.join(QStringLiteral(", ")) + QLatin1Char(')');
    for (const sql::Row &row : t.rows) {
        QVariantMap values;
        // The names are the same as in the statement but without the colon: cell 0 is bound as P0
        // to :P0.
        for (int i = 0; i < row.size(); ++i)
            values.insert(QStringLiteral("P%1").arg(i), row[i]);
        c.execute(insert, values);
    }
}

// Packs both ages into one number: 30 and 20 give 30020. The pair can be read back as long as the
// previous age lies between 0 and 999. Species and site index are not part of it.
int GrowthRowValue(int vek, int vekPred)
{
    return vek * 1000 + vekPred;
}

// Starts above the highest hand-written area, 800001, so the keys don't collide for n from 0 up.
// The step of 7 leaves gaps: n = 0 gives 900000 and n = 1 gives 900007, and the codes between them
// belong to no area.
int GeneratedCadastralArea(int n)
{
    return 900000 + n * 7;
}

QList<Table> NameListTables()
{
    QList<Table> out;
    // The plain code lists of the names of stored codes, "Kod" -> "POPIS".
    struct NameList {
        // The two names are given separately because they can differ by more than case and
        // extension, as Cis_nale.db and cis_nalekomb do.
        const char *paradox;
        const char *sqlite;
        QList<std::pair<const char *, const char *>> rows;
    };
    const QList<NameList> lists = {
        {"PUVOD_DR.DB", "Puvod_Dr", {{"A", "autochtonní"}, {"N", "nepůvodní"}}},
        {"Gen_Klas.db", "GEN_KLAS", {{"A", "identifikovaný"}, {"B", "selektovaný"}}},
        {"Kval_P.db", "KVAL_P", {{"1", "zaměřená plocha"}, {"2", "odhad"}}},
        {"CIS_PLT.DB", "cis_PLT", {{"3Kp", "kyselá bučina"}, {"5Sx", "svěží bučina"}}},
        {"Cis_SLT.db", "Cis_SLT", {{"3K", "kyselá dubová bučina"}, {"5S", "svěží jedlová bučina"}}},
        // No code "0": a zero code reads the not-found marker.
        {"C_OCHR_PO.DB", "c_ochr_po", {{"1", "Šumava"}, {"2", "Krušné hory"}}},
        {"C_OCHR_CHKO.DB", "c_ochr_chko", {{"3", "Jizerské hory"}}},
        {"C_OCHR_ZONY.DB", "c_ochr_zony", {{"0", "bez zóny"}, {"1", "I. zóna"}, {"2", "II. zóna"}}},
        {"C_OCHR_NP.DB", "c_ochr_np", {{"4", "NP Šumava"}}},
        {"C_OCHR_ZONYNP2022.DB", "C_OCHR_ZONYNP2022", {{"0", "bez zóny"}, {"A", "zóna přírodní"}}},
        {"C_OCHR_PP.DB", "c_ochr_pp", {{"5", "Pod Hrází"}}},
        {"C_OCHR_PR.DB", "c_ochr_pr", {{"6", "Ve Studeném"}}},
        {"C_OCHR_SCHU.DB", "c_ochr_schu", {{"7", "Boubínský prales"}}},
        {"CIS_LVS.DB", "CIS_LVS", {{"3", "dubobukový"}, {"5", "jedlobukový"}}},
        {"C_OCHR_NPP.DB", "c_ochr_npp", {{"11", "Boubín"}, {"12", "Žofín"}}},
        {"C_OCHR_NPR.DB", "c_ochr_npr", {{"21", "Žofínský prales"}}},
        {"C_OCHR_EVL.DB", "c_ochr_evl", {{"31", "Blanský les"}}},
        {"Cis_Jine.db", "Cis_jine", {{"1", "vodní plocha"}, {"2", "skládka"}}},
        {"Cis_ost.db", "cis_ost", {{"1", "pastvina"}}},
        {"DRUH_POZ.DB", "DRUH_POZ", {{"10", "lesní pozemek"}, {"14", "vodní plocha"}}},
        {"Zpusob.db", "zpusob", {{"1", "podrostní"}, {"3", "holosečný"}}},
        {"CIS_TETY.DB", "CIS_TETY", {{"A", "rovina"}, {"B", "svah"}}},
        {"Cis_Dan.db", "CIS_DAN", {{"A", "první třída"}, {"B", "druhá třída"}}},
        {"POT_VLA.DB", "Pot_VLA", {{"1", "zamokření"}}},
        {"CISManag.DB", "cismanag", {{"M1", "management jedna"}}},
        {"tvar.db", "tvar", {{"V", "les vysoký"}, {"N", "les nízký"}}},
        {"CIS_ZJZ.DB", "cis_ZJZ", {{"1", "odhadem"}, {"2", "relaskopem"}}},
        {"Cis_nale.db", "cis_nalekomb", {{"1", "naléhavý"}, {"2", "odložitelný"}}},
        {"Duv_Tezb.db", "DUV_TEZB", {{"1", "kalamita"}}},
        // A method text of code, hyphen and name, and one without a hyphen.
        {"Zp_TEZBY.db", "ZP_TEZBY", {{"1", "1-násečný"}, {"2", "clonný"}}},
        {"Druh_Zal.db", "DRUH_ZAL", {{"-", "-bez zalesnění"}, {"S", "S-síje"}, {"U", "umělá obnova"}}},
        {"Cis_LeOb.db", "cis_LEOB", {{"16", "Českomoravská vrchovina"}}},
        {"Cis_Podob.db", "CIS_Podob", {{"16a", "Jihlavské vrchy"}}},
        {"Cis_Posk.DB", "CISPOSK1", {{"3", "ohryz"}, {"5", "loupání"}}},
        {"SDR_POR.DB", "SDR_POR", {{"1", "stejnověký"}}},
        {"CIS_PAOH.DB", "cis_PAOH", {{"1", "ochranné pásmo"}}},
    };
    // One code width of 8 serves all these lists; the longest code among them has three
    // characters.
    for (const NameList &l : lists)
        out.append(codeList("ciselnik", l.paradox, l.sqlite, 8, l.rows));
    // The imission zones: the Paradox list keeps the zone "0/1" as "01".
    out.append(codeList("ciselnik", "Imise.db", "", 3, {{"0", "bez imisí"}, {"01", "zóna nula až jedna"}}));
    // The SQLite counterpart is an entry of its own, because an entry shared by both engines would
    // give them the same spelling of the zone.
    out.append(codeList("", "", "IMISE", 3, {{"0", "bez imisí"}, {"0/1", "zóna nula až jedna"}}));
    // Organisational levels and forest managers come with a source (the
    // Paradox tables are bound from its folder).
    out.append(codeList("zdroj", "ORGUR1.DB", "orgur1", 8, {{"0", "nula"}, {"1", "Polesí Boubín"}}));
    out.append(codeList("zdroj", "ORGUR2.DB", "orgur2", 8, {{"0", "nula"}, {"2", "Úsek Kubova Huť"}}));
    // Unlike the two levels above, this one has no row for the code "0".
    out.append(codeList("zdroj", "ORGUR3.DB", "orgur3", 8, {{"3", "Revír Zátoň"}}));
    // Built by hand because the code column is spelled "KOD" and the name is 40 wide, which
    // differs from what codeList makes.
    Table ownerKinds{QStringLiteral("ciselnik"), QStringLiteral("DRUH_VLA.DB"), QStringLiteral("DRUH_VLA"),
                     {text("KOD", 3), text("POPIS", 40)}, 1, {}};
    ownerKinds.rows.append({QStringLiteral("1"), QStringLiteral("státní")});
    ownerKinds.rows.append({QStringLiteral("4"), QStringLiteral("obecní")});
    out.append(ownerKinds);
    // A source's owners, with a kind that is no number.
    Table owners{QStringLiteral("zdroj"), QStringLiteral("MAJETKY.DB"), QStringLiteral("MAJETKY"),
                 {text("MAJ_KOD", 8), text("MAJ_NAZ", 40), text("MAJ_DRUH", 4), text("OLH", 8)}, 1, {}};
    // Kind "4" is found in DRUH_VLA and manager "7" in OLH, so both references of this owner
    // resolve.
    owners.rows.append({QStringLiteral("M1"), QStringLiteral("Obec Lhota"), QStringLiteral("4"), QStringLiteral("7")});
    // Kind "x" has no row in DRUH_VLA, and the manager is a null string, so neither reference of
    // this owner leads anywhere.
    owners.rows.append({QStringLiteral("M2"), QStringLiteral("Jan Novák"), QStringLiteral("x"), QString()});
    out.append(owners);
    // A source's management sets.
    Table sets{QStringLiteral("zdroj"), QStringLiteral("TAB_HS.DB"), QStringLiteral("TAB_HS"),
               {text("CISLO_HS", 4), text("NAZEV_HS", 40), text("SEST_DTO", 1)}, 1, {}};
    // The two sets differ in SEST_DTO, "A" here and "N" below, so both values can be read.
    sets.rows.append({QStringLiteral("21"), QStringLiteral("exponovaná stanoviště"), QStringLiteral("A")});
    sets.rows.append({QStringLiteral("45"), QStringLiteral("kyselá stanoviště"), QStringLiteral("N")});
    out.append(sets);
    // The manager list lacks the field OLH_PRAV_TIT: reading it fails.
    Table olh{QStringLiteral("zdroj"),
              QStringLiteral("OLH.DB"),
              QStringLiteral("OLH"),
              {text("Kod", 8), text("POPIS", 40), text("OLH_LIC", 10), text("OLH_ID", 10), text("OLH", 10)},
              1,
              {}};
    olh.rows.append({QStringLiteral("7"), QStringLiteral("Ing. Jan Lesník"), QStringLiteral("L-123"),
                     QStringLiteral("ID7"), QStringLiteral("OLH0007")});
    // The last field, OLH, is left empty here, while the manager above has all five filled.
    olh.rows.append({QStringLiteral("8"), QStringLiteral("Bc. Eva Hajná"), QStringLiteral("L-456"),
                     QStringLiteral("ID8"), QString()});
    out.append(olh);
    return out;
}

QList<Table> CodeListTables(int extraCadastralAreas)
{
    QList<Table> out;
    Table species{QStringLiteral("ciselnik"),
                  QStringLiteral("CIS_DREV.DB"),
                  QStringLiteral("CIS_DREV"),
                  {text("CKOD", 3), text("POPIS_CS", 40), text("KOD_NEM", 3), text("POP_NEMEC", 40),
                   integer("Cislo_SLHP"), integer("Cislo_Slhp186"), text("NKOD", 4)},
                  1,
                  {}};
    // The integer at the end feeds three columns: Cislo_SLHP, Cislo_Slhp186 and NKOD.
    const QList<std::tuple<const char *, const char *, const char *, const char *, int>> trees = {
        {"BK", "buk lesní", "RBU", "Rotbuche", 20},
        {"BO", "borovice lesní", "KIE", "Kiefer", 11},
        {"DB", "dub letní", "SEI", "Stieleiche", 22},
        {"JD", "jedle bělokorá", "TA", "Weißtanne", 2},
        {"LP", "lípa srdčitá", "WLI", "Winterlinde", 33},
        {"MD", "modřín opadavý", "ELA", "Europäische Lärche", 4},
        {"SM", "smrk ztepilý", "FI", "Gemeine Fichte", 1},
        // No German abbreviation: the German name stands in for it.
        {"TS", "tis červený", " ", "Eibe", 30}};
    // The two integer columns hold n and n + 100, so 1 to 33 never overlaps 101 to 133 and a
    // mix-up of the columns shows. The text code carries a leading space: SM gets 1, 101 and " 1".
    // TS, picked out by its number 30, gets "x1" instead.
    for (const auto &[code, name, de, deName, n] : trees)
        // The numeric code; the yew's is no number.
        species.rows.append({QString::fromUtf8(code), QString::fromUtf8(name), QString::fromUtf8(de),
                             QString::fromUtf8(deName), n, n + 100,
                             n == 30 ? QStringLiteral("x1") : QStringLiteral(" %1").arg(n)});
    out.append(species);

    // 3K1, 5S1 and 6K2 also have rows in PLT_LT below; 0X9 and 1A2 have none there.
    out.append(codeList("ciselnik", "Cis_LT.db", "CisLT", 4,
                        {{"0X9", "extrémní stanoviště"},
                         {"1A2", "kamenitá habrová doubrava"},
                         {"3K1", "kyselá dubová bučina"},
                         {"5S1", "svěží jedlová bučina"},
                         {"6K2", "kyselá smrková bučina"}}));
    // The codes must stay the same as in the short-name list that follows.
    out.append(codeList("ciselnik", "ZVL_STAT.DB", "ZVL_STAT", 3,
                        {{"15", "lesy v ochranných pásmech zdrojů vod"},
                         {"55", "evropsky významná lokalita"},
                         {"56", "ptačí oblast"}}));
    // The short status names exist only in the SQLite database; the Paradox
    // store reads the full list in their place.
    out.append(codeList("", "", "ZVL_ST_zkr", 3, {{"15", "PHO"}, {"55", "EVL"}, {"56", "PO"}}));
    out.append(codeList("ciselnik", "Cis_Bezl.db", "CIS_BEZL", 3,
                        {{"1", "holina"}, {"2", "světlina"}, {"3", "lesní cesta"}, {"4", "průsek"}}));
    appendExchangeTables(out);

    // Cadastral areas, their municipalities and ORP. Some areas are missing
    // from the ORP table, so that their ORP comes through the municipality.
    struct Area {
        int ku;
        const char *name;
        // Refers to the `kodob` of a Municipality, from which the ORP code is taken.
        int kodob;
        bool inOrpTable;
    };
    // Three areas are left out of KuOrpKraj: 602078, 612081 and 800001. For 602078 the way leads
    // through municipality 571164 to ORP 5303.
    const QList<Area> areas = {{600016, "Adamov u Českých Budějovic", 535826, true},
                               {602060, "Čáslav", 534005, true},
                               {602078, "Chrudim", 571164, false},
                               {611000, "Hradec Králové", 569810, true},
                               {612081, "Cheb", 554481, false},
                               {774545, "Zlín", 585068, true},
                               {790001, "Žatec", 566985, true},
                               {800001, "Ústí nad Labem", 554804, false}};
    struct Municipality {
        int kodob;
        const char *name;
        int orp;
    };
    // Each entry gives a row in Obce and a row in ORP, so both the municipality codes and the ORP
    // codes must be unique here.
    const QList<Municipality> municipalities = {{534005, "Čáslav", 2105},  {535826, "Adamov", 3101},
                                                {554481, "Cheb", 4102},    {554804, "Ústí nad Labem", 4214},
                                                {566985, "Žatec", 4211},   {569810, "Hradec Králové", 5205},
                                                {571164, "Chrudim", 5303}, {585068, "Zlín", 7210}};
    // KU6 and KU hold the same areas, but with other column names and with the name and
    // municipality in opposite order.
    Table ku6{QStringLiteral("ciselnik"),
              QStringLiteral("KU6.DB"),
              QString(),
              {integer("Kod"), text("POPIS", 40), integer("KODOB")},
              1,
              {}};
    Table ku{QStringLiteral("ciselnik"),
             QStringLiteral("KU.DB"),
             QString(),
             {integer("KODKU6"), integer("KODOB"), text("NAZKU", 40)},
             1,
             {}};
    // One SQLite table serves both cadastral lists.
    Table kuLite{QString(),
                 QString(),
                 QStringLiteral("KU6"),
                 {integer("KODKU6"), integer("Kod"), text("POPIS", 40), integer("KODOB")},
                 1,
                 {}};
    Table kuOrpKraj{QStringLiteral("ciselnik"),
                    QStringLiteral("KuOrpKraj.DB"),
                    QStringLiteral("KuOrpKraj"),
                    {integer("KU_KOD"), integer("ORP"), integer("KRAJ")},
                    1,
                    {}};
    Table obce{QStringLiteral("ciselnik"),
               QStringLiteral("Obce.db"),
               QStringLiteral("Obce"),
               {integer("KODOB"), text("NAZOB", 40), integer("CISORP")},
               1,
               {}};
    Table orp{QStringLiteral("ciselnik"),
              QStringLiteral("ORP.DB"),
              QStringLiteral("Orp"),
              {integer("Kod"), text("POPIS", 40), text("KN", 8)},
              1,
              {}};
    // Adds one area to all the cadastral tables at once, each in its own column order, so that
    // they can't drift apart. The SQLite row has the code twice because that table offers it under
    // both column names, KODKU6 and Kod.
    auto addArea = [&](int code, const QString &name, int kodob, bool inOrpTable, int orpCode) {
        ku6.rows.append({code, name, kodob});
        ku.rows.append({code, kodob, name});
        kuLite.rows.append({code, code, name, kodob});
        // KRAJ is the ORP code divided by 1000 as integers: 5205 gives 5.
        if (inOrpTable)
            kuOrpKraj.rows.append({code, orpCode, orpCode / 1000});
    };
    // The ORP takes the name of its municipality, and its KN is built from the code, such as
    // KN2105.
    for (const Municipality &m : municipalities) {
        obce.rows.append({m.kodob, QString::fromUtf8(m.name), m.orp});
        orp.rows.append({m.orp, QString::fromUtf8(m.name), QStringLiteral("KN%1").arg(m.orp)});
    }
    // Forest offices as the ORP list keys them (plus 200000), with regions
    // of the older numbering.
    orp.rows.append({205111, QStringLiteral("5111 - Benešov"), QStringLiteral("CZ021")});
    orp.rows.append({206101, QStringLiteral("6101 - Jihlava"), QStringLiteral("CZ061")});
    // This name has no leading number and hyphen, unlike the two offices before it.
    orp.rows.append({201000, QStringLiteral("Zbiroh"), QStringLiteral("CZ010")});
    for (const Area &a : areas) {
        // Stays 0 when no municipality matches; all eight areas above find theirs.
        int orpCode = 0;
        for (const Municipality &m : municipalities)
            if (m.kodob == a.kodob)
                orpCode = m.orp;
        addArea(a.ku, QString::fromUtf8(a.name), a.kodob, a.inOrpTable, orpCode);
    }
    // With the default of 0 nothing is generated. Municipality codes from 700000 and ORP codes
    // from 8000 lie above the hand-written ones. The ORP codes repeat after 200 areas, and every
    // third area, beginning with n = 0, is left out of KuOrpKraj. So n = 3 gives area 900021,
    // municipality 700003 and ORP 8003, found only through the municipality, while n = 201 uses
    // ORP 8001 again.
    for (int n = 0; n < extraCadastralAreas; ++n) {
        const int kodob = 700000 + n;
        const int orpCode = 8000 + n % 200;
        obce.rows.append({kodob, QStringLiteral("Obec %1").arg(n), orpCode});
        addArea(GeneratedCadastralArea(n), QStringLiteral("Katastr %1").arg(n), kodob, n % 3 != 0, orpCode);
    }
    // One row for each ORP code used above, however many areas share it, since a second row would
    // repeat the key. 50 areas give the codes 8000 to 8049; 1000 areas give 8000 to 8199.
    for (int n = 0; n < std::min(extraCadastralAreas, 200); ++n)
        orp.rows.append({8000 + n, QStringLiteral("ORP %1").arg(n), QStringLiteral("KN%1").arg(8000 + n)});
    // The list stores copies, so the tables may be added only once all their rows are in. Paradox
    // gets KU6 and KU as two files, SQLite the single table KU6 made from `kuLite`.
    out.append({ku6, ku, kuLite, kuOrpKraj, obce, orp});

    // The growth table, keyed by species, site index, age and previous age.
    Table rust{QStringLiteral("ciselnik"),
               QStringLiteral("RustTab.DB"),
               QStringLiteral("RustTab"),
               {text("DR_ZKR", 3), integer("BONITA"), integer("VEK"), integer("VEK_PRED"), number("BEZ"),
                integer("BEZNPRIR"), integer("Z_HR_H"), integer("CELKPROD")},
               4,
               {}};
    // The increments tell the row read: BEZNPRIR is VEK * 1000 + VEK_PRED.
    for (const char *code : {"BK", "BO", "SM"})
        for (int bonita : {20, 24, 28})
            for (int vek = 10; vek <= 100; vek += 10)
                rust.rows.append({QString::fromUtf8(code), bonita, vek, vek - 10, bonita * 0.1 + vek * 0.01,
                                  GrowthRowValue(vek, vek - 10), GrowthRowValue(vek, vek - 10) * 3,
                                  GrowthRowValue(vek, vek - 10) * 7});
    // Three species, three site indexes and ten ages make 90 rows. At age 30 the last three
    // columns are 30020, 90060 and 210140, for every species and index alike. BEZ depends on the
    // index too: index 20 at age 30 gives 2.0 + 0.3 = 2.3. The first age, 10, has the previous age
    // 0.
    out.append(rust);

    // The forest-type table of a source: forest type and region or
    // subregion to the PLT code.
    Table pltLt{QStringLiteral("zdroj"),
                QStringLiteral("PLT_LT.DB"),
                QStringLiteral("PLT_LT"),
                {text("LT", 4), text("PLO", 3), text("PLT", 3)},
                2,
                {}};
    // The key is type and region together, so 3K1 can stand here four times: with no region, with
    // 16, with its subregion 16a and with 17. 5S1 has no row without a region, and 6K2 has only
    // such a row. Of the resulting codes, only 3Kp and 5Sx have a name in the CIS_PLT list.
    const QList<std::tuple<const char *, const char *, const char *>> plt = {
        {"3K1", "", "3Kp"},    {"3K1", "16", "3Ks"},  {"3K1", "16a", "3Kh"}, {"3K1", "17", "3Kj"},
        {"3K1x", "16", "3Kx"}, {"5S1", "40", "5Sx"},  {"5S1", "40b", "5Sy"}, {"5S1", "41", "5Sz"},
        {"6K2", "", "6Kd"}};
    for (const auto &[lt, plo, code] : plt)
        pltLt.rows.append({QString::fromUtf8(lt), QString::fromUtf8(plo), QString::fromUtf8(code)});
    out.append(pltLt);

    // A source's stand-category table: compartment, sub-compartment, stand
    // and ID, with rows for the whole unit ("0") and a whole compartment.
    Table kategpor{QStringLiteral("zdroj"),
                   QStringLiteral("KATEGPOR.DB"),
                   QStringLiteral("kategpor"),
                   {text("ODD", 3), text("DIL", 2), text("POR", 1), integer("ID"), text("Kategorie", 10),
                    text("Poznamka", 60), text("Org_Uroven2", 10)},
                   4,
                   {}};
    // Sub-compartments cover upper and lower case, letters with diacritics and the two-character
    // "Ch", which needs the field width of 2. "A" and "a" come with different stand numbers, so
    // their keys differ even where case is ignored.
    const QList<std::tuple<const char *, const char *, const char *, const char *>> kat = {
        {"0", "", "", "10"},   {"1", "", "", "21"},   {"1", "A", "", "32"},   {"1", "A", "1", "10"},
        {"1", "a", "2", "21"}, {"1", "Č", "1", "32"}, {"1", "Ch", "1", "10"}, {"1", "H", "1", "21"},
        {"1", "ž", "1", "32"}, {"2", "B", "1", "10"}};
    // ID is 1 in every row, so the first three fields alone must keep the keys apart. The note
    // spells out the row it belongs to: 1, Ch and 1 give "porost 1Ch1", and the row of the whole
    // compartment 1 gives "porost 1".
    for (const auto &[odd, dil, por, ktg] : kat)
        kategpor.rows.append(
            {QString::fromUtf8(odd), QString::fromUtf8(dil), QString::fromUtf8(por), 1,
             QString::fromUtf8(ktg),
             QStringLiteral("porost %1%2%3")
                 .arg(QString::fromUtf8(odd), QString::fromUtf8(dil), QString::fromUtf8(por)),
             QString()});
    out.append(kategpor);
    out.append(NameListTables());
    return out;
}

void WriteCodeListFixture(const QString &programFolder, int extraCadastralAreas)
{
    // Built once and used for both engines, so an entry with both names gets identical rows in
    // each.
    const QList<Table> tables = CodeListTables(extraCadastralAreas);
    for (const Table &t : tables)
        if (!t.paradoxFile.isEmpty())
            WriteParadoxTable(programFolder, t);
    const QString liteFolder = programFolder + QStringLiteral("/CiselLITE");
    QDir().mkpath(liteFolder);
    const QString path = liteFolder + QStringLiteral("/ciselniky.s3db");
    // A database left from an earlier run must go, because CREATE TABLE fails on a table that
    // already exists. When there is no such file, the call does nothing.
    QFile::remove(path);
    sql::SqliteConnection c(path, sql::SqliteConnection::Mode::Create);
    // One transaction spans all tables. Without it SQLite would commit after each insert, which is
    // slow with thousands of generated areas.
    c.begin();
    // SQLite ignores case in table names, so two entries whose names differ only in case would
    // make the second CREATE TABLE fail.
    for (const Table &t : tables)
        if (!t.sqliteTable.isEmpty())
            WriteSqliteTable(c, t);
    // Until this point the tables and rows belong to the open transaction and other connections
    // can't see them.
    c.commit();
}

} // namespace pluvo::fixture
