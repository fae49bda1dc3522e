// The filters by protected area and zone, by a query of stands and by the
// owners' total areas: each with "*", an empty selection and a selection
// keeping half; the query written through the table engine and read back
// by a second reader; the owners' totals built over two compartments.

#include "forest/model/corrections/tests/MaleOddeleni.h"

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/port/bde/Database.h"
#include "platform/port/bde/Table.h"
#include "platform/port/bde/paradox/tests/PxlibReader.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <array>

#include <functional>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Two stands (A1, B1), each with two stand groups ("1a", "2b") of one storey
// and one non-stocked row numbered 1: six areal elements, the first group
// and the non-stocked row of stand A1 and the first group of B1 marked "a".
struct SestPlosnych {
    MaleOddeleni m;
    std::vector<TPorost *> stands;
    std::vector<TLesniPlosnyPrvek *> areal; // A1/1, A1/2, A1 bzl, B1/1, B1/2, B1 bzl
    SestPlosnych()
    {
        // The order of filling fixes the indices 0 to 2 for stand A1 and 3 to 5 for B1, with the
        // non-stocked row last in each. jeA, oznacene and the expected index lists depend on it.
        for (const char *dil : {"A", "B"}) {
            TPorost *stand = m.porost(dil, "1");
            stands.push_back(stand);
            for (const char *psk : {"1a", "2b"}) {
                TPorostniSkupina *group = m.skupina(*stand, psk, 1.0);
                m.drevina(*m.etaz(*group, "1", 60, 1.0), "SM", 100);
                areal.push_back(group);
            }
            stand->BezlesiMN()->SetNovyPrvek(QStringLiteral("1"));
            TBezlesi *bare = ChildrenOf<TBezlesi>(stand->ExistujiciBezlesiMN()).front();
            // The number is set explicitly because the query test addresses this row by
            // designation "1".
            bare->FBZL = 1;
            areal.push_back(bare);
        }
    }
    // The marks cut across both stands and both kinds of element, so a filter that dropped by
    // stand or by kind instead of by value could not pass.
    static bool jeA(size_t i) { return i == 0 || i == 2 || i == 3; }
    void oznac(const std::function<void(TLesniPlosnyPrvek &, bool)> &set)
    {
        for (size_t i = 0; i < areal.size(); ++i)
            set(*areal[i], jeA(i));
    }
    // Collects what is left, groups before non-stocked rows in each stand. That is the order of
    // areal, so the result can be compared directly with a list picked from it. It goes through
    // the stored stand pointers and therefore needs the stands themselves to exist.
    std::vector<TLesniPlosnyPrvek *> zbyle() const
    {
        std::vector<TLesniPlosnyPrvek *> out;
        for (TPorost *stand : stands) {
            for (auto *g : ChildrenOf<TLesniPlosnyPrvek>(stand->ExistujiciPorostniSkupinaMN()))
                out.push_back(g);
            for (auto *b : ChildrenOf<TLesniPlosnyPrvek>(stand->ExistujiciBezlesiMN()))
                out.push_back(b);
        }
        return out;
    }
    // Must name the same indices as jeA, in ascending order.
    std::vector<TLesniPlosnyPrvek *> oznacene() const { return {areal[0], areal[2], areal[3]}; }
};

TEST(FiltryOchrany, StarEmptyAndHalfSelections)
{
    using Mark = std::function<void(TLesniPlosnyPrvek &, bool)>;
    struct Case {
        const char *filter;
        Mark mark;
        // The first argument picks the kind of protected area or zone, the second the code within
        // it.
        QStringList half;
        // The second argument names a code that only the unmarked elements have, or none has. If
        // "*" or the empty text in the first were not honoured, elements would be dropped.
        QStringList star, empty; // selections that change nothing
    };
    // The kind is matched without regard to letter case or outer spaces (" chko", "np"), and "1 2"
    // matches code 12. In the second case "*" stands for the code: it keeps elements with any PR
    // code, here 5, and drops those with 0, whereas "*" as the kind keeps everything.
    const Case cases[] = {
        {"smazJinouOchrPrir", [](TLesniPlosnyPrvek &e, bool a) { e.FCHKO_KOD = a ? 12 : 13; },
         {QStringLiteral(" chko"), QStringLiteral("1 2")},
         {QStringLiteral("*"), QStringLiteral("13")},
         {QString(), QStringLiteral("13")}},
        {"smazJinouOchrPrir", [](TLesniPlosnyPrvek &e, bool a) { e.FPR_KOD = a ? 5 : 0; },
         {QStringLiteral("PR"), QStringLiteral("*")},
         {QStringLiteral(" * "), QStringLiteral("1")},
         {QStringLiteral("  "), QStringLiteral("1")}},
        {"smazJinouZonu1", [](TLesniPlosnyPrvek &e, bool a) { e.FCHKO_Z_KOD = a ? 2 : 3; },
         {QStringLiteral("CHKO"), QStringLiteral(" 2")},
         {QStringLiteral("*"), QStringLiteral("3")},
         {QString(), QStringLiteral("3")}},
        {"smazJinouZonu2020", [](TLesniPlosnyPrvek &e, bool a) { e.FNP_Z_KOD_2020 = a ? "B" : "C"; },
         {QStringLiteral("np"), QStringLiteral("B")},
         {QStringLiteral("*"), QStringLiteral("C")},
         {QString(), QStringLiteral("C")}},
    };
    for (const Case &c : cases) {
        // The first filter appears twice in the table, so the arguments are added to tell the two
        // cases apart.
        SCOPED_TRACE(c.filter + (" " + c.half.join(';').toStdString()));
        for (const QStringList &nothing : {c.star, c.empty}) {
            // Each run gets its own compartment, marked before the snapshot, so that only the
            // filter's own changes can show.
            SestPlosnych f;
            f.oznac(c.mark);
            const Snimek before = Vyfot(*f.m.odd);
            const VysledekOperace r = f.m.spust(QString::fromLatin1(c.filter), nothing);
            ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
            EXPECT_FALSE(r.filtrovano);
            EXPECT_EQ(Rozdil(before, Vyfot(*f.m.odd)), QStringList());
        }
        SestPlosnych f;
        f.oznac(c.mark);
        const Snimek before = Vyfot(*f.m.odd);
        const VysledekOperace r = f.m.spust(QString::fromLatin1(c.filter), c.half);
        ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
        EXPECT_TRUE(r.filtrovano);
        // Compares addresses, not just a count, so exactly the marked elements must remain and in
        // their old order.
        EXPECT_EQ(f.zbyle(), f.oznacene());
        // Three elements are gone, so this comparison has to pass over them; it checks that the
        // filter left the survivors' values alone.
        EXPECT_EQ(RozdilKromeVyrazenych(before, Vyfot(*f.m.odd)), QStringList());
    }
}

TEST(FiltryOchrany, MilitaryAreaReportLeavesOutStatusesAndTwoProtectedAreas)
{
    struct Case {
        const char *what;
        std::function<void(SestPlosnych &)> mark;
        // Indices into areal, in ascending order to match what zbyle returns.
        std::vector<size_t> kept;
    };
    // Adds a status row to a stand and sets its code. The cases below hold this lambda by
    // reference, which works because both live until the end of the test.
    auto status = [](TPorost &stand, const char *code) {
        stand.ZvlStMn()->SetNovyPrvek(QString::fromLatin1(code));
        ChildrenOf<TZvlSt>(stand.ExistujiciZvlStMn()).back()->FZVL_STATUT = QString::fromLatin1(code);
    };
    // In the second case elements 1, 4 and 5 carry the codes that are left out, while 0 and 3
    // carry the next higher ones, 65 and 1896, and must stay; 2 has no mark. In the third, status
    // 21 on B1 removes elements 3 to 5 and status 23 on A1 removes nothing.
    const Case cases[] = {
        {"nothing marked", [](SestPlosnych &) {}, {0, 1, 2, 3, 4, 5}},
        {"half in CHKO 64 or PR 1895",
         [](SestPlosnych &f) {
             f.areal[1]->FCHKO_KOD = 64;
             f.areal[4]->FPR_KOD = 1895;
             f.areal[5]->FCHKO_KOD = 64;
             f.areal[0]->FCHKO_KOD = 65;
             f.areal[3]->FPR_KOD = 1896;
         },
         {0, 2, 3}},
        {"status 21 drops the whole stand, 23 does not",
         [&status](SestPlosnych &f) {
             status(*f.stands[0], "23");
             status(*f.stands[1], "21");
         },
         {0, 1, 2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SestPlosnych f;
        c.mark(f);
        const VysledekOperace r = f.m.spust(QStringLiteral("SmazProBrovesk"));
        ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
        std::vector<TLesniPlosnyPrvek *> kept;
        for (size_t i : c.kept)
            kept.push_back(f.areal[i]);
        EXPECT_EQ(f.zbyle(), kept);
    }
}

// A query of stands as a Paradox table written through the table engine.
QString zapisDotaz(const QTemporaryDir &dir, const std::vector<std::array<const char *, 6>> &rows)
{
    // The table object is declared after the database and so is destroyed before it; both are gone
    // by the time the caller opens the file.
    bde::Database db(dir.path());
    bde::TableSchema schema;
    // The first three columns designate an element, the last three give its old designation. The
    // order must match the columns of the row arrays, which are filled in by index.
    for (const char *name : {"DILEC", "POROST", "SKUPINA", "NODDELENI", "NDILEC", "NPOROST"})
        schema.fields.push_back(bde::FieldDef{QString::fromLatin1(name), bde::FieldType::String, 6});
    db.createTable(QStringLiteral("DOTAZ"), schema);
    bde::Table t(&db);
    t.setTableName(QStringLiteral("DOTAZ"));
    t.open();
    // With no rows the table is still created, which is how the test gets an empty query.
    for (const auto &row : rows) {
        t.insert();
        for (int i = 0; i < 6; ++i)
            t.setValue(schema.fields[size_t(i)].name, QString::fromLatin1(row[size_t(i)]));
        t.post();
    }
    // The file lies in the caller's temporary directory, which is deleted with its QTemporaryDir,
    // so that object must outlive each use of the path.
    return dir.filePath(QStringLiteral("DOTAZ.DB"));
}

TEST(FiltryOchrany, QueryKeepsItsRowsAndGivesGroupsTheirOldDesignation)
{
    QTemporaryDir dir;
    const QString path = zapisDotaz(dir, {{"A", "1", "1a", "7", "a", "2"},
                                          {"A", "1", "1 a", "8", "b", "3"}, // the last row wins
                                          {" A", "1 ", "1", "", "", ""}, // the non-stocked row 1
                                          {"B", "1", "1a", "9", "c", "4"},
                                          {"B", "2", "2b", "9", "c", "5"}, // no such stand
                                          {"b", "1", "2b", "9", "c", "6"}}); // letter case counts
    // The second reader confirms that all six rows reached the file, the repeated designation
    // included, before the filter is judged by them. Column 3 is NODDELENI.
    const auto read = bde::paradox::testing::readWithPxlib(path);
    ASSERT_EQ(read.rows.size(), 6u);
    EXPECT_EQ(read.rows[1].at(3).toString(), QStringLiteral("8"));

    SestPlosnych f;
    const VysledekOperace r = f.m.spust(QStringLiteral("smazCoNejsouVQuery"), {path});
    ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
    EXPECT_TRUE(r.filtrovano);
    // A1/2b and the non-stocked row of B1 have no row in the query, and "b" does not match stand
    // part "B", so elements 1, 4 and 5 go and 0, 2 and 3 stay.
    EXPECT_EQ(f.zbyle(), f.oznacene());
    // The old designation joins the last three columns: "8", "b" and "3" from the second row for
    // the group, not "7a2" from the first.
    EXPECT_EQ(static_cast<TPorostniSkupina *>(f.areal[0])->FStareOzn, QStringLiteral("8b3"));
    EXPECT_EQ(static_cast<TPorostniSkupina *>(f.areal[3])->FStareOzn, QStringLiteral("9c4"));

    // An empty query keeps nothing; a missing one is refused before
    // anything is dropped.
    QTemporaryDir emptyDir;
    SestPlosnych g;
    ASSERT_TRUE(g.m.spust(QStringLiteral("smazCoNejsouVQuery"), {zapisDotaz(emptyDir, {})}).uspech);
    EXPECT_TRUE(g.zbyle().empty());
    SestPlosnych h;
    const Snimek before = Vyfot(*h.m.odd);
    // A missing table is reported by an exception, not by a result with uspech false as a refused
    // selection is.
    EXPECT_THROW(h.m.spust(QStringLiteral("smazCoNejsouVQuery"), {dir.filePath(QStringLiteral("NENI.DB"))}),
                 EPluvoError);
    EXPECT_EQ(Rozdil(before, Vyfot(*h.m.odd)), QStringList());
}

// The owner-area pair: totals built over two compartments with one
// argument, then the stands of owners above or below 3 ha.
TEST(FiltryOchrany, OwnersTotalsOverTwoCompartments)
{
    const OperaceOddeleni *fill = NajdiOperaci(QStringLiteral("DoplnPlochyMajitelu"));
    ASSERT_NE(fill, nullptr);
    EXPECT_FALSE(fill->filtr);
    // Opened once, outside the loop, so that the totals of the first compartment are still there
    // when the second is added. Owner 303 has land in neither and must come through unchanged.
    OtevreneArgumenty args(*fill, {QStringLiteral("303=0.5")});
    double areas[2][2] = {};
    for (int compartment = 0; compartment < 2; ++compartment) {
        SestPlosnych f;
        // The leading space must not make a separate owner: the total is expected under "101".
        f.stands[0]->FMAJ_KOD = QStringLiteral(" 101");
        f.stands[1]->FMAJ_KOD = QStringLiteral("202");
        areas[compartment][0] = f.stands[0]->PlochaPUPFL();
        areas[compartment][1] = f.stands[1]->PlochaPUPFL();
        const Snimek before = Vyfot(*f.m.odd);
        const VysledekOperace r = SpustOperaci(*f.m.odd, *fill, args.argumenty());
        ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
        EXPECT_FALSE(r.filtrovano);
        // The operation only reads the compartment; its result goes into the arguments.
        EXPECT_EQ(Rozdil(before, Vyfot(*f.m.odd)), QStringList());
        EXPECT_EQ(r.protokol.size(), 1);
    }
    // Guards against a hollow pass: with zero areas the sums below would say nothing about adding.
    ASSERT_GT(areas[0][0], 0.0);
    // Each owner's area is summed over both compartments and written with up to 12 significant
    // digits. The entries come out as 101, 202, 303 although 303 was there first.
    EXPECT_EQ(args.argumenty().kody(0),
              (QStringList{QStringLiteral("101=%1").arg(areas[0][0] + areas[1][0], 0, 'g', 12),
                           QStringLiteral("202=%1").arg(areas[0][1] + areas[1][1], 0, 'g', 12),
                           QStringLiteral("303=0.5")}));
}

TEST(FiltryOchrany, OwnersAboveOrBelowThreeHectares)
{
    struct Case {
        const char *selection;
        // One argument with entries parted by commas; an entry without "=" is an owner whose area
        // is not known.
        const char *owners; // areas of owner 101 (stand A1) and 202 (stand B1)
        bool keepsA, keepsB;
    };
    // The limit has a small tolerance: 3.0002 counts as above 3 ha, but 3.0001 still counts as
    // below.
    const Case cases[] = {
        {"Nad3ha", "101=3.0002,202=3.0001", true, false},
        {"Pod3ha", "101=3.0002,202=3.0001", false, true},
        {"Nad3ha", "101,202=2", true, false}, // an unknown area keeps the stand
        {"Pod3ha", "101,202=2", false, true}, // and drops it below
        {"*", "101=1,202=5", true, true},
        {"", "101=1,202=5", true, true},
        {"nad3ha", "101=1,202=5", true, true}, // no such selection
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.selection) + " " + c.owners);
        SestPlosnych f;
        f.stands[0]->FMAJ_KOD = QStringLiteral("101");
        f.stands[1]->FMAJ_KOD = QStringLiteral("202");
        const VysledekOperace r = f.m.spust(QStringLiteral("smazDlePlochyMajitelu"),
                                            {QString::fromLatin1(c.selection), QString::fromLatin1(c.owners)});
        ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
        std::vector<TPorost *> kept;
        if (c.keepsA)
            kept.push_back(f.stands[0]);
        if (c.keepsB)
            kept.push_back(f.stands[1]);
        // Read from the hierarchy and not through f.stands, since a dropped stand's pointer must
        // not be followed. The comparison needs only the addresses.
        std::vector<TPorost *> left;
        for (TDilec *dil : ChildrenOf<TDilec>(f.m.odd->ExistujiciDilecMN()))
            for (TPorost *p : ChildrenOf<TPorost>(dil->ExistujiciPorostMN()))
                left.push_back(p);
        EXPECT_EQ(left, kept);
    }
    // An owner without a row is named and the stand kept.
    SestPlosnych f;
    f.stands[0]->FMAJ_KOD = QStringLiteral("101");
    f.stands[1]->FMAJ_KOD = QStringLiteral("999");
    // Owner 101 has 1 ha, which is below the limit, while 999 is not in the list at all; just the
    // second may produce the message.
    const VysledekOperace r =
        f.m.spust(QStringLiteral("smazDlePlochyMajitelu"), {QStringLiteral("Nad3ha"), QStringLiteral("101=1")});
    ASSERT_TRUE(r.uspech);
    EXPECT_EQ(r.protokol.filter(QStringLiteral(" nenalezen majitel")),
              QStringList{f.stands[1]->CeleOznaceni() + QStringLiteral(" nenalezen majitel")});
    // The last stand part is B, whatever became of A, and it must still hold its one stand.
    EXPECT_EQ(ChildrenOf<TPorost>(ChildrenOf<TDilec>(f.m.odd->ExistujiciDilecMN()).back()->ExistujiciPorostMN()).size(),
              1u);
}

} // namespace
