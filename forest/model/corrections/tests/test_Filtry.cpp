// The subset filters: each with "*", with an empty selection and with a
// selection that keeps half of the elements of its level; the removal of
// neighbours, the clearing of the other areal rows, refused selections,
// and that a filtered compartment is marked so that nobody saves it.

#include "forest/model/corrections/tests/MaleOddeleni.h"

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_RadkyPorostu.h"

#include <gtest/gtest.h>

#include <functional>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Builds a small compartment of four stands, marks alternate elements of one level, runs a filter
// by name through MaleOddeleni::spust and checks the result by counts and snapshots. A table of
// cases drives the main test, where plosne, porosty and skupiny turn a setter into a closure that
// marks a Ctyri at the right level. Filters drop elements from the compartment they run on, so
// each selection there starts from a new Ctyri. Counts walk the hierarchy as it stands after the
// run, not the vectors filled at the start, which may still point to dropped elements.
enum class Uroven { plosne, porosty, skupiny };

TEtaz *EtazeSkupinyProTest(TPorostniSkupina &g)
{
    // front() needs a group that has at least one storey; Ctyri gives each of its groups exactly
    // one.
    return ChildrenOf<TEtaz>(g.ExistujiciEtazMN()).front();
}

QString normalizedForTest(const QString &text)
{
    return text.toUpper().remove(QLatin1Char(' '));
}

// Four stands (A1, A2, B1, B2), each with two stand groups ("1a", "2b") of
// one storey with one species, and one non-stocked row. The first element
// of each pair (stand A1 and B1; group "1a"; its storey and species) is the
// one a "half" selection keeps.
struct Ctyri {
    MaleOddeleni m;
    // The indices are tied together: groups[2*i] and groups[2*i+1] belong to stands[i], and so
    // does bare[i]. The marking helpers and the tests that pick elements by number rely on this
    // order.
    std::vector<TPorost *> stands;
    std::vector<TPorostniSkupina *> groups;
    std::vector<TBezlesi *> bare;
    Ctyri()
    {
        for (const char *dil : {"A", "B"})
            for (const char *por : {"1", "2"}) {
                TPorost *stand = m.porost(dil, por);
                stands.push_back(stand);
                for (const char *psk : {"1a", "2b"}) {
                    TPorostniSkupina *group = m.skupina(*stand, psk, 1.0);
                    groups.push_back(group);
                    TEtaz *storey = m.etaz(*group, "1", 60, 1.0);
                    m.drevina(*storey, "SM", 100);
                }
                stand->BezlesiMN()->SetNovyPrvek(QStringLiteral("1"));
                bare.push_back(ChildrenOf<TBezlesi>(stand->ExistujiciBezlesiMN()).front());
            }
    }
    // Recounts the live hierarchy at one level. A new Ctyri gives 4 for porosty, 8 for skupiny and
    // 12 for plosne (8 groups and 4 non-stocked rows).
    int pocet(Uroven level) const
    {
        int n = 0;
        for (TDilec *dil : ChildrenOf<TDilec>(m.odd->ExistujiciDilecMN()))
            for (TPorost *por : ChildrenOf<TPorost>(dil->ExistujiciPorostMN())) {
                if (level == Uroven::porosty) {
                    ++n;
                    continue;
                }
                n += int(ChildrenOf<TPorostniSkupina>(por->ExistujiciPorostniSkupinaMN()).size());
                if (level == Uroven::plosne)
                    n += int(ChildrenOf<TBezlesi>(por->ExistujiciBezlesiMN()).size());
            }
        return n;
    }
    // Non-stocked rows have no level of their own in Uroven, so they are counted apart; a new
    // Ctyri has 4.
    int pocetBezlesi() const
    {
        int n = 0;
        for (TDilec *dil : ChildrenOf<TDilec>(m.odd->ExistujiciDilecMN()))
            for (TPorost *por : ChildrenOf<TPorost>(dil->ExistujiciPorostMN()))
                n += int(ChildrenOf<TBezlesi>(por->ExistujiciBezlesiMN()).size());
        return n;
    }
};

using Oznac = std::function<void(Ctyri &)>;

// Marks the first of each pair of the level with `a`, the other with `b`.
Oznac plosne(const std::function<void(TLesniPlosnyPrvek &, bool)> &set)
{
    // The setter is captured by value, because the closure is stored in a case and called after
    // this function has returned.
    return [set](Ctyri &c) {
        // Groups and non-stocked rows are numbered separately, each from zero, so the mark falls
        // on 4 of 8 groups and 2 of 4 rows: 6 of 12 areal elements.
        for (size_t i = 0; i < c.groups.size(); ++i)
            set(*c.groups[i], i % 2 == 0);
        for (size_t i = 0; i < c.bare.size(); ++i)
            set(*c.bare[i], i % 2 == 0);
    };
}
Oznac porosty(const std::function<void(TPorost &, bool)> &set)
{
    return [set](Ctyri &c) {
        // Even indices are A1 and B1. Dropping the other two stands also takes their non-stocked
        // rows, which leaves 2 of 4.
        for (size_t i = 0; i < c.stands.size(); ++i)
            set(*c.stands[i], i % 2 == 0);
    };
}
Oznac skupiny(const std::function<void(TPorostniSkupina &, bool)> &set)
{
    return [set](Ctyri &c) {
        // Non-stocked rows get no mark here; whether they survive depends on the filter and is
        // stated by Case::clears.
        for (size_t i = 0; i < c.groups.size(); ++i)
            set(*c.groups[i], i % 2 == 0);
    };
}

TEST(Filtry, StarEmptyAndHalfSelections)
{
    struct Case {
        const char *filter;
        Uroven level;
        Oznac mark;
        QString half;
        bool starKeepsAll;  // "*" selects everything (false: "*" is no wildcard here)
        bool emptyKeepsAll; // an empty selection changes nothing
        bool clears;        // the other areal rows go as well
    };
    // Selections such as " 5 " and " 101" carry stray spaces on purpose, since they must still
    // match. The status filter is the one case with emptyKeepsAll false, so an empty selection is
    // not run for it.
    const Case cases[] = {
        {"smazJineKAT_PAR_KOD", Uroven::plosne, plosne([](TLesniPlosnyPrvek &e, bool a) { e.FPOT_VLAST = a ? 5 : 6; }),
         QStringLiteral(" 5 "), true, true, false},
        {"smazDleMAJ_KOD", Uroven::porosty, porosty([](TPorost &p, bool a) { p.FMAJ_KOD = a ? "101" : "202"; }),
         QStringLiteral(" 101"), true, true, false},
        {"smazDleMaj_Druh", Uroven::porosty, porosty([](TPorost &p, bool a) { p.FMAJ_DRUH = a ? 3 : 4; }),
         QStringLiteral("3"), true, true, false},
        {"smazJineZVL_STATUTbezPrekryvu", Uroven::porosty,
         porosty([](TPorost &p, bool a) {
             // The status row has to exist before its code can be set; the new row is then found
             // as the last one of the stand's list.
             p.ZvlStMn()->SetNovyPrvek(a ? QStringLiteral("7") : QStringLiteral("8"));
             ChildrenOf<TZvlSt>(p.ExistujiciZvlStMn()).back()->FZVL_STATUT = a ? "7" : "8";
         }),
         QStringLiteral("7"), true, false, false},
        {"smazJineUzivatel", Uroven::skupiny, skupiny([](TPorostniSkupina &g, bool a) { g.FUzivatel = a ? 7 : 8; }),
         QStringLiteral("7"), true, true, false},
        {"SmazPodleCil_HS", Uroven::skupiny, skupiny([](TPorostniSkupina &g, bool a) { g.FCIL_HS = a ? 451 : 431; }),
         QStringLiteral("451"), true, true, true},
        {"SmazPodleHS", Uroven::skupiny,
         skupiny([](TPorostniSkupina &g, bool a) { EtazeSkupinyProTest(g)->FHS = a ? "451" : "431"; }),
         QStringLiteral("451"), true, true, true},
        {"SmazPodleDruhehoZnakuVPsk", Uroven::skupiny, skupiny([](TPorostniSkupina &, bool) {}), QStringLiteral("a"),
         true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filter);
        struct Selection {
            QString text;
            // Zero only means "not all": the number expected for a half selection is worked out
            // below as all / 2.
            int kept; // -1: all
        };
        std::vector<Selection> selections = {{c.half, 0}};
        if (c.starKeepsAll)
            selections.push_back({QStringLiteral("*"), -1});
        if (c.emptyKeepsAll)
            selections.push_back({QString(), -1});
        for (const Selection &s : selections) {
            SCOPED_TRACE("selection \"" + s.text.toStdString() + "\"");
            Ctyri f;
            c.mark(f);
            // Both the count and the snapshot are taken after marking, so that the marks
            // themselves do not show up as changes made by the filter.
            const int all = f.pocet(c.level);
            const Snimek before = Vyfot(*f.m.odd);
            const VysledekOperace r = f.m.spust(QString::fromLatin1(c.filter), {s.text});
            ASSERT_TRUE(r.uspech) << r.chyba.toStdString();
            if (s.kept < 0) {
                EXPECT_EQ(Rozdil(before, Vyfot(*f.m.odd)), QStringList());
                // A run that dropped nothing must not mark the compartment as filtered, even
                // though a filter was run on it.
                EXPECT_FALSE(r.filtrovano);
                continue;
            }
            EXPECT_TRUE(r.filtrovano);
            // Half stays at each level: 6 of 12 areal elements, 2 of 4 stands or 4 of 8 groups.
            EXPECT_EQ(f.pocet(c.level), all / 2);
            // Filters that clear the other rows leave 0. Otherwise a group filter does not touch
            // the 4 rows, while the areal and stand filters lose the 2 that are unmarked or lie in
            // dropped stands.
            EXPECT_EQ(f.pocetBezlesi(), c.clears ? 0 : c.level == Uroven::skupiny ? 4 : 2);
        }
    }
}

TEST(Filtry, TheSameFilterUnderTwoNamesAndNeighboursDroppedTogether)
{
    QList<int> counts;
    for (const char *filter : {"smazJineKU_KODy", "smazJineKatastry"}) {
        Ctyri f;
        // Neighbours in one set: both groups of the first stand go.
        for (size_t i = 0; i < f.groups.size(); ++i)
            f.groups[i]->FKU_KOD1 = i < 2 ? 100 : 200;
        for (TBezlesi *row : f.bare)
            row->FKU_KOD1 = 200;
        ASSERT_TRUE(f.m.spust(QString::fromLatin1(filter), {QStringLiteral("200")}).uspech);
        // Two adjacent elements have to go in one pass; a walk that steps on after removing the
        // first would skip the second and leave it here.
        EXPECT_EQ(ChildrenOf<TPorostniSkupina>(f.stands[0]->ExistujiciPorostniSkupinaMN()).size(), 0u);
        counts << f.pocet(Uroven::plosne);
    }
    // Each name starts with 12 areal elements and loses the 2 groups with code 100, so both must
    // end at 10.
    EXPECT_EQ(counts, (QList<int>{10, 10}));
}

TEST(Filtry, AreaLimitOfZeroAreaRows)
{
    Ctyri f;
    // The two areas lie on either side of the limit: 0.00001 is still kept and 0.000009 is
    // dropped, so 4 of 8 groups stay. The rows with 1.0 are well above it.
    for (size_t i = 0; i < f.groups.size(); ++i)
        f.groups[i]->FVymera = i % 2 == 0 ? 0.00001 : 0.000009;
    for (TBezlesi *row : f.bare)
        row->FVymera = 1.0;
    ASSERT_TRUE(f.m.spust(QStringLiteral("SmazPskBzlJpOstSNulovouVymerou")).uspech);
    EXPECT_EQ(f.pocet(Uroven::skupiny), 4);
    EXPECT_EQ(f.pocetBezlesi(), 4);
}

TEST(Filtry, DistrictSelectionIsNormalisedOnBothSides)
{
    Ctyri f;
    for (size_t i = 0; i < f.stands.size(); ++i) {
        f.stands[i]->SetORG_UROVEN2(QStringLiteral("5"));
        f.stands[i]->SetORG_UROVEN3(i % 2 == 0 ? QStringLiteral("1") : QStringLiteral("2"));
    }
    // Checks the fixture first: unless the stand's own designation reduces to "5_1", the count
    // after the filter would prove nothing.
    ASSERT_EQ(normalizedForTest(f.stands[0]->Revir_usek()), QStringLiteral("5_1"));
    // The spaces inside the selection must not matter: " 5_ 1" matches the stands with "5" and
    // "1", which are A1 and B1.
    ASSERT_TRUE(f.m.spust(QStringLiteral("smazJineRevir_usek"), {QStringLiteral(" 5_ 1")}).uspech);
    EXPECT_EQ(f.pocet(Uroven::porosty), 2);
}

TEST(Filtry, ConiferOrBroadleafSelectionFreesEmptiedStoreysAndGroups)
{
    Ctyri f;
    // The second group of each stand holds beech only.
    for (size_t i = 1; i < f.groups.size(); i += 2)
        ChildrenOf<TDrevina>(EtazeSkupinyProTest(*f.groups[i])->ExistujiciDrevinaMN()).front()->SetDR_ZKR(
            QStringLiteral("BK"));
    // Selection "3" keeps the spruce and drops the beech. A group whose only storey loses its only
    // species must vanish too, so 4 of 8 groups are left.
    ASSERT_TRUE(f.m.spust(QStringLiteral("VyberJenJehicnanyNeboJenListnace"), {QStringLiteral("3")}).uspech);
    EXPECT_EQ(f.pocet(Uroven::skupiny), 4);
    EXPECT_EQ(f.pocetBezlesi(), 0);
}

TEST(Filtry, ARefusedSelectionLeavesTheCompartmentAsItWas)
{
    Ctyri f;
    // One snapshot serves both filters, as the compartment is not rebuilt between them; a change
    // made by either would show in the comparison at the end.
    const Snimek before = Vyfot(*f.m.odd);
    for (const char *filter : {"smazJineUzivatel", "smazJineKAT_PAR_KOD"}) {
        // "12x" must be refused as a whole and not read as 12.
        const VysledekOperace r = f.m.spust(QString::fromLatin1(filter), {QStringLiteral("12x")});
        EXPECT_FALSE(r.uspech) << filter;
        EXPECT_TRUE(r.chyba.contains(QStringLiteral("není celé číslo"))) << r.chyba.toStdString();
    }
    EXPECT_EQ(Rozdil(before, Vyfot(*f.m.odd)), QStringList());
}

TEST(Filtry, InductiveSelectionKeepsGroupsWithoutStoreys)
{
    Ctyri f;
    // Status 6 restricts the transport of the first stand: "I".
    f.stands[0]->ZvlStMn()->SetNovyPrvek(QStringLiteral("6"));
    ChildrenOf<TZvlSt>(f.stands[0]->ExistujiciZvlStMn()).back()->FZVL_STATUT = QStringLiteral("6");
    // This group in A2 has no storey, hence nothing to be judged by, and it must stay while its
    // two neighbours go.
    TPorostniSkupina *empty = f.m.skupina(*f.stands[1], "3c", 1.0);
    ASSERT_TRUE(f.m.spust(QStringLiteral("smazvybIndDedukt"), {QStringLiteral("induktivní")}).uspech);
    EXPECT_EQ(ChildrenOf<TPorostniSkupina>(f.stands[0]->ExistujiciPorostniSkupinaMN()).size(), 2u);
    EXPECT_EQ(ChildrenOf<TPorostniSkupina>(f.stands[1]->ExistujiciPorostniSkupinaMN()), std::vector{empty});
    // Two groups of A1 and the one without storeys remain; B1 and B2 lose theirs.
    EXPECT_EQ(f.pocet(Uroven::skupiny), 3);
    EXPECT_EQ(f.pocetBezlesi(), 0);
}

} // namespace
