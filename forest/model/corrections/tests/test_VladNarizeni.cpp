// The share of reinforcing species by the government regulation on the
// regulation's own examples, and the three report filters built on it:
// which stand groups and storeys each keeps, and that a kept element keeps
// its values.

#include "forest/model/corrections/tests/MaleOddeleni.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/model/computations/MzdVladNariz.h"
#include "forest/model/corrections/ProchazeniOddeleni.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_RadkyPorostu.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::test;

namespace {

struct DrevinaVN {
    const char *code;
    int share;
};

TEST(VladNarizeni, BasicPercentageAndCountingSpeciesByFamily)
{
    const std::pair<int, int> basic[] = {{1, -1}, {13, 15}, {19, 15}, {21, 30}, {51, 30}, {23, 25},
                                         {57, 25}, {25, 20}, {59, 20}, {29, 70}, {35, 70}, {39, 10},
                                         {77, 10}, {79, 5},   {2, 0},   {3, 0},   {11, 0},  {99, 0}};
    for (auto [family, percent] : basic)
        EXPECT_EQ(BasicMzdOfFamily(family), percent) << "family " << family;

    struct Case {
        int family;
        const char *code;
        bool counts;
    };
    const Case cases[] = {
        {1, "KOS", true},  {1, "SM", false},  {2, "JV", true},   {2, "DB", false}, {3, "JR", true},
        {3, "BK", false},  {45, "bk", true},  {45, " D B", true}, {45, "OL", false}, {71, "JR", true},
        {75, "KL", true},  {77, "JD", true},  {73, "JV", false}, {79, "BK", false}, {11, "BK", false},
        {59, "OS", true},  {29, "BK", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CountsAsRegulationMzd(c.family, QString::fromLatin1(c.code)), c.counts)
            << c.family << " " << c.code;
}

TEST(VladNarizeni, StoreyPercentagesOnTheRegulationExamples)
{
    struct Case {
        const char *hs;
        std::vector<DrevinaVN> species;
        int basic; // -1: the storey's MZD by management set
        int percent;
    };
    const Case cases[] = {
        // The leading BK above 25 + 10 counts as 35.
        {"451", {{"SM", 40}, {"BK", 60}}, 25, 10},
        // Two codes share the largest share: neither is capped.
        {"451", {{"BK", 40}, {"DB", 40}, {"SM", 20}}, 25, 55},
        // Not the largest share: counted whole.
        {"451", {{"BK", 30}, {"SM", 70}}, 25, 5},
        // The largest share but not above the cap.
        {"452", {{"BK", 35}, {"SM", 30}, {"MD", 35}}, 25, 10},
        {"111", {{"BK", 100}}, 0, 0},
        {"011", {{"BK", 50}, {"SM", 50}}, -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hs);
        MaleOddeleni m;
        TEtaz *storey = m.etaz(*m.skupina(*m.porost("A", "1"), "1", 1.0), "1", 10, 1.0);
        storey->FHS = QString::fromLatin1(c.hs);
        for (const DrevinaVN &d : c.species)
            m.drevina(*storey, d.code, d.share);
        const int basic = c.basic < 0 ? storey->MZDDleHS() : c.basic;
        EXPECT_EQ(storey->ZakladniMZDDleCilHS(), basic);
        EXPECT_EQ(storey->GetPropertyIntByName(QStringLiteral("ZakladniMZDDleCilHS")), basic);
        // Family 1 counts BK (and not SM) above its own basic share.
        const int percent = c.basic < 0 ? 50 - basic : c.percent;
        EXPECT_EQ(storey->procentoMZDProVladNariz(), percent);
        EXPECT_EQ(storey->GetPropertyIntByName(QStringLiteral("procentoMZDProVladNariz")), percent);
    }
}

// One stand with a stand group under test, a group without storeys and a
// non-stocked row; the filters keep at most the group under test.
struct SkupinaVN {
    MaleOddeleni m;
    TPorost *stand = nullptr;
    TPorostniSkupina *group = nullptr;
    TEtaz *storey = nullptr;
    SkupinaVN(const char *hs, int age, int stocking, const std::vector<DrevinaVN> &species)
    {
        stand = m.porost("A", "1");
        group = m.skupina(*stand, "1", 1.0);
        storey = m.etaz(*group, "1", age, 1.0, stocking);
        storey->FHS = QString::fromLatin1(hs);
        for (const DrevinaVN &d : species)
            m.drevina(*storey, d.code, d.share);
        m.skupina(*stand, "2", 1.0);
        stand->BezlesiMN()->SetNovyPrvek(QStringLiteral("1"));
    }
    std::vector<TPorostniSkupina *> skupiny() const
    {
        return ChildrenOf<TPorostniSkupina>(stand->ExistujiciPorostniSkupinaMN());
    }
    // Runs the filter; checks that the non-stocked row and the group
    // without storeys went and that whatever is left kept its values.
    bool ponechano(const QString &filter, const QStringList &args)
    {
        const Snimek before = Vyfot(*m.odd);
        const VysledekOperace r = m.spust(filter, args);
        EXPECT_TRUE(r.uspech) << r.chyba.toStdString();
        EXPECT_TRUE(r.filtrovano);
        EXPECT_EQ(ChildrenOf<TBezlesi>(stand->ExistujiciBezlesiMN()).size(), 0u);
        EXPECT_EQ(RozdilKromeVyrazenych(before, Vyfot(*m.odd)), QStringList());
        const std::vector<TPorostniSkupina *> left = skupiny();
        EXPECT_LE(left.size(), 1u);
        return left.size() == 1 && left.front() == group;
    }
};

TEST(VladNarizeni, RegulationFilterByAgeStockingAndPercentage)
{
    // BK 35 beside SM 65 in family 45: p = 35 - 25 = 10.
    const std::vector<DrevinaVN> p10 = {{"SM", 65}, {"BK", 35}};
    struct Case {
        int age, stocking;
        const char *condition, *years;
        bool kept;
    };
    const Case cases[] = {
        {5, 7, "1", "1", true},   {5, 7, "1", "0", false}, {6, 7, "1", "0", true},  {30, 7, "1", "0", true},
        {30, 7, "1", "1", false}, {5, 6, "1", "1", false}, {10, 7, "2", "0", false}, {10, 7, "9", "0", true},
        {10, 6, "9", "0", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "age " << c.age << " stocking " << c.stocking << " condition "
                                        << c.condition << " years " << c.years);
        SkupinaVN f("451", c.age, c.stocking, p10);
        ASSERT_EQ(f.storey->procentoMZDProVladNariz(), 10);
        EXPECT_EQ(f.ponechano(QStringLiteral("SmazPodleMZDDleVladNariz"),
                              {QString::fromLatin1(c.condition), QString::fromLatin1(c.years)}),
                  c.kept);
    }
    // The percentage bands by condition; SM always holds the largest share,
    // so no MZD species is capped and p = the MZD shares - 25.
    struct Band {
        std::vector<DrevinaVN> species;
        int p, band; // band 0: none of the conditions 1 to 4
    };
    const Band bands[] = {
        {{{"SM", 74}, {"BK", 26}}, 1, 0},          {{{"SM", 70}, {"BK", 30}}, 5, 1},
        {{{"SM", 60}, {"BK", 40}}, 15, 1},         {{{"SM", 59}, {"BK", 41}}, 16, 2},
        {{{"SM", 50}, {"BK", 50}}, 25, 2},         {{{"SM", 49}, {"BK", 26}, {"JD", 25}}, 26, 3},
        {{{"SM", 40}, {"BK", 30}, {"JD", 30}}, 35, 3}, {{{"SM", 39}, {"BK", 31}, {"JD", 30}}, 36, 4},
    };
    for (const Band &b : bands)
        for (int condition = 1; condition <= 4; ++condition) {
            SCOPED_TRACE(testing::Message() << "p " << b.p << " condition " << condition);
            SkupinaVN f("451", 10, 8, b.species);
            ASSERT_EQ(f.storey->procentoMZDProVladNariz(), b.p);
            EXPECT_EQ(f.ponechano(QStringLiteral("SmazPodleMZDDleVladNariz"),
                                  {QString::number(condition), QStringLiteral("0")}),
                      condition == b.band);
        }
}

TEST(VladNarizeni, NonReinforcingSpeciesFilter)
{
    struct Case {
        std::vector<DrevinaVN> species;
        const char *condition;
        bool kept;
    };
    const Case cases[] = {
        {{{"SM", 50}, {"DBC", 1}, {"BK", 49}}, "2", true},
        {{{"SM", 50}, {"BK", 50}}, "2", false},
        {{{" A K", 51}, {"BK", 49}}, "2", true},
        {{{"BK", 91}, {"SM", 9}}, "1", true},
        {{{"BK", 90}, {"SM", 10}}, "1", false},
        {{{"BK", 90}, {"SM", 10}}, "7", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.species.front().code << " condition " << c.condition);
        SkupinaVN f("451", 10, 10, c.species);
        EXPECT_EQ(f.ponechano(QStringLiteral("SmazPodleMZDDleDrevin"), {QString::fromLatin1(c.condition)}), c.kept);
    }
}

TEST(VladNarizeni, ProtectedAreaFilterKeepsStoreysDueForRegeneration)
{
    struct Case {
        const char *what;
        const char *hs;
        double realArea;
        int age, start;
        const char *years;
        bool kept;
    };
    const Case cases[] = {
        {"set ending in 5, half the area, start reached", "455", 0.5, 100, 100, "0", true},
        {"set ending in 1", "451", 0.5, 100, 100, "0", false},
        {"set ending in 2", "452", 0.5, 100, 100, "0", true},
        {"set ending in 4", "454", 0.5, 100, 100, "0", false},
        {"just under half the area", "459", 0.498, 100, 100, "0", false},
        {"half the area less the tolerance", "459", 0.499, 100, 100, "0", true},
        {"start reached with the plan's years", "456", 1.0, 95, 100, "5", true},
        {"start not reached", "456", 1.0, 95, 100, "4", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SkupinaVN f(c.hs, c.age, 10, {{"SM", 100}});
        f.group->FPO_KOD = 1;
        f.storey->FETAZ_PP = c.realArea;
        f.storey->FPOC_OBNOVY = c.start;
        EXPECT_EQ(f.ponechano(QStringLiteral("Smaz_PonechJenEVL_PO_Zvlst55_56"), {QString::fromLatin1(c.years)}),
                  c.kept);
    }
}

TEST(VladNarizeni, ProtectedAreaFilterFreesStoreysOneByOneAndNeedsTheArea)
{
    // A group of a stand with status 55: the storey not due goes, the
    // group stays with the other one.
    {
        SkupinaVN f("455", 100, 10, {{"SM", 100}});
        f.stand->ZvlStMn()->SetNovyPrvek(QStringLiteral("55"));
        ChildrenOf<TZvlSt>(f.stand->ExistujiciZvlStMn()).back()->FZVL_STATUT = QStringLiteral("55");
        f.storey->FETAZ_PP = 0.6;
        f.storey->FPOC_OBNOVY = 90;
        TEtaz *young = f.m.etaz(*f.group, "2", 20, 0.4);
        young->FHS = QStringLiteral("455");
        young->FETAZ_PP = 0.4;
        young->FPOC_OBNOVY = 90;
        EXPECT_TRUE(f.ponechano(QStringLiteral("Smaz_PonechJenEVL_PO_Zvlst55_56"), {QStringLiteral("0")}));
        EXPECT_EQ(EtazeSkupiny(*f.group), std::vector<TEtaz *>{f.storey});
    }
    // Without a protected area, status 55 or 56, the group goes whatever
    // its storeys; status 155 is not 55.
    for (const char *status : {"", "155"}) {
        SCOPED_TRACE(status);
        SkupinaVN f("455", 100, 10, {{"SM", 100}});
        if (*status) {
            f.stand->ZvlStMn()->SetNovyPrvek(QString::fromLatin1(status));
            ChildrenOf<TZvlSt>(f.stand->ExistujiciZvlStMn()).back()->FZVL_STATUT = QString::fromLatin1(status);
        }
        f.storey->FETAZ_PP = 1.0;
        f.storey->FPOC_OBNOVY = 90;
        EXPECT_FALSE(f.ponechano(QStringLiteral("Smaz_PonechJenEVL_PO_Zvlst55_56"), {QStringLiteral("0")}));
    }
}

} // namespace
