// The plan's own code lists in PHS.s3db, and the plan-level tables, code
// lists and phs.ini moved between a generation-98 Paradox store and an
// SQLite store: what each side holds is read by pxlib and by the sqlite3
// command.

#include "forest/stores/sqlite/LitePlanLists.h"
#include "forest/stores/sqlite/tests/LiteFixture.h"

#include "forest/mensuration/TabulkaDrevin.h"
#include "forest/model/computations/PravidlaEtazi.h"
#include "forest/model/computations/Prirusty.h"
#include "forest/model/derived/HodnotyZTabulek.h"
#include "forest/model/derived/OchranaZTabulek.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/stored/HodnotyPrvku.h"
#include "forest/plan/NavrhHS.h"
#include "forest/plan/CiselPluvo.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/paradox/tests/Gen98Fixture.h"
#include "forest/stores/sqlite/Ovr98VCL.h"

#include "platform/core/text/IniFile.h"
#include "platform/port/bde/TableFiles.h"
#include "platform/port/bde/paradox/tests/PxlibReader.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace pluvo {
namespace {

using namespace lite::testing;

// GoogleTest prints a std::string as readable text when a comparison fails, and the UTF-8 it holds
// compares directly with the literals of this file.
std::string planText(const QString &s) { return s.toStdString(); }

// Reads through a separate process, so it sees only what has been committed to the file. A missing
// command gives an empty text too, which is why the tests that use it skip first.
QString planLines(const QString &file, const QString &statement)
{
    return sqlite3(file, statement).trimmed();
}

// Gives every test a store of its own, so rows inserted or tables dropped by one test are not seen
// by another.
class LitePlanListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the bodies may use the
        // module without checking the pointer.
        ASSERT_TRUE(folder.valid());
        QString error;
        m = folder.open(&error);
        ASSERT_TRUE(m) << planText(error);
    }
    QString plan() const { return folder.phs() + QStringLiteral("/PHS.s3db"); }
    // Goes through the connection of the module itself, not through a second one, so the rows are
    // there for its next reading.
    void planExec(const QString &statement) { m->FDConPHS().execute(statement); }

    // Members are destroyed in reverse order: the module goes first, then the host, and the folder
    // removes its files last. Keep the module below the other two.
    LiteFolder folder;
    port::ScriptedHost host;
    std::unique_ptr<TFOVR98VCL> m;
};

// The licence is derived from the number, "45274649" giving "L-452", so each manager has a value
// of its own and a mix-up of rows shows.
TOLH *manager(const QString &kod, const QString &jmeno)
{
    auto *o = new TOLH;
    o->FKOD = kod;
    o->FJMENO = jmeno;
    o->FCIS_LIC = QStringLiteral("L-") + kod.left(3);
    o->SetName(kod);
    return o;
}

// The code serves as the element's name too, as it does for the managers.
TOrgUr *orgUnit(const QString &kod, const QString &popis)
{
    auto *o = new TOrgUr;
    o->FKod = kod;
    o->FPopis = popis;
    o->SetName(kod);
    return o;
}

// Three managers with identification numbers: their rows hold the position
// as Kod and the number in ICO_RC, and reading gives back the numbers.
TEST_F(LitePlanListsTest, ManagersKeepTheirIdentificationNumbers)
{
    if (!haveSqlite3())
        GTEST_SKIP() << "sqlite3 missing";
    TCiselPluvo pluvo;
    // The numbers are not in ascending order, so the positions 0, 1 and 2 expected below can come
    // only from the order of adding. The second one begins with zeros, which would be lost if it
    // were stored as a number.
    pluvo.OLHMN()->AddElement(manager(QStringLiteral("45274649"), QStringLiteral("Novák")));
    pluvo.OLHMN()->AddElement(manager(QStringLiteral("00020478"), QStringLiteral("Dvořák")));
    pluvo.OLHMN()->AddElement(manager(QStringLiteral("61974757"), QStringLiteral("Svoboda")));
    UlozCiselPluvo_DBVCL(pluvo, *m);
    EXPECT_EQ(planText(planLines(plan(), QStringLiteral("SELECT Kod, POPIS, ICO_RC, CIS_LIC FROM OLH ORDER BY rowid"))),
              "0|Novák|45274649|L-452\n1|Dvořák|00020478|L-000\n2|Svoboda|61974757|L-619");

    // A new, empty object, so everything checked from here on was read from the file.
    TCiselPluvo back;
    NactiCiselPluvo_DBVCL(back, *m);
    const auto read = ChildrenOf<TOLH>(back.OLHMN());
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(planText(read[0]->FKOD), "45274649");
    EXPECT_EQ(planText(read[1]->FKOD), "00020478");
    EXPECT_EQ(planText(read[2]->FJMENO), "Svoboda");
    EXPECT_EQ(planText(read[2]->FCIS_LIC), "L-619");
}

// An empty description is written as "-" and the element keeps it; two
// owners of code 123 give one row, the first one's; an empty third level
// leaves its table alone.
TEST_F(LitePlanListsTest, OrgUnitsOwnersAndAnEmptyThirdLevel)
{
    if (!haveSqlite3())
        GTEST_SKIP() << "sqlite3 missing";
    // Put there in advance so that there is something to lose: the third level of the list stays
    // empty, and this row must survive the writing.
    planExec(QStringLiteral("INSERT INTO orgur3 (KOD, POPIS) VALUES ('7', 'Polesí Zlatá')"));
    TCiselPluvo pluvo;
    // Three blanks, not an empty string: a description of blanks only counts as empty as well.
    pluvo.OrgUr1MN()->AddElement(orgUnit(QStringLiteral("1"), QStringLiteral("   ")));
    pluvo.OrgUr2MN()->AddElement(orgUnit(QStringLiteral("2"), QStringLiteral("Úsek Horní")));
    // Both owners get code 123 but differ in kind and name, so the single row expected at the end
    // shows which of them was kept.
    for (const auto &[druh, naz] : {std::pair{"1", "Obec Lhota"}, std::pair{"2", "Jiný vlastník"}}) {
        auto *o = new Tmajetky;
        o->SetMAJ_KOD_C(QStringLiteral("123"));
        o->SetTextValue(Tmajetky::MAJ_DRUH_C, QLatin1String(druh));
        o->SetMAJ_NAZ_C_DBF(QString::fromUtf8(naz));
        pluvo.majetkyMN()->AddElement(o);
    }
    UlozCiselPluvo_DBVCL(pluvo, *m);
    // Looks at the element in memory, because the writing replaces the description there and not
    // just in the row.
    EXPECT_EQ(planText(ChildAt<TOrgUr>(pluvo.OrgUr1MN(), 0)->FPopis), "-");
    EXPECT_EQ(planText(planLines(plan(), QStringLiteral("SELECT KOD, POPIS FROM orgur1"))), "1|-");
    EXPECT_EQ(planText(planLines(plan(), QStringLiteral("SELECT KOD, POPIS FROM orgur2"))), "2|Úsek Horní");
    EXPECT_EQ(planText(planLines(plan(), QStringLiteral("SELECT KOD, POPIS FROM orgur3"))), "7|Polesí Zlatá");
    EXPECT_EQ(planText(planLines(plan(), QStringLiteral("SELECT MAJ_KOD, MAJ_DRUH, MAJ_NAZ FROM MAJETKY"))), "123|1|Obec Lhota");
}

// Reading twice adds nothing the first reading added; "Není SCHU" comes
// once, and not at all when the list has an area of code 0.
TEST_F(LitePlanListsTest, ReadingTwiceAddsNothingTwice)
{
    planExec(QStringLiteral("INSERT INTO orgur1 (KOD, POPIS) VALUES ('1', 'Revír A'), ('2', 'Revír B')"));
    // The rows share the species and differ in the condition, and both must be kept; the species
    // alone does not identify a rule.
    planExec(QStringLiteral("INSERT INTO Probir (DREVINA, PODMINKA, ProcTV1) VALUES ('SM', '', 5), ('SM', 'x', 6)"));
    planExec(QStringLiteral("INSERT INTO OLH (Kod, POPIS, ICO_RC) VALUES ('0', 'Novák', '123')"));
    TCiselPluvo pluvo;
    NactiCiselPluvo_DBVCL(pluvo, *m);
    NactiCiselPluvo_DBVCL(pluvo, *m);
    EXPECT_EQ(pluvo.OrgUr1MN()->GetCount(), 2);
    EXPECT_EQ(pluvo.ProbirkaPhsMN()->GetCount(), 2);
    EXPECT_EQ(pluvo.OLHMN()->GetCount(), 1);
    // The test inserts no protected area, so this single element is the one the reading adds by
    // itself.
    ASSERT_EQ(pluvo.CisSCHUMN()->GetCount(), 1);
    EXPECT_EQ(planText(ChildAt<TCisSCHU>(pluvo.CisSCHUMN(), 0)->FSCHU_NAZEV), "Není SCHU");

    // The area of code 0 is already in the list before the reading, which must then keep it and
    // add no second one.
    TCiselPluvo own;
    auto *area = new TCisSCHU;
    area->FSCHU_KOD = 0;
    area->FSCHU_NAZEV = QStringLiteral("Vlastní");
    own.CisSCHUMN()->AddElement(area);
    NactiCiselPluvo_DBVCL(own, *m);
    ASSERT_EQ(own.CisSCHUMN()->GetCount(), 1);
    EXPECT_EQ(planText(ChildAt<TCisSCHU>(own.CisSCHUMN(), 0)->FSCHU_NAZEV), "Vlastní");
}

// Both layouts of the thinning table give the same percentages.
TEST_F(LitePlanListsTest, ThinningTableInBothLayouts)
{
    // The column name is a function of the class index; lambdas without captures convert to this
    // plain function pointer.
    struct Layout {
        const char *name;
        QString (*column)(int i);
    };
    // The same index means the same class in both: 0 is ProcTV1 and Proc06_10, 1 is ProcTV2 and
    // Proc11_15.
    const Layout layouts[] = {
        {"ProcTV", [](int i) { return QStringLiteral("ProcTV%1").arg(i + 1); }},
        {"Proc06_10", [](int i) { return QStringLiteral("Proc%1_%2").arg(6 + 5 * i, 2, 10, QLatin1Char('0')).arg(10 + 5 * i); }},
    };
    for (const Layout &layout : layouts) {
        SCOPED_TRACE(layout.name);
        QStringList columns, values;
        for (int i = 0; i < kThinningClasses; ++i) {
            columns << layout.column(i);
            // Gives 1, 4, 7 and so on, a different percentage for each class, so a reader that is
            // off by one column fails.
            values << QString::number(i * 3 + 1);
        }
        // The table is made anew in each pass, which changes its columns and also removes the row
        // of the pass before.
        planExec(QStringLiteral("DROP TABLE Probir"));
        // The separator carries the type of the preceding column and the pattern that of the last,
        // giving "ProcTV1 INTEGER, ProcTV2 INTEGER" and so on.
        planExec(QStringLiteral("CREATE TABLE Probir (DREVINA TEXT, PODMINKA TEXT, %1 INTEGER)")
                        .arg(columns.join(QStringLiteral(" INTEGER, "))));
        planExec(QStringLiteral("INSERT INTO Probir (DREVINA, PODMINKA, %1) VALUES ('BK', 'vek>20', %2)")
                        .arg(columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", "))));
        TCiselPluvo pluvo;
        NactiCiselPluvo_DBVCL(pluvo, *m);
        ASSERT_EQ(pluvo.ProbirkaPhsMN()->GetCount(), 1);
        const TProbirkaPhs *rule = ChildAt<TProbirkaPhs>(pluvo.ProbirkaPhsMN(), 0);
        EXPECT_EQ(planText(rule->FDrevina), "BK");
        EXPECT_EQ(planText(rule->FPodminka), "vek>20");
        for (int i = 0; i < kThinningClasses; ++i)
            EXPECT_EQ(rule->FProcTV[size_t(i)], i * 3 + 1) << i;
    }
}

// ---- between the stores

using gen98::testing::StoreFolder;

// The plan-level Paradox tables by pxlib, each row its values joined.
std::map<QString, QStringList> planTablesByPxlib(const QString &phs)
{
    // Rows stay in the order in which they were read, so comparing two of these maps also compares
    // the row order.
    std::map<QString, QStringList> out;
    for (const char *file : {"PorPO.DB", "PorNP.DB", "PorKtg.DB", "PorZvl.DB", "OLH.DB", "Probir.DB", "MAJETKY.DB",
                             "MelDrVyhl.DB", "KATEGPOR.DB", "ORGUR1.DB", "ORGUR2.DB"}) {
        const QString db = bde::tablePath(phs, QLatin1String(file));
        // The index file has the same path with the last three characters replaced. A table
        // without one is read with an empty index name.
        QString px = db;
        px.replace(px.size() - 3, 3, QStringLiteral(".PX"));
        const auto read = bde::paradox::testing::readWithPxlib(db, QFile::exists(px) ? px : QString());
        QStringList &rows = out[QLatin1String(file)];
        for (const auto &row : read.rows) {
            // Null and empty text both become an empty string here, so a comparison of these rows
            // does not tell them apart.
            QStringList values;
            for (const QVariant &v : row)
                values << v.toString();
            rows << values.join(QLatin1Char('|'));
        }
    }
    return out;
}

// Opens the table when necessary and leaves it open for the next row. Columns that are not named
// are not set, which is how the tests get empty values.
void addRow(bde::Table &t, std::initializer_list<std::pair<const char *, QVariant>> values)
{
    if (!t.active())
        t.open();
    t.insert();
    for (const auto &[column, value] : values)
        t.setValue(QLatin1String(column), value);
    t.post();
}

// Adds a Paradox store beside the SQLite one, so both conversions can run within one test.
class LitePhsTransferTest : public LitePlanListsTest {
protected:
    void SetUp() override
    {
        // The SQLite side comes first, since the base class makes the module that the conversions
        // need.
        LitePlanListsTest::SetUp();
        ASSERT_TRUE(paradox.valid());
        // The files have to be written before the module can be opened over them.
        paradox.create();
        ovr = paradox.open();
    }
    // Rows in every kind of plan-level table, one text left empty.
    void fillParadox()
    {
        // The TEXT column is not among these values; it is the one left empty, and the test of the
        // row copy looks for it.
        addRow(ovr->Tb_PorPO, {{"ODDELENI", 12}, {"DILEC", "a"}, {"POROST", "1"}, {"PSKBzlJP", "1a1"}, {"ID", 4},
                               {"PO_KOD", 3.0}, {"NAZEV", "Ptačí oblast"}});
        addRow(ovr->Tb_PorNP, {{"ODDELENI", 12}, {"DILEC", "a"}, {"POROST", "1"}, {"PSKBzlJP", "1a1"}, {"ID", 4},
                               {"NP_KOD", 1.0}, {"NP_Z_KOD", 2}});
        addRow(ovr->TB_PorKtg, {{"ODDELENI", 12}, {"DILEC", "a"}, {"POROST", "1"}, {"ID", 4}, {"KTG", "32a"}});
        addRow(ovr->Tb_PorZvl, {{"ODDELENI", 12}, {"DILEC", "b"}, {"POROST", "2"}, {"ID", 5}, {"ZVL_KOD", 7.0}});
        addRow(ovr->TB_OLH, {{"KOD", "0"}, {"POPIS", "Novák"}, {"ICO_RC", "45274649"}, {"CIS_LIC", "L1"}});
        addRow(ovr->TB_OLH, {{"KOD", "1"}, {"ICO_RC", "00020478"}}); // no name
        // Fills both layouts alike: Proc06_10 and ProcTV1 are the first class, Proc96_100 and
        // ProcTV19 the last. The expected percentages are therefore the same whichever pair is
        // read.
        addRow(ovr->Tb_probir, {{"DREVINA", "SM"}, {"PODMINKA", "A"}, {"Proc06_10", 10}, {"Proc96_100", 2},
                                {"ProcTV1", 10}, {"ProcTV19", 2}});
        addRow(ovr->TB_Majetky, {{"MAJ_KOD", "123"}, {"MAJ_NAZ", "Obec Lhota"}, {"MAJ_DRUH", "1"}});
        addRow(ovr->Tb_MelDrVyhl, {{"oHS", 41}, {"LT", "3K"}, {"hDR", "BK"}, {"p", 20}, {"DR", "BK,JD"}});
        addRow(ovr->TB_porKTG1, {{"KOD", "21c"}, {"POPIS", "Les ochranný"}});
        addRow(ovr->TB_OrgUr1, {{"KOD", 5}, {"POPIS", "Revír"}});
    }

    // The module is declared after its folder and so destroyed before it.
    StoreFolder paradox;
    std::unique_ptr<TOvr98> ovr;
};

// Paradox to SQLite and back: every plan-level table reads the same by
// pxlib afterwards, the SQLite side holds the rows for the sqlite3
// command, and an empty Paradox text arrives as an empty text.
TEST_F(LitePhsTransferTest, RoundTripOfEveryPlanTable)
{
    if (!haveSqlite3())
        GTEST_SKIP() << "sqlite3 missing";
    fillParadox();
    // Taken before either conversion, as the state that the way there and back must reproduce.
    const auto before = planTablesByPxlib(ovr->AdresarPHS());
    TCiselPluvo pluvo;
    // The same unit as the row in ORGUR1.DB, so the row expected in orgur1 does not tell from
    // which of the two it was written.
    pluvo.OrgUr1MN()->AddElement(orgUnit(QStringLiteral("5"), QStringLiteral("Revír")));

    PrevedPHSzParadoxuDoLite(*ovr, *m, pluvo);
    EXPECT_EQ(planText(planLines(plan(), QStringLiteral("SELECT ODDELENI, DILEC, PSKBzlJp, ID, PO_KOD, NAZEV FROM PorPO"))),
              "12|a|1a1|4|3|Ptačí oblast");
    // The sqlite3 command prints null and empty text alike, as nothing. typeof tells them apart:
    // "text" for the second manager, who has no name, proves an empty text.
    EXPECT_EQ(planText(planLines(plan(), QStringLiteral("SELECT KOD, typeof(POPIS), ICO_RC FROM OLH ORDER BY rowid"))),
              "0|text|45274649\n1|text|00020478");
    EXPECT_EQ(planText(planLines(plan(), QStringLiteral("SELECT DREVINA, ProcTV1, ProcTV19, Proc06_10 FROM Probir"))), "SM|10|2|10");
    EXPECT_EQ(planText(planLines(plan(), QStringLiteral("SELECT KOD, POPIS FROM orgur1"))), "5|Revír");
    // KATEGPOR goes to the category table, its columns added there.
    const QString category = QFile::exists(folder.phs() + QStringLiteral("/KategPor.s3db"))
                                 ? folder.phs() + QStringLiteral("/KategPor.s3db")
                                 : plan();
    EXPECT_EQ(planText(planLines(category, QStringLiteral("SELECT KOD, POPIS FROM kategpor"))), "21c|Les ochranný");

    // A folder apart from the PHS folders of both stores. The tables go back to the Paradox
    // store's own folder, while the code-list file checked at the end lands here.
    const QString unitPhs = folder.root() + QStringLiteral("/plan");
    ASSERT_TRUE(QDir().mkpath(unitPhs));
    PrevedPHSzLiteDoParadoxu(*ovr, *m, pluvo, unitPhs);
    EXPECT_EQ(planTablesByPxlib(ovr->AdresarPHS()), before);
    EXPECT_TRUE(QFile::exists(unitPhs + QLatin1Char('/') + TCiselPluvo::PreferredFileName(TCiselPluvo::CisHs)));
}

// A value the Paradox column cannot hold fails the conversion with a
// message naming table, row and column; every Paradox table is as before.
TEST_F(LitePhsTransferTest, FailedConversionLeavesTheParadoxTables)
{
    // The way to SQLite comes first, so both sides hold the same rows and the long text added
    // below is the only difference.
    fillParadox();
    TCiselPluvo pluvo;
    PrevedPHSzParadoxuDoLite(*ovr, *m, pluvo);
    const auto before = planTablesByPxlib(ovr->AdresarPHS());
    // OLH comes after the protection tables, which are rewritten by then.
    m->FDConPHS().execute(QStringLiteral("INSERT INTO OLH (KOD, POPIS) VALUES ('2', '%1')").arg(QString(50, QLatin1Char('x'))));
    // The SQLite column accepts the 50 characters, so the insertion succeeds and the error arises
    // only while the Paradox table is written.
    try {
        PrevedPHSzLiteDoParadoxu(*ovr, *m, pluvo, folder.root() + QStringLiteral("/plan"));
        // Without this line a conversion that throws nothing would pass the test up to the
        // comparison of the tables.
        ADD_FAILURE() << "the conversion went through";
    } catch (const LiteStoreError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("OLH.DB"))) << planText(e.message());
        // The filling made two managers, so the inserted one is the third row.
        EXPECT_TRUE(e.message().contains(QStringLiteral("řádek 3"))) << planText(e.message());
        EXPECT_TRUE(e.message().contains(QStringLiteral("sloupec POPIS"))) << planText(e.message());
    }
    // Covers the protection tables too: they must have their former rows again, although the
    // conversion had reached them before the error.
    EXPECT_EQ(planTablesByPxlib(ovr->AdresarPHS()), before);
    // The components read the tables again: the rows are there.
    ovr->Tb_PorPO.open();
    // One row, the one that the filling put into this table.
    EXPECT_EQ(ovr->Tb_PorPO.recordCount(), 1);
}

// The row copy rule: a target with an extra column in the middle takes the
// columns before it by position and the later ones by name.
TEST_F(LitePhsTransferTest, ColumnsByPositionThenByName)
{
    fillParadox();
    m->FDConPHS().execute(QStringLiteral("CREATE TABLE Kopie (ODDELENI INTEGER, DILEC TEXT, NAVIC TEXT, POROST TEXT, "
                                         "PSKBZLJP TEXT, ID INTEGER, PO_KOD INTEGER, NAZEV TEXT, TEXT TEXT)"));
    // The table must be open and on its first row, because the definitions and the values of the
    // copied row are both taken from it.
    bde::Table &source = ovr->Tb_PorPO;
    source.open();
    source.first();
    // The lambda is called on the spot and yields the definitions in the order of the source's
    // columns, on which the matching by position depends.
    LiteRowTarget target(m->FDConPHS(), QStringLiteral("Kopie"), [&] {
        QList<bde::FieldDef> defs;
        for (int i = 0; i < source.fieldCount(); ++i)
            defs << source.fieldDef(i);
        return defs;
    }());
    QString trace;
    target.append(source, 1, &trace);
    // Only the first two columns are in the trace. NAVIC stands third in the target where the
    // source has POROST, so the matching by position ends there.
    EXPECT_EQ(planText(trace), "12#a#");
    const sql::ResultSet rs = m->FDConPHS().select(QStringLiteral("SELECT * FROM Kopie"));
    ASSERT_EQ(rs.rows.size(), 1);
    // Index 3 is POROST, one place further than in the source. Index 2 is NAVIC, which has no
    // counterpart and must stay null.
    EXPECT_EQ(planText(rs.rows[0].value(3).toString()), "1");
    EXPECT_TRUE(rs.rows[0].value(2).isNull());
    EXPECT_EQ(planText(rs.rows[0].value(7).toString()), "Ptačí oblast");
    EXPECT_EQ(planText(rs.rows[0].value(8).toString()), ""); // empty text, not null
    EXPECT_FALSE(rs.rows[0].value(8).isNull());
}

// phs.ini: each writer carries its store's options; only the SQLite
// store's writes VerzeProZezuzi, the Paradox one leaves the key as it was.
TEST_F(LitePhsTransferTest, PlanSettingsOfTheSourceStore)
{
    // The last member is the value of VerzeProZezuzi expected after the writing, not the one put
    // in beforehand.
    struct Case {
        const char *name;
        bool lite;
        const char *zezuzi;
    };
    // Both files start with ANO. The Paradox writer must leave it, and the SQLite writer must
    // change it to NE, so a writer that skips the key and one that sets it give different results.
    const Case cases[] = {{"Paradox", false, "ANO"}, {"SQLite", true, "NE"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = folder.root() + QStringLiteral("/ini_") + QLatin1String(c.name);
        QDir().mkpath(target);
        {
            // A file that exists already, with a foreign section. The writers must change it in
            // place, and the foreign key must still be there afterwards.
            IniFile ini(target + QStringLiteral("/phs.ini"));
            ini.WriteString(QStringLiteral("ObecneParametry"), QStringLiteral("VerzeProZezuzi"), QStringLiteral("ANO"));
            ini.WriteString(QStringLiteral("Jine"), QStringLiteral("Klic"), QStringLiteral("hodnota"));
            ASSERT_TRUE(ini.save());
        }
        ASSERT_TRUE(c.lite ? UlozPhsIniLite(*m, target) : UlozPhsIniParadox(*ovr, target));
        const IniFile ini(target + QStringLiteral("/phs.ini"));
        const QString section = QStringLiteral("ObecneParametry");
        EXPECT_EQ(planText(ini.ReadString(section, QStringLiteral("VerzeProZezuzi"))), c.zezuzi);
        EXPECT_EQ(planText(ini.ReadString(QStringLiteral("Jine"), QStringLiteral("Klic"))), "hodnota");
        // The options are compared with those of the open store itself, so the test holds whatever
        // values that store was opened with.
        const PhsSettings &from = c.lite ? m->settings() : ovr->settings();
        const PhsSettings read = PhsSettings::read(target, QString());
        EXPECT_EQ(read.VerzeProPark, from.VerzeProPark);
        EXPECT_EQ(read.PocitatHSdleVOROvePostaru, from.PocitatHSdleVOROvePostaru);
        EXPECT_EQ(read.DoplnovatKtgZvlOchrZeSamostTabulek, from.DoplnovatKtgZvlOchrZeSamostTabulek);
        EXPECT_EQ(read.Katastr6mist9Mist, from.Katastr6mist9Mist);
        // The SQLite module holds this option as a member of its own, while for Paradox it is one
        // of the settings.
        EXPECT_EQ(read.ZpusobVyplneniPovinnehoMZD,
                  c.lite ? m->ZpusobVyplneniPovinnehoMZD : from.ZpusobVyplneniPovinnehoMZD);
    }
}

// The switches of the value rules and the proposals are the program's and
// follow phs.ini of the source opened last, whichever kind of store opened
// it; a missing key gives its default.
TEST_F(LitePhsTransferTest, OpeningASourceSetsTheProgramWideSwitches)
{
    // Ties a key of phs.ini to the program-wide variable it controls and to the value the variable
    // takes when the key is missing.
    struct Switch {
        const char *key;
        bool *value;
        bool byDefault;
    };
    const Switch switches[] = {
        {"DlePravalekaASluvarinaUpozadovaniSmrku", &DlePravalekaASluvarinaUpozadovaniSmrku, false},
        {"ODVOZ_TEZzHS", &ODVOZ_TEZzHS, false},
        {"VMzdNeexportovatMezeruJakoNuluAniKdyzMZDMusiByt", &VMzdNeexportovatMezeruJakoNuluAniKdyzMZDMusiByt, false},
        {"probirky_Z_Tabulky", &forest::probirky_Z_Tabulky, false},
        {"ZasetrovatHodnotnePrimesy", &forest::ZasetrovatHodnotnePrimesy, false},
        {"PocitatHSdleVOROvePostaru", &PocitatHSdleVOROvePostaru, true},
        {"triditKategoriePredHSdleVOROVE", &triditKategoriePredHSdleVOROVE, false},
        {"DoplnovatKtgZvlOchrZeSamostTabulek", &DoplnovatKtgZvlOchrZeSamostTabulek, true},
        {"CelOddZahrn", &CelOddZahrn, false},
    };
    // These variables outlive the test, so their values are kept here and put back at the end;
    // otherwise later tests in the same process would run with the switches of the last case.
    const QString katastrBefore = Katastr6mist9Mist;
    std::vector<bool> before;
    for (const Switch &sw : switches)
        before.push_back(*sw.value);

    auto writeIni = [&](const QString &folder, bool others) {
        QFile ini(folder + QStringLiteral("/phs.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[ObecneParametry]\n");
        // Leaves a file that has the section but none of its keys, the case in which the defaults
        // apply.
        if (!others)
            return;
        ini.write("Katastr6mist9Mist=KU9mist\n");
        // Writes the opposite of each default. The blanks around the values are part of the test:
        // "= ano " must still be read as ano.
        for (const Switch &sw : switches)
            ini.write(QByteArray(sw.key) + (sw.byDefault ? "= ne\n" : "= ano \n"));
    };
    struct Case {
        const char *name;
        bool lite;
        bool others; // every switch written against its default
    };
    // Written and missing alternate, and so does the store from the second case to the third. Each
    // case therefore expects the opposite of what the one before left behind, and an opening that
    // does not touch a switch fails.
    const Case cases[] = {{"SQLite, written", true, true},   {"Paradox, missing", false, false},
                          {"Paradox, written", false, true}, {"SQLite, missing", true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.lite) {
            writeIni(folder.phs(), c.others);
            // The SQLite module stays open and reads its settings again through this call, whereas
            // the Paradox one is opened anew.
            m->spolecnesSP_Ovr98();
        } else {
            writeIni(ovr->AdresarPHS(), c.others);
            // The old module is destroyed before the new one opens the same folder. Its path is
            // needed for the line above, so the reset cannot come earlier.
            ovr.reset();
            ovr = paradox.open();
        }
        EXPECT_EQ(planText(Katastr6mist9Mist), c.others ? "KU9mist" : "dleDat");
        // With the keys missing the value equals the default; with them written it is the
        // opposite. For a default of true and a written file, true != true gives false, matching
        // the "ne" in the file.
        for (const Switch &sw : switches)
            EXPECT_EQ(*sw.value, c.others != sw.byDefault) << sw.key;
    }

    // Undoes the changes through the same pointers, in the order in which the values were saved.
    Katastr6mist9Mist = katastrBefore;
    for (size_t i = 0; i < before.size(); ++i)
        *switches[i].value = before[i];
}

} // namespace
} // namespace pluvo
