// The stand-group balancing on the sample: the forest model of the
// sample's stand areas, the two parcel groups of its SKUPINY.BLK linked to
// the stand groups under them by the connection check (a stand's link
// holds its stand groups through the stand), and every linked stand group
// given a fixed area that adds up, per parcel group, exactly to the
// group's cadastral area for the part the stand groups cover.

#include "gis/models/cadastre/t_ParcelGroupBalancing.h"
#include "gis/models/cadastre/tests/CadastreTestSupport.h"

#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/forest/e_ForestUnits.h"
#include "gis/models/forest/t_ForestParcelChecks.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "platform/geometry/shapes/e_AreaElement.h"

#include <cmath>
#include <functional>
#include <map>

using namespace pluvo;
using namespace pluvo::cadastretest;

namespace {

class SampleBalancing : public CadastreTest {
protected:
    void TearDown() override
    {
        parcels.FreeAll();
        CadastreTest::TearDown();
    }
    // The sample's forest model and its two parcel groups, each stand
    // group linked to the parcel group under it; false when the sample or
    // a model could not be built.
    bool buildLinkedSample()
    {
        const QString folder = writeSample();
        if (folder.isEmpty() || !buildtest::BuildSampleForest(folder, forest, standGroups, borders) ||
            !buildtest::BuildSampleParcelGroups(folder, parcels))
            return false;
        TCheckForestParcelDetailConnection link;
        link.SetDetLayer(&standGroups);
        link.SetParcelModel(&parcels);
        link.SetSilentMode(true);
        link.DoIt();
        return true;
    }

    Tgis_ForestModel forest;
    Tgis_ParcelModel parcels;
    TRectEntity standGroups, borders;
};

} // namespace

TEST_F(SampleBalancing, LinkedStandGroupsAddUpToTheirParcelGroupsArea)
{
    ASSERT_TRUE(buildLinkedSample());

    // The cadastral areas: the map areas rounded to 0.01 ha and a little
    // larger, as the cadastre often has them.
    std::vector<Tgis_SkupinaParcel *> groups;
    for (TElement *k : parcels.Children())
        if (auto *area = ElementAs<Tgis_Katastr>(k); area && area->SkupinyParcel())
            for (TElement *e : area->SkupinyParcel()->Children())
                if (auto *group = ElementAs<Tgis_SkupinaParcel>(e)) {
                    group->SetVymera(std::round(group->Plocha() / 100) / 100 + 0.03);
                    group->SetKVAL_P(1);
                    groups.push_back(group);
                }
    ASSERT_EQ(groups.size(), 2u);

    TVyrovnani_SKP_DET tool;
    tool.SetInput(&parcels);
    tool.DoIt();
    EXPECT_EQ(tool.SKPNoDet()->GetCount(), 0);
    EXPECT_EQ(tool.SKPZeroArea()->GetCount(), 0);
    // The sample's parcel groups also hold non-forest stands and stand
    // groups left without a link: the stand groups cover only a part of
    // each, which takes that share of the cadastral area.
    EXPECT_EQ(tool.SKPPart()->GetCount(), 2);

    std::map<Tgis_SkupinaParcel *, long long> sums; // in 0.01 ha
    std::map<Tgis_SkupinaParcel *, double> covered; // m²
    int linked = 0;
    for (Tgis_PorostniSkupina *sg : buildtest::standGroupsOf(forest)) {
        Tgis_SkupinaParcel *group = sg->SkupinaParcel();
        if (!group)
            continue;
        ++linked;
        for (TAreaElement *area : AreaPartsOf(sg->Geometry())) {
            EXPECT_GT(area->FixedArea(), 0) << buildtest::pathOf(sg).toStdString();
            EXPECT_EQ(area->FixedAreaIndex(), 1) << buildtest::pathOf(sg).toStdString();
            sums[group] += std::llround(area->FixedArea() * 100);
            covered[group] += std::abs(area->GetArea());
        }
    }
    EXPECT_GT(linked, 50);
    for (Tgis_SkupinaParcel *group : groups) {
        SCOPED_TRACE(group->GetName().toStdString());
        const double s = covered[group], p = group->Plocha(), v = group->Vymera();
        ASSERT_GT(s, 0);
        EXPECT_LT(s, p);
        // The covered share in 0.0001 ha, distributed in 0.01 ha.
        const long long share = TVyrovnani_SKP_DET::CoveredShare(std::llround(v * 10000), s, p);
        EXPECT_EQ(sums[group], std::llround(double(share) / 100))
            << "the fixed areas add up to the share exactly";
        EXPECT_NEAR(double(sums[group]) / 100, v * s / p, 0.01);
    }
}

// What the parcel groups' stand groups leave uncovered is the sample's
// non-forest land and nothing else (a non-forest stand may lie across the
// groups' common border), so per group the stand groups' fixed areas and
// the uncovered land's share make up the group's cadastral area: the stand
// groups get exactly the group's area less that share.
TEST_F(SampleBalancing, StandGroupsTakeTheGroupsAreaLessTheNonForestLandsShare)
{
    ASSERT_TRUE(buildLinkedSample());

    // Cadastral areas above and below the map areas, in odd 0.0001 ha.
    const double extra[] = {0.4172, -0.0913};
    std::vector<Tgis_SkupinaParcel *> groups;
    for (TElement *k : parcels.Children())
        if (auto *area = ElementAs<Tgis_Katastr>(k); area && area->SkupinyParcel())
            for (TElement *e : area->SkupinyParcel()->Children())
                if (auto *group = ElementAs<Tgis_SkupinaParcel>(e)) {
                    group->SetVymera(std::round(group->Plocha() / 100) / 100 + extra[groups.size() % 2]);
                    groups.push_back(group);
                }
    ASSERT_EQ(groups.size(), 2u);

    // The non-forest stands: stands with an area of their own.
    double nonForest = 0; // m²
    std::function<void(TElement *)> walk = [&](TElement *e) {
        if (auto *stand = ElementAs<Tgis_Porost>(e); stand && stand->Geometry()) {
            for (TAreaElement *area : AreaPartsOf(stand->Geometry()))
                nonForest += std::abs(area->GetArea());
            return;
        }
        if (auto *entity = dynamic_cast<TEntity *>(e))
            for (TElement *child : entity->Children())
                walk(child);
    };
    walk(&forest);
    ASSERT_GT(nonForest, 0);

    TVyrovnani_SKP_DET tool;
    tool.SetInput(&parcels);
    tool.DoIt();

    std::map<Tgis_SkupinaParcel *, long long> sums; // in 0.01 ha
    std::map<Tgis_SkupinaParcel *, double> covered; // m²
    for (Tgis_PorostniSkupina *sg : buildtest::standGroupsOf(forest))
        if (Tgis_SkupinaParcel *group = sg->SkupinaParcel())
            for (TAreaElement *area : AreaPartsOf(sg->Geometry())) {
                sums[group] += std::llround(area->FixedArea() * 100);
                covered[group] += std::abs(area->GetArea());
            }
    double uncovered = 0;
    for (Tgis_SkupinaParcel *group : groups) {
        SCOPED_TRACE(group->GetName().toStdString());
        const double p = group->Plocha(), s = covered[group];
        uncovered += p - s;
        // In 0.0001 ha: the group's area is the stand groups' share and
        // the uncovered land's.
        const long long v = std::llround(group->Vymera() * 10000);
        const long long forestShare = TVyrovnani_SKP_DET::CoveredShare(v, s, p);
        EXPECT_LE(std::abs(double(v - forestShare) - double(v) * (p - s) / p), 1.0);
        EXPECT_EQ(sums[group], std::llround(double(forestShare) / 100));
        EXPECT_NEAR(double(sums[group]) / 100 + double(v - forestShare) / 10000, group->Vymera(), 0.005);
    }
    EXPECT_NEAR(uncovered, nonForest, 1.0) << "nothing but the non-forest land is left uncovered";
}
