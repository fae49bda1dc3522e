// Owners of a unit: the owner list built by the walkers, one owner's part
// of a compartment, the reduction of transformations to one per stand, the
// repair of the owners' stand lists, and the unit's transformation file,
// owner table and walk over a generation-98 store.

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/testing/ForestTestSupport.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/plan/CiselPluvo.h"
#include "forest/plan/Owners.h"
#include "forest/plan/PlanModule.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/tests/Gen98Fixture.h"
#include "forest/stores/sqlite/LiteCompartment.h"
#include "forest/stores/sqlite/Ovr98VCL.h"
#include "forest/stores/sqlite/tests/LiteFixture.h"
#include "forest/unit/ForestUnitModule.h"
#include "forest/unit/MajiteleZPorostu.h"
#include "forest/unit/tests/Gen98UnitFixture.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/port/bde/Table.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <vector>

using namespace pluvo;

namespace {

// Registers the classes that the tests below create, save and load. The fixtures call it before
// each test, and the one test without a fixture calls it itself, so the three calls have to bear
// being repeated.
void ensureOwnerClasses()
{
    test::EnsureForestClasses();
    InitPlanModule();
    InitForestUnitModule();
}

// One stand of a hand-built compartment: where it is, its owner and the
// owner its stand groups carry after the transformations, its group area.
struct StandSpec {
    const char *dil;
    const char *por;
    int kind;
    const char *code;
    // An area of 0 makes a stand without any stand group.
    double area = 1.0;
    const char *groupCode = nullptr; // the groups' owner; the stand's when none
    // A negative value means that the groups take the stand's kind; 0 counts as a given kind.
    int groupKind = -1;
};

// Builds a compartment in memory without a store. Specs that name the same sub-compartment share
// it, while the stand is added for each spec without a search, so the order of the specs is the
// order of the stands.
std::unique_ptr<TOddeleni> compartmentOf(int odd, const std::vector<StandSpec> &stands)
{
    auto c = std::make_unique<TOddeleni>();
    c->SetODD(odd);
    for (const StandSpec &s : stands) {
        TDilec *sub = c->DilecJmenem(QString::fromLatin1(s.dil));
        if (!sub) {
            // SetNovyPrvek also makes the new element the current one, which is why Dilec can
            // fetch it in the next line. The stand below is made in the same way.
            c->DilecMN()->SetNovyPrvek(QString::fromLatin1(s.dil));
            sub = c->Dilec();
            sub->SetDIL(QString::fromLatin1(s.dil));
        }
        sub->PorostMN()->SetNovyPrvek(QString::fromLatin1(s.por));
        TPorost *stand = sub->Porost();
        stand->SetPOR(QString::fromLatin1(s.por));
        stand->FMAJ_DRUH = s.kind;
        stand->FMAJ_KOD = QString::fromLatin1(s.code);
        if (s.area > 0) {
            TPorostniSkupina *g = test::AddGroup(*stand, "1a", "", "", s.area);
            // The group carries its own owner in the transf fields, apart from the stand's FMAJ
            // fields. Without a groupCode both agree; with one, a test can tell which of the two
            // the code under test looks at.
            g->FMAJ_KODtransf = QString::fromLatin1(s.groupCode ? s.groupCode : s.code);
            g->FMAJ_DRUHtransf = s.groupKind >= 0 ? s.groupKind : s.kind;
        }
    }
    return c;
}

// "kind-code: rows / forest land" per owner, in list order.
QStringList ownerLines(const TmajetkyMN &owners)
{
    QStringList out;
    for (TElement *e : owners.Children()) {
        auto *p = ElementAs<Tmajetky>(e);
        QStringList rows;
        for (TElement *r : p->MajPoPorostechMN()->Children()) {
            auto *row = ElementAs<TMajPoPorostech>(r);
            // Number, sub-compartment and stand run together, so stand 1 of 7A reads "7A1".
            rows << QString::number(row->FODD) + row->FDIL + row->FPOR;
        }
        // Two stands of 1.5 and 2.25 give "1-12: 7A1 7B2 / 3.75". An owner without rows still gets
        // a line, with nothing between the colon and the slash.
        out << p->TextValue(Tmajetky::MAJ_DRUH_C) + QLatin1Char('-') + p->MAJ_KOD_C() + QStringLiteral(": ") +
                   rows.join(QLatin1Char(' ')) + QStringLiteral(" / ") + QString::number(p->LesniPoz_C());
    }
    return out;
}

// Runs the walker that fills the owner list. The passes share one walker and one list, so a second
// pass meets the owners and stands entered by the first.
void collectOwners(TmajetkyMN &owners, TOddeleni &compartment, int passes = 1)
{
    TVyberMajitelePl walker;
    walker.SetMajetkyMN(&owners);
    for (int i = 0; i < passes; ++i) {
        walker.SetInput(&compartment);
        walker.DoIt();
    }
    // The walker lets go of the caller's compartment before it goes out of scope.
    walker.SetInput(nullptr);
}

// For tests on hand-built compartments and lists, without a store. The host collects the messages
// that the repair tests read.
class OwnerWalkers : public ::testing::Test {
protected:
    void SetUp() override { ensureOwnerClasses(); }
    port::ScriptedHost host;
};

} // namespace

TEST_F(OwnerWalkers, OwnerListByKindAndTrimmedCode)
{
    // An owner is known by kind and code together. Blanks around the code are dropped, so " 12 "
    // and "12" are one owner printed as "12", but "1 2" is another. The second pass must neither
    // list a stand twice nor add its area again: 3.75 stays 3.75.
    struct Case {
        const char *name;
        std::vector<StandSpec> stands;
        int passes;
        QStringList owners;
    } cases[] = {
        {"two sub-compartments of one owner sum their areas",
         {{"A", "1", 1, "12", 1.5}, {"B", "2", 1, "12", 2.25}},
         1,
         {"1-12: 7A1 7B2 / 3.75"}},
        {"a second pass adds nothing",
         {{"A", "1", 1, "12", 1.5}, {"B", "2", 1, "12", 2.25}},
         2,
         {"1-12: 7A1 7B2 / 3.75"}},
        {"outer blanks of a code do not matter",
         {{"A", "1", 1, " 12 ", 1.0}, {"A", "2", 1, "12", 1.0}},
         1,
         {"1-12: 7A1 7A2 / 2"}},
        {"an inner blank makes another owner",
         {{"A", "1", 1, "1 2", 1.0}, {"A", "2", 1, "12", 1.0}},
         1,
         {"1-1 2: 7A1 / 1", "1-12: 7A2 / 1"}},
        {"the kind tells owners of one code apart",
         {{"A", "1", 1, "12", 1.0}, {"A", "2", 2, "12", 1.0}},
         1,
         {"1-12: 7A1 / 1", "2-12: 7A2 / 1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto odd = compartmentOf(7, c.stands);
        // A new list for each case, since the walker adds to whatever the list already holds.
        TmajetkyMN owners;
        collectOwners(owners, *odd, c.passes);
        EXPECT_EQ(ownerLines(owners), c.owners);
    }
}

TEST_F(OwnerWalkers, OwnerEnteredBeforeTheWalkIsFoundAndKept)
{
    auto odd = compartmentOf(3, {{"A", "1", 1, "12", 2.0}});
    TmajetkyMN owners;
    auto *known = new Tmajetky;
    // Kind and code are entered with blanks, " 1" and "12 ", while the stand has 1 and "12". The
    // walker has to find this record in spite of them, or the list would end with two owners.
    known->SetTextValue(Tmajetky::MAJ_DRUH_C, QStringLiteral(" 1"));
    known->SetMAJ_KOD_C(QStringLiteral("12 "));
    known->FMAJ_NAZ_C = QStringLiteral("Obec Lhota");
    owners.AddElement(known);
    collectOwners(owners, *odd);
    ASSERT_EQ(owners.GetCount(), 1);
    EXPECT_EQ(known->FMAJ_NAZ_C, QStringLiteral("Obec Lhota"));
    EXPECT_EQ(known->MajPoPorostechMN()->GetCount(), 1);
    // The pointer is read after the walk, which works only because the walker fills the record in
    // place and does not put a new one in its stead. The name entered by hand survives for the
    // same reason.
    EXPECT_DOUBLE_EQ(known->LesniPoz_C(), 2.0);
}

TEST_F(OwnerWalkers, StandsWithGroupsOrTheSameOwnerKeepTheirOwner)
{
    // Stand 1 has a stand group. Stand 2 has area 0 and therefore no group, and gets a non-stocked
    // row below, so the two stands take the walker through both situations.
    auto odd = compartmentOf(3, {{"A", "1", 1, "12", 2.0}, {"A", "2", 1, "13", 0.0}});
    TPorost *bare = odd->DilecJmenem(QStringLiteral("A"))->PorostJmenem(QStringLiteral("2"));
    bare->BezlesiMN()->SetNovyPrvek(QStringLiteral("1"));
    TPresunMajiteleZBezlesiDoPorostu walker;
    walker.SetInput(odd.get());
    walker.DoIt();
    // The non-stocked row of a stand reports the stand's own owner, so
    // nothing moves.
    EXPECT_FALSE(walker.BylaProvedenaZmenaMajitele());
    EXPECT_EQ(bare->FMAJ_KOD, QStringLiteral("13"));
    EXPECT_EQ(odd->DilecJmenem(QStringLiteral("A"))->PorostJmenem(QStringLiteral("1"))->FMAJ_KOD,
              QStringLiteral("12"));
}

TEST_F(OwnerWalkers, OneOwnersPartOfACompartment)
{
    // The cut goes by the owner of the stand groups. Stand A3 belongs to 13, but its group carries
    // " 1 2 ", so it stays with A1 when 12 is asked for. Unlike in the owner list, inner blanks do
    // not count here: "1 2", " 1 2 " and "12" are the same code.
    struct Case {
        const char *name;
        int kind;
        const char *code;
        QStringList left; // sub-compartment + stand
    } cases[] = {
        {"codes compared without any blank", 1, "1 2", {"A1", "A3"}},
        {"another kind is another owner", 2, "12", {"B1"}},
        {"an owner of nothing leaves no sub-compartment", 1, "99", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, because the cut removes stands from the compartment itself.
        auto odd = compartmentOf(4, {{"A", "1", 1, "12"},
                                     {"A", "2", 1, "13"},
                                     {"A", "3", 1, "13", 1.0, " 1 2 "},
                                     {"B", "1", 2, "12"},
                                     {"C", "1", 1, "14"}});
        PonechVOddeleniJenMajitele(c.kind, QString::fromLatin1(c.code), *odd);
        QStringList left;
        // The set of sub-compartments is tested for null first, as the cut may leave nothing of
        // it.
        if (odd->ExistujiciDilecMN())
            for (TDilec *sub : ChildrenOf<TDilec>(odd->ExistujiciDilecMN()))
                for (TPorost *stand : ChildrenOf<TPorost>(sub->ExistujiciPorostMN()))
                    left << sub->DIL() + stand->POR();
        EXPECT_EQ(left, c.left);
        // A cut compartment no longer counts as loaded whole, even when some stands were left.
        EXPECT_FALSE(odd->JeNactenCely());
    }
}

// ------------------------------------------------------------ transformations

namespace {

// One transformation row: the stand, and the kind and code of the owner it goes to.
struct TransSpec {
    int odd;
    const char *dil;
    const char *por;
    int kind;
    const char *code;
    // Rows are new assignments unless a test says otherwise; BudeSmazan1 marks a stand that is to
    // be deleted.
    TTypZmeny zmena = bylNoveZaveden;
};

// Rows enter the set in the order given. The order matters, because the reduction may have to
// choose the later of two rows.
void addTransformations(TTransforDleMajiteleMN &set, const std::vector<TransSpec> &rows)
{
    for (const TransSpec &r : rows) {
        auto *t = new TTransforDleMajitele;
        t->FODD = r.odd;
        t->FDIL = QString::fromLatin1(r.dil);
        t->FPOR = QString::fromLatin1(r.por);
        t->FMAJ_DRUH = r.kind;
        t->FMAJ_KOD = QString::fromLatin1(r.code);
        t->FZmena = r.zmena;
        set.AddElement(t);
    }
}

// Gives "12a1:1-100" for stand 1 of 12a going to owner 100 of kind 1. The rows are listed in the
// order of the set, so a change of sorting shows as well.
QStringList transformationLines(const TTransforDleMajiteleMN &set)
{
    QStringList out;
    for (TElement *e : set.Children()) {
        auto *t = ElementAs<TTransforDleMajitele>(e);
        out << QString::number(t->FODD) + t->FDIL + t->FPOR + QLatin1Char(':') + QString::number(t->FMAJ_DRUH) +
                   QLatin1Char('-') + t->FMAJ_KOD;
    }
    return out;
}

// Adds an owner with its stand list, without looking whether the owner is there already; two calls
// with one key give two records, which a test below uses. The rows get no area, so ownerLines ends
// with 0 for these owners. The returned record already belongs to the list.
Tmajetky *ownerWith(TmajetkyMN &owners, const char *kind, const char *code,
                    const std::vector<std::tuple<int, const char *, const char *>> &stands)
{
    auto *p = new Tmajetky;
    p->SetTextValue(Tmajetky::MAJ_DRUH_C, QString::fromLatin1(kind));
    p->SetMAJ_KOD_C(QString::fromLatin1(code));
    owners.AddElement(p);
    for (const auto &[odd, dil, por] : stands) {
        auto *row = new TMajPoPorostech;
        // The owner holds its kind as text and the row holds it as a number.
        row->FMAJ_DRUH = QString::fromLatin1(kind).toInt();
        row->FMAJ_KOD = QString::fromLatin1(code);
        row->FODD = odd;
        row->FDIL = QString::fromLatin1(dil);
        row->FPOR = QString::fromLatin1(por);
        p->MajPoPorostechMN()->AddElement(row);
    }
    return p;
}

} // namespace

TEST_F(OwnerWalkers, TransformationsReducedToOnePerStand)
{
    // Owner 100 lists stand 12a1 and nothing else. Of several rows for that stand the one naming
    // 100 stays, wherever it stands in the set. Nobody lists 13b2, so there the last row wins,
    // also out of three. A single row stays whoever it names. Numbers sort as numbers: 9 comes
    // before 12.
    struct Case {
        const char *name;
        std::vector<TransSpec> rows;
        QStringList kept;
    } cases[] = {
        {"the row naming the present owner stays (first)",
         {{12, "a", "1", 1, "100"}, {12, "a", "1", 1, "200"}},
         {"12a1:1-100"}},
        {"the row naming the present owner stays (second)",
         {{12, "a", "1", 1, "200"}, {12, "a", "1", 1, "100"}},
         {"12a1:1-100"}},
        {"a stand no owner lists keeps the later row",
         {{13, "b", "2", 1, "100"}, {13, "b", "2", 1, "200"}},
         {"13b2:1-200"}},
        {"three rows of one stand in one pass",
         {{13, "b", "2", 1, "100"}, {13, "b", "2", 1, "200"}, {13, "b", "2", 1, "300"}},
         {"13b2:1-300"}},
        {"rows of other stands are kept and sorted",
         {{12, "a", "2", 1, "200"}, {9, "a", "1", 1, "100"}, {12, "a", "1", 1, "200"}},
         {"9a1:1-100", "12a1:1-200", "12a2:1-200"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TmajetkyMN owners;
        ownerWith(owners, "1", "100", {{12, "a", "1"}});
        TTransforDleMajiteleMN set;
        addTransformations(set, c.rows);
        // The set is reduced in place; the owners are only consulted.
        VyhodTransformaceStejne(set, &owners);
        EXPECT_EQ(transformationLines(set), c.kept);
    }
}

TEST_F(OwnerWalkers, RepairMovesStandsToTheirNewOwner)
{
    TmajetkyMN owners;
    // Owner 100 gives up one of two stands, owner 200 lists one stand twice, and owner 300 starts
    // empty.
    ownerWith(owners, "1", "100", {{12, "a", "1"}, {12, "a", "2"}});
    ownerWith(owners, "1", "200", {{5, "b", "1"}, {5, "b", "1"}});
    ownerWith(owners, "1", "300", {});
    TTransforDleMajiteleMN set;
    // Three different rows: 12a1 moves from 100 to 300, 7c1 is on nobody's list and is simply
    // added to 300, and 5b1 is marked for deletion, which takes away one of its two entries and
    // leaves the other.
    addTransformations(set, {{12, "a", "1", 1, "300"}, {7, "c", "1", 1, "300"}, {5, "b", "1", 1, "200", BudeSmazan1}});
    std::vector<Tmajetky *> affected;
    QStringList memo;
    EXPECT_TRUE(OpravPorostyMajiteluDleTransformaci(owners, set, affected, &memo));
    EXPECT_EQ(ownerLines(owners), (QStringList{"1-100: 12a2 / 0", "1-200: 5b1 / 0", "1-300: 12a1 7c1 / 0"}));
    // A stand no owner listed is said once; the stand to be deleted, once in
    // the memo, loses only its last row.
    EXPECT_TRUE(host.messages().join('\n').contains(QStringLiteral("Porost 7,c,1 v seznamu majitelů.")));
    EXPECT_EQ(memo.size(), 1);
    QStringList touched;
    for (Tmajetky *p : affected)
        touched << p->MAJ_KOD_C();
    // Each changed owner is named once, in the order of the first change. 300 received two stands
    // and still appears once; 200 comes last with the deletion.
    EXPECT_EQ(touched, (QStringList{"100", "300", "200"}));
}

TEST_F(OwnerWalkers, RepairWithAMissingTargetChangesNothing)
{
    TmajetkyMN owners;
    ownerWith(owners, "1", "100", {{12, "a", "1"}, {12, "a", "2"}});
    ownerWith(owners, "1", "300", {});
    TTransforDleMajiteleMN set;
    // The first row could be carried out, the second names owner 999, who is not on the list. The
    // repair is all or nothing for such moves: 12a1 must not go to 300 either.
    addTransformations(set, {{12, "a", "1", 1, "300"}, {12, "a", "2", 1, "999"}});
    const QStringList before = ownerLines(owners);
    std::vector<Tmajetky *> affected;
    // The memo is optional; null is passed where its text does not matter.
    EXPECT_FALSE(OpravPorostyMajiteluDleTransformaci(owners, set, affected, nullptr));
    EXPECT_EQ(ownerLines(owners), before);
    EXPECT_TRUE(affected.empty());
    EXPECT_TRUE(host.messages().join('\n').contains(
        QStringLiteral("Pozor majetek 999 se nepodařilo nalézt v seznamu majitelů ani na podruhé.")));
}

TEST_F(OwnerWalkers, RepairGoesOnAfterAMissingOwnerOfADeletion)
{
    TmajetkyMN owners;
    ownerWith(owners, "1", "100", {{12, "a", "1"}, {12, "a", "2"}});
    TTransforDleMajiteleMN set;
    // Deletions behave differently from moves. The row with the unknown owner 555 is reported and
    // passed over, and the next row still takes 12a2 from owner 100.
    addTransformations(set, {{12, "a", "1", 1, "555", BudeSmazan1}, {12, "a", "2", 1, "100", BudeSmazan1}});
    std::vector<Tmajetky *> affected;
    // The result is false although the list has changed, so false alone does not tell a caller
    // that nothing was done.
    EXPECT_FALSE(OpravPorostyMajiteluDleTransformaci(owners, set, affected, nullptr));
    EXPECT_EQ(ownerLines(owners), QStringList{"1-100: 12a1 / 0"});
    EXPECT_TRUE(host.messages().join('\n').contains(
        QStringLiteral("Pozor majetek 555 se nepodařilo nalézt v seznamu majitelů 1.")));
}

// ------------------------------------------------------------ the unit

namespace {

// For tests that need a generation-98 store. It holds compartments 1 to 3, and each compartment n
// has sub-compartments A and B whose stands belong to owner Mn of kind 2.
class UnitOwners : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureOwnerClasses();
        ASSERT_TRUE(store.valid());
        // The three compartments are written once and copied for each case.
        store.createFilled(QStringLiteral("Majitele"), [](const gen98::testing::StoreFolder &filled) {
            auto m = filled.open();
            for (int i = 1; i <= 3; ++i)
                ASSERT_TRUE(UlozOddeleni_DB98(*gen98::testing::makeCompartment(i), *m, BezBarvy1));
        });
    }

    gen98::testing::StoreFolder store;
    port::ScriptedHost host;
};

// The owner table of a source: MAJ_KOD, MAJ_DRUH and two data columns,
// PARVYM left out.
void writeOwnerTable(const QString &path, const std::vector<std::array<const char *, 4>> &rows)
{
    bde::TableSchema schema;
    schema.fields = {{QStringLiteral("MAJ_KOD"), bde::FieldType::String, 10},
                     {QStringLiteral("MAJ_DRUH"), bde::FieldType::String, 2},
                     {QStringLiteral("MAJ_NAZ"), bde::FieldType::String, 40},
                     {QStringLiteral("LV"), bde::FieldType::String, 10}};
    bde::Table table;
    table.setTableName(path);
    // The schema has to be set before createTable, and the table is opened only once it exists.
    table.setSchema(schema);
    table.createTable();
    table.open();
    for (const auto &r : rows) {
        table.append();
        // The four texts of a row match the schema by position: code, kind, name, LV. They are
        // read as UTF-8 because the names contain Czech letters.
        for (int i = 0; i < 4; ++i)
            table.setValue(schema.fields[size_t(i)].name, QString::fromUtf8(r[size_t(i)]));
        table.post();
    }
}

} // namespace

TEST_F(UnitOwners, OwnerListOfTheWholeSourceWithItsOwnerTable)
{
    // Owner M2 is in the table and in the store. M9 is in the table alone and must not get into
    // the list.
    writeOwnerTable(QDir(store.source()).filePath(QStringLiteral("TBSepMaj.DB")),
                    {{{"M2", "2", "Obec Dolní Lhota", "LV 7"}}, {{"M9", "2", "Nikdo", "LV 9"}}});
    auto unit = gen98::testing::openUnitOn(store);
    ASSERT_TRUE(unit->nactiSE());
    ASSERT_FALSE(unit->AdresarTabulky_TBSepMaj().isEmpty());
    TmajetkyMN *owners = unit->CiselPluvo()->majetkyMN();
    // An owner listed twice before keeps one record.
    ownerWith(*owners, "2", "M3", {});
    // The second M3 is deliberate: the reload has to merge both records into one that holds the
    // two stands of M3 once.
    ownerWith(*owners, "2", "M3", {});
    Tmajetky *m2 = ownerWith(*owners, "2", "M2", {});
    // The table has no PARVYM column, so this text must survive the reload, while the name and LV
    // are filled in.
    m2->SetTextValue(Tmajetky::PARVYM_C, QStringLiteral("ponecháno"));
    unit->NactiSeznamMajitelu();
    // The set is fetched again after the reload, as the earlier pointer is not assumed to be still
    // the list of the unit. The record of M2 is looked up anew further down as well.
    owners = unit->CiselPluvo()->majetkyMN();
    ASSERT_NE(owners, nullptr);
    EXPECT_EQ(owners->FTridenoPodle, QStringLiteral("MAJ_KOD"));
    QStringList codes;
    for (TElement *e : owners->Children())
        codes << ElementAs<Tmajetky>(e)->MAJ_KOD_C() + QLatin1Char(':') +
                     QString::number(ElementAs<Tmajetky>(e)->MajPoPorostechMN()->GetCount());
    codes.sort();
    // M1 was neither entered here nor present in the table; it comes from the walk over the store.
    // Each count is 2, one stand in A and one in B.
    EXPECT_EQ(codes, (QStringList{"M1:2", "M2:2", "M3:2"}));
    Tmajetky *found = owners->NajdiMAJ_DRUH_MAJ_KOD(QStringLiteral("2"), QStringLiteral("M2"));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->FMAJ_NAZ_C, QStringLiteral("Obec Dolní Lhota"));
    EXPECT_EQ(found->TextValue(Tmajetky::LV_C), QStringLiteral("LV 7"));
    EXPECT_EQ(found->TextValue(Tmajetky::PARVYM_C), QStringLiteral("ponecháno"));
}

TEST_F(UnitOwners, TransformationsFromTheirFileAreStampedOnEveryLoad)
{
    QTemporaryDir pom;
    {
        TTransforDleMajiteleMN rows;
        // Two rows for 2B1 are saved on purpose, so that the file needs the reduction when it is
        // read.
        addTransformations(rows, {{2, "B", "1", 4, "N7"}, {2, "B", "1", 5, "N8"}, {3, "A", "1", 6, "N9"}});
        SaveModelFile(&rows, QDir(pom.path()).filePath(QStringLiteral("TransMaj.ZUK")));
    }
    auto unit = gen98::testing::openUnitOn(store);
    // The folder of TransMaj.ZUK is set before the unit loads anything, so that the rows are there
    // when the first compartment is stamped.
    unit->FAdresarPomDat_SC = pom.path();
    ASSERT_TRUE(unit->nactiSE());
    // The two rows of 2B1 name no listed owner: the later one stays.
    EXPECT_EQ(transformationLines(*unit->TransforDleMajiteleMN()), (QStringList{"2B1:5-N8", "3A1:6-N9"}));
    QStringList stamped;
    unit->nactiPrvniOddeleni();
    for (;;) {
        TOddeleni *odd = unit->AktualniOddeleni();
        ASSERT_NE(odd, nullptr);
        for (TDilec *sub : ChildrenOf<TDilec>(odd->DilecMN()))
            for (TPorost *stand : ChildrenOf<TPorost>(sub->PorostMN()))
                stamped << QString::number(odd->ODD()) + sub->DIL() + QLatin1Char(':') +
                               ChildAt<TPorostniSkupina>(stand->PorostniSkupinaMN(), 0)->FMAJ_KODtransf;
        if (unit->KonecOddeleni())
            break;
        unit->nactiOddeleni();
    }
    // Only 2B and 3A have a row, and they show N8 and N9. The other stands keep the owner they
    // have in the store.
    EXPECT_EQ(stamped, (QStringList{"1A:M1", "1B:M1", "2A:M2", "2B:N8", "3A:N9", "3B:M3"}));

    // Saved back and read again by another unit: the file holds the rows
    // left after the reduction.
    unit->UlozTransforDleMajitele();
    auto again = gen98::testing::openUnitOn(store);
    again->FAdresarPomDat_SC = pom.path();
    // No nactiSE was called on this unit: asking for the set is enough to have the file read.
    EXPECT_EQ(transformationLines(*again->TransforDleMajiteleMN()), (QStringList{"2B1:5-N8", "3A1:6-N9"}));
}

// The unit's transformations reach every compartment it loads, walked or
// asked for by number, whichever kind of store holds the plan.
TEST(UnitOwnersOnEitherStore, TransformationsAreStampedOnEveryLoad)
{
    ensureOwnerClasses();
    // Both stores get the same three compartments and the same rows, and must give the same stamps
    // and no message.
    for (const bool lite : {false, true}) {
        SCOPED_TRACE(lite ? "SQLite" : "Paradox");
        // Made inside the loop, so messages from one store cannot count against the other.
        port::ScriptedHost host;
        gen98::testing::StoreFolder paradox;
        lite::testing::LiteFolder sqlite;
        std::unique_ptr<TLesniCelek> unit;
        if (lite) {
            auto m = sqlite.open();
            ASSERT_TRUE(m);
            for (int n : {1, 2, 3})
                ASSERT_TRUE(UlozOddeleni_DBVCL(*gen98::testing::makeCompartment(n), *m, BezBarvy1));
            // The writing side is released before the unit opens the same database.
            m.reset();
            unit = std::make_unique<TLesniCelek>();
            // This unit is set up by hand, as openUnitOn is used for the Paradox folder: first the
            // program folder, then the choice of the data, which must come out as DBlite.
            unit->SetProgramovyAdresar(QFileInfo(sqlite.codeLists()).path() + QStringLiteral("/.."));
            unit->NajdiTypDatLHP(false, QFileInfo(sqlite.source()).path(), true, false, false, true);
            ASSERT_EQ(unit->GetTypDatLHP(), DBlite);
        } else {
            paradox.create();
            auto m = paradox.open();
            for (int n : {1, 2, 3})
                ASSERT_TRUE(UlozOddeleni_DB98(*gen98::testing::makeCompartment(n), *m, BezBarvy1));
            m.reset();
            unit = gen98::testing::openUnitOn(paradox);
            ASSERT_EQ(unit->GetTypDatLHP(), qob98);
        }
        QTemporaryDir pom;
        {
            TTransforDleMajiteleMN rows;
            // The rows are not in compartment order, so each has to be found by its stand and not
            // by its place in the file.
            addTransformations(rows, {{2, "B", "1", 5, "N8"}, {3, "A", "1", 6, "N9"}, {1, "B", "1", 7, "N5"}});
            SaveModelFile(&rows, QDir(pom.path()).filePath(QStringLiteral("TransMaj.ZUK")));
        }
        unit->FAdresarPomDat_SC = pom.path();
        ASSERT_TRUE(unit->nactiSE()) << host.messages().join('\n').toStdString();
        // Lists kind and code of each group, so a stamp that reached just the first group of a
        // stand would show.
        auto stampsOf = [](TOddeleni *odd) {
            QStringList out;
            for (TDilec *sub : ChildrenOf<TDilec>(odd->DilecMN()))
                for (TPorost *stand : ChildrenOf<TPorost>(sub->PorostMN()))
                    for (TPorostniSkupina *group : ChildrenOf<TPorostniSkupina>(stand->PorostniSkupinaMN()))
                        out << QString::number(odd->ODD()) + sub->DIL() + QLatin1Char(':') +
                                   QString::number(group->FMAJ_DRUHtransf) + QLatin1Char('-') +
                                   group->FMAJ_KODtransf;
            return out;
        };
        QStringList stamped;
        unit->nactiPrvniOddeleni();
        for (;;) {
            TOddeleni *odd = unit->AktualniOddeleni();
            ASSERT_NE(odd, nullptr);
            stamped << stampsOf(odd);
            if (unit->KonecOddeleni())
                break;
            unit->nactiOddeleni();
        }
        const QStringList expected = {"1A:2-M1", "1A:2-M1", "1B:7-N5", "1B:7-N5", "2A:2-M2", "2A:2-M2",
                                      "2B:5-N8", "2B:5-N8", "3A:6-N9", "3A:6-N9", "3B:2-M3", "3B:2-M3"};
        EXPECT_EQ(stamped, expected);
        // Asked for by number, and after the walk went back.
        ASSERT_TRUE(unit->OddeleniDleCisla(QStringLiteral("2")));
        EXPECT_EQ(stampsOf(unit->AktualniOddeleni()), expected.mid(4, 4));
        // A step back from compartment 2 loads compartment 1 again, and the stamps have to be put
        // on that fresh load too.
        unit->nactiPredchazejiciOddeleni();
        EXPECT_EQ(stampsOf(unit->AktualniOddeleni()), expected.mid(0, 4));
        EXPECT_FALSE(unit->AktualniOddeleni()->FchybaVTransformaci);
        EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
    }
}

TEST_F(UnitOwners, ACompartmentCutToOneOwnerIsNeverSaved)
{
    auto unit = gen98::testing::openUnitOn(store);
    ASSERT_TRUE(unit->nactiSE());
    unit->nactiPrvniOddeleni();
    TOddeleni *odd = unit->AktualniOddeleni();
    ASSERT_NE(odd, nullptr);
    // Nobody has the code "nikdo", so the compartment in memory loses its stands. Saved like this,
    // it would wipe them from the store.
    PonechVOddeleniJenMajitele(2, QStringLiteral("nikdo"), *odd);
    EXPECT_FALSE(unit->UlozOddeleni());
    // The store is read through a separate connection, so the check sees what is stored and not
    // what the unit holds in memory.
    auto m = store.open();
    auto all = gen98::testing::readAll(*m);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.front()->DilecMN()->GetCount(), 2);
}

TEST_F(UnitOwners, NoOwnerTableOutsideParadoxSources)
{
    // The unit is given no source at all. The path must be empty, and the set must still exist, as
    // it is used without a null check.
    TLesniCelek unit;
    EXPECT_TRUE(unit.AdresarTabulky_TBSepMaj().isEmpty());
    EXPECT_EQ(unit.TransforDleMajiteleMN()->GetCount(), 0);
}

TEST_F(UnitOwners, MappedTableFillsOwnersWhoseKeyReadsTheSame)
{
    QTemporaryDir dir;
    const QString table = dir.filePath(QStringLiteral("NAVRAT.DBF"));
    // Both rows resemble a listed code without being equal to it. " 13 " differs from 13 by outer
    // blanks, which are ignored; "0012" differs from 12 by its zeros, which are part of the text.
    writeOwnerTable(table, {{{"0012", "1", "Nula dvanáct", "LV 8"}}, {{" 13 ", "1", "Třináctka", "LV 13"}}});
    const QString ini = dir.filePath(QStringLiteral("navrat.ini"));
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The first section names the columns that find the owner, here the code alone. The second
        // pairs table columns with owner properties. CHYBI is not a column of the table, so
        // PARVYM_C gets nothing and keeps its text.
        f.write("[Z_tabulky_do_Majetku_indexy]\r\nMAJ_KOD=MAJ_KOD_C\r\n"
                "[Z_tabulky_do_Majetku_Hodnoty]\r\nMAJ_NAZ=MAJ_NAZ_C\r\nLV=LV_C\r\nCHYBI=PARVYM_C\r\n");
    }
    TLesniCelek unit;
    TmajetkyMN *owners = unit.CiselPluvo()->majetkyMN();
    ASSERT_NE(owners, nullptr);
    Tmajetky *twelve = ownerWith(*owners, "1", "12", {});
    Tmajetky *thirteen = ownerWith(*owners, "1", "13", {});
    thirteen->SetTextValue(Tmajetky::PARVYM_C, QStringLiteral("ponecháno"));
    // The answers to the two file questions, in the order they are asked: the table, then the
    // mapping.
    host.chosenFiles = {table, ini};
    unit.NactiZTabulky_Navrat();
    // "0012" is 12 as a number but another text: nothing is filled.
    EXPECT_TRUE(twelve->FMAJ_NAZ_C.isEmpty());
    EXPECT_EQ(thirteen->FMAJ_NAZ_C, QStringLiteral("Třináctka"));
    EXPECT_EQ(thirteen->TextValue(Tmajetky::LV_C), QStringLiteral("LV 13"));
    EXPECT_EQ(thirteen->TextValue(Tmajetky::PARVYM_C), QStringLiteral("ponecháno"));
    // value gives an empty text for an index outside the list, so without messages this check
    // fails instead of reading out of range.
    EXPECT_EQ(host.messages().value(host.messages().size() - 1), QStringLiteral("Načtení do majetků provedeno."));
}

TEST_F(UnitOwners, MappedTableThatCannotBeOpenedIsNamed)
{
    QTemporaryDir dir;
    const QString table = dir.filePath(QStringLiteral("NENI.DBF"));
    TLesniCelek unit;
    // Just the table is answered. It does not exist, and the call has to end with this single
    // message before it needs a mapping.
    host.chosenFiles = {table};
    unit.NactiZTabulky_Navrat();
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Tabulka \"") + table + QStringLiteral("\"nejde otevřít.")});
}

// ------------------------------------------------------------ one owner's compartments

TEST_F(UnitOwners, OwnerRecordReadsEachListedCompartmentOnce)
{
    auto unit = gen98::testing::openUnitOn(store);
    ASSERT_TRUE(unit->nactiSE());
    TmajetkyMN owners;
    // Four rows, but three compartments' worth of cases: 2 is listed three times, once as a repeat
    // of 2A1, and 7 is not in the store.
    Tmajetky *record = ownerWith(owners, "2", "M2", {{2, "A", "1"}, {2, "B", "1"}, {2, "A", "1"}, {7, "A", "1"}});
    record->FMAJ_NAZ_C = QStringLiteral("Obec Lhota");
    QStringList memo;
    unit->NactiJednohoMajitelePl(record, true, &memo);
    TMajitel *owner = unit->LHC()->MajitelMN()->Majitel();
    ASSERT_NE(owner, nullptr);
    // The designation joins kind and code with an asterisk.
    EXPECT_EQ(test::Designations(*unit->LHC()->MajitelMN()), QStringList{"2*M2"});
    EXPECT_EQ(owner->FMAJ_DRUH, 2);
    EXPECT_EQ(owner->FJmePrijm, QStringLiteral("Obec Lhota"));
    ASSERT_EQ(owner->OddeleniMN()->GetCount(), 1);
    EXPECT_EQ(owner->Oddeleni()->DilecMN()->GetCount(), 2);
    // Four searches, one per listed row, lead to a single load. Compartment 2 is read at its first
    // row and found again for the next two.
    EXPECT_EQ(memo.filter(QStringLiteral("nact ")), QStringList{"nact 2"});
    EXPECT_EQ(memo.filter(QStringLiteral("hleda ")).size(), 4);
    EXPECT_EQ(host.messages(),
              QStringList{QStringLiteral("V NactiJednohoMajitelePl nemohu načíst oddělení \"7\".")});
    // The areas of an owner's plan are printed as measured areas.
    TDilec *sub = ChildAt<TDilec>(owner->Oddeleni()->DilecMN(), 0);
    TPorostniSkupina *group =
        ChildAt<TPorostniSkupina>(ChildAt<TPorost>(sub->PorostMN(), 0)->PorostniSkupinaMN(), 0);
    EXPECT_TRUE(group->FPouzivatPlochuJakoVymeru);

    // A null record is answered with a message, and the owner made before stays as he was.
    std::unique_ptr<Tmajetky> none;
    unit->NactiJednohoMajitelePl(none.get(), false, nullptr);
    EXPECT_EQ(host.messages().last(), QStringLiteral("Pozor nulové majetky"));
    EXPECT_EQ(unit->LHC()->MajitelMN()->GetCount(), 1);
}

TEST_F(UnitOwners, OwnerTableMakesOneOwnerAfterItsFirstRow)
{
    QTemporaryDir dir;
    bde::TableSchema schema;
    // The codes are integers here, unlike the "M1" texts in the store.
    schema.fields = {{QStringLiteral("MAJ_DRUH"), bde::FieldType::Integer},
                     {QStringLiteral("MAJ_KOD"), bde::FieldType::Integer},
                     {QStringLiteral("ODD"), bde::FieldType::String, 4}};
    bde::Table table;
    table.setTableName(dir.filePath(QStringLiteral("SEPMAJ.DB")));
    table.setSchema(schema);
    table.createTable();
    table.open();
    // The second row names another owner, and the third a compartment that is not in the store.
    for (const auto &[kind, code, odd] : {std::tuple{2, 1, "1"}, std::tuple{3, 5, "2"}, std::tuple{2, 1, "9"}}) {
        table.append();
        table.setValue(QStringLiteral("MAJ_DRUH"), kind);
        table.setValue(QStringLiteral("MAJ_KOD"), code);
        table.setValue(QStringLiteral("ODD"), QString::fromLatin1(odd));
        table.post();
    }
    auto unit = gen98::testing::openUnitOn(store);
    ASSERT_TRUE(unit->nactiSE());
    unit->NactiMajitele(table);
    ASSERT_EQ(unit->LHC()->MajitelMN()->GetCount(), 1);
    TMajitel *owner = unit->LHC()->MajitelMN()->Majitel();
    // Kind 2 and code 1 give "200001": the kind, then the code padded to five digits. It is taken
    // from the first row; the row with 3 and 5 makes no owner of its own, but its compartment 2
    // still goes to the first one.
    EXPECT_EQ(test::Designations(*unit->LHC()->MajitelMN()), QStringList{"200001"});
    // The store's stands belong to "M1", "M2": neither row's owner keeps any.
    ASSERT_EQ(owner->OddeleniMN()->GetCount(), 2);
    for (TOddeleni *odd : ChildrenOf<TOddeleni>(owner->OddeleniMN()))
        EXPECT_EQ(odd->DilecMN()->GetCount(), 0) << odd->ODD();
    // The missing compartment 9 is reported and does not undo the two loaded before it.
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Nemohu načíst oddělení \"9\". Po dokončení výpočtu "
                                                          "stiskni tlačítko \"Obnov seznam majitelů\" a zopakuj "
                                                          "výpočet.")});
}

TEST_F(UnitOwners, CadastralAreasByOwnerCountTheirCombinations)
{
    auto unit = gen98::testing::openUnitOn(store);
    ASSERT_TRUE(unit->nactiSE());
    TEntity *groups = unit->KatastryPodleMajitelu();
    ASSERT_NE(groups, nullptr);
    EXPECT_EQ(groups->GetName(), QStringLiteral("KatDleMaj"));
    // A second call returns the same object, so a caller may ask again without getting another
    // tree.
    EXPECT_EQ(unit->KatastryPodleMajitelu(), groups);
    QStringList codes;
    for (TElement *e : groups->Children())
        codes << e->GetName();
    codes.sort();
    // Elements without an owner are gathered under "___".
    EXPECT_EQ(codes, (QStringList{"M1", "M2", "M3", "___"}));
    QStringList tree;
    for (TElement *c : groups->Children())
        for (TElement *k : dynamic_cast<TEntity *>(c)->Children())
            for (TElement *a : dynamic_cast<TEntity *>(k)->Children())
                tree << c->GetName() + "/" + k->GetName() + "/" + a->GetName();
    // Stands read area 0 (none of their own), their groups 600001; the
    // compartments and the sets have no owner.
    EXPECT_EQ(tree, (QStringList{"___/___/___", "M1/2/___", "M1/2/600001", "M1/2/0", "M2/2/___", "M2/2/600001",
                                 "M2/2/0", "M3/2/___", "M3/2/600001", "M3/2/0"}));
    // The tree has ten branches, yet this count is 3, so it must not be read as the number of
    // leaves.
    EXPECT_EQ(unit->PocetRadkuVMajFstProOsnovy(), 3);
    // Nothing of the compartments walked is kept.
    EXPECT_EQ(unit->AktualniOddeleni(), nullptr);
}
