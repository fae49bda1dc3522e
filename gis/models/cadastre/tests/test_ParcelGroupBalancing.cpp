// Balancing a parcel group's cadastral area over its stand groups: shares
// in proportion to the map areas with the rounding rest spread over the
// largest, a group only partly covered, and groups that cannot be
// balanced.

#include "gis/models/cadastre/t_ParcelGroupBalancing.h"
#include "gis/models/cadastre/tests/CadastreTestSupport.h"

#include "gis/models/forest/e_ForestUnits.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/testing/GeometryTestSupport.h"

#include <numeric>

using namespace pluvo;
using namespace pluvo::cadastretest;

namespace {

class Balancing : public CadastreTest {
protected:
    void TearDown() override
    {
        for (Tgis_PorostniSkupina *sg : standGroups)
            delete sg;
        model.FreeAll();
        CadastreTest::TearDown();
    }
    // An area geometry: a rectangle west-east from x, 100 m tall.
    static TGeometry *rectangle(double x, double width)
    {
        return test::makeArea({{x, 0}, {x + width, 0}, {x + width, 100}, {x, 100}, {x, 0}});
    }
    // A group of the given cadastral area over a 100 m x width rectangle,
    // with stand groups over the widths given.
    Tgis_SkupinaParcel *group(double vymera, double width, std::initializer_list<double> stands)
    {
        Tgis_Katastr *area = model.CreateKatastrCislo(600001);
        Tgis_SkupinaParcel *g =
            area->CreateSkupinaParcelCislo(area->SkupinyParcel() ? area->SkupinyParcel()->GetCount() + 1 : 1);
        g->SetVymera(vymera);
        g->SetKVAL_P(1);
        g->SetGeometry(rectangle(0, width));
        double x = 0;
        for (double w : stands) {
            auto *sg = new Tgis_PorostniSkupina;
            sg->SetGeometry(rectangle(x, w));
            x += w;
            g->SetNextSkupina(sg);
            standGroups.push_back(sg);
        }
        return g;
    }
    std::vector<double> fixedOf(std::size_t from, std::size_t count) const
    {
        std::vector<double> fixed;
        for (std::size_t i = from; i < from + count; ++i)
            fixed.push_back(ElementAs<TAreaElement>(standGroups[i]->Geometry())->FixedArea());
        return fixed;
    }

    Tgis_ParcelModel model;
    std::vector<Tgis_PorostniSkupina *> standGroups;
    TVyrovnani_SKP_DET tool;
};

} // namespace

TEST(BalancingShares, ProportionalRoundedAndExact)
{
    const struct {
        long long total;
        std::vector<double> areas;
        std::vector<long long> shares;
    } cases[] = {
        {100, {30, 30, 40}, {30, 30, 40}},
        {100, {1, 1, 1}, {34, 33, 33}}, // the rest goes to the largest (the first of equals)
        {100, {2, 1, 1, 1, 1, 1, 1, 1}, {23, 11, 11, 11, 11, 11, 11, 11}},
        {7, {1, 1}, {4, 4 - 1}},
        {0, {5, 5}, {0, 0}},
    };
    for (const auto &c : cases) {
        const std::vector<long long> got = TVyrovnani_SKP_DET::Distribute(c.total, c.areas);
        EXPECT_EQ(got, c.shares) << c.total;
        EXPECT_EQ(std::accumulate(got.begin(), got.end(), 0LL), c.total);
    }
    EXPECT_TRUE(TVyrovnani_SKP_DET::Distribute(10, {0, 0}) == std::vector<long long>({0, 0}))
        << "no division by 0";
    // Covered share 0.5625 of 8 units: 4.5 and 3.5 both round up (9); the
    // unit too many is taken from the larger share.
    EXPECT_EQ(TVyrovnani_SKP_DET::CoveredShare(8, 1800, 3200), 4);
    EXPECT_EQ(TVyrovnani_SKP_DET::CoveredShare(10, 9000, 10000), 9);
}

TEST_F(Balancing, StandGroupsTakeTheGroupsAreaExactly)
{
    Tgis_SkupinaParcel *a = group(1.0, 100, {30, 30, 40});
    Tgis_SkupinaParcel *b = group(0.3, 30, {10, 10, 10});
    tool.SetInput(&model);
    tool.DoIt();
    const std::vector<double> fa = fixedOf(0, 3), fb = fixedOf(3, 3);
    EXPECT_NEAR(fa[0], 0.30, 1e-12);
    EXPECT_NEAR(fa[1], 0.30, 1e-12);
    EXPECT_NEAR(fa[2], 0.40, 1e-12);
    EXPECT_NEAR(fb[0], 0.10, 1e-12);
    EXPECT_NEAR(std::accumulate(fa.begin(), fa.end(), 0.0), a->Vymera(), 1e-12);
    EXPECT_NEAR(std::accumulate(fb.begin(), fb.end(), 0.0), b->Vymera(), 1e-12);
    EXPECT_EQ(ElementAs<TAreaElement>(standGroups[0]->Geometry())->FixedAreaIndex(), 1);
    EXPECT_EQ(tool.SKPPart()->GetCount(), 0);
}

TEST_F(Balancing, APartlyCoveredGroupGivesItsCoveredShare)
{
    // Stand groups over 90 % of the group: 0.9 of its 1 ha.
    group(1.0, 100, {60, 30});
    tool.SetInput(&model);
    tool.DoIt();
    const std::vector<double> f = fixedOf(0, 2);
    EXPECT_NEAR(f[0], 0.60, 1e-12);
    EXPECT_NEAR(f[1], 0.30, 1e-12);
    EXPECT_EQ(tool.SKPPart()->GetCount(), 1);
}

TEST_F(Balancing, GroupsThatCannotBeBalancedAreCollected)
{
    Tgis_SkupinaParcel *noStands = group(1.0, 100, {});
    Tgis_SkupinaParcel *noMap = group(1.0, 100, {50});
    noMap->SetGeometry(nullptr);
    Tgis_SkupinaParcel *zero = group(0.0, 100, {50});
    tool.SetInput(&model);
    tool.SetFillVymeraByPlocha(true);
    tool.DoIt();
    ASSERT_EQ(tool.SKPNoDet()->GetCount(), 1);
    EXPECT_EQ(tool.SKPNoDet()->Children().front(), noStands);
    ASSERT_EQ(tool.SKPZeroArea()->GetCount(), 1);
    EXPECT_EQ(tool.SKPZeroArea()->Children().front(), noMap);
    // A group without cadastral area keeps the map areas of its stands.
    (void)zero;
    EXPECT_NEAR(fixedOf(1, 1)[0], 0.5, 1e-12);
}

TEST_F(Balancing, AreasOfALayerByTheirReferencePoints)
{
    // Two groups side by side, 100 m and 50 m wide; the layer holds three
    // areas in the first, one in the second and one outside both.
    Tgis_SkupinaParcel *a = group(1.0, 100, {});
    Tgis_SkupinaParcel *b = group(0.25, 50, {});
    b->SetGeometry(rectangle(100, 50));
    TRectEntity layer;
    std::vector<TGeometryElement *> objects;
    for (const auto &[x, w] :
         std::vector<std::pair<double, double>>{{0, 30}, {30, 30}, {60, 40}, {100, 50}, {300, 10}}) {
        auto *object = new TTopolAreaElement;
        TGeometry *area = rectangle(x, w);
        area->SetAbsRefX(x + w / 2);
        area->SetAbsRefY(50);
        object->SetGeometry(area);
        layer.AddElement(object);
        objects.push_back(object);
    }
    TVyrovnani_SKP_ARES ares;
    ares.SetInput(&model);
    ares.SetAres(&layer);
    ares.DoIt();
    const auto fixed = [&](int i) {
        return ElementAs<TAreaElement>(objects[size_t(i)]->Geometry())->FixedArea();
    };
    EXPECT_NEAR(fixed(0), 0.30, 1e-12);
    EXPECT_NEAR(fixed(1), 0.30, 1e-12);
    EXPECT_NEAR(fixed(2), 0.40, 1e-12);
    EXPECT_NEAR(fixed(3), 0.25, 1e-12);
    ASSERT_EQ(ares.SKPNotSolvedAres()->GetCount(), 1);
    EXPECT_EQ(ares.SKPNotSolvedAres()->Children().front(), objects[4]->Geometry());
    EXPECT_EQ(ares.SKPPostError()->GetCount(), 0);
    EXPECT_EQ(ares.SKPNoARES()->GetCount(), 0);
    (void)a;

    // Without a layer the tool only makes its collection of missing areas.
    TVyrovnani_SKP_ARES bare;
    bare.SetInput(&model);
    bare.DoIt();
    EXPECT_EQ(bare.Ares(), bare.SKPNoARES());
}
