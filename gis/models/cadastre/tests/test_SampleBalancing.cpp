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
    Tgis_ForestModel forest;
    Tgis_ParcelModel parcels;
    TRectEntity standGroups, borders;
};

} // namespace

TEST_F(SampleBalancing, LinkedStandGroupsAddUpToTheirParcelGroupsArea)
{
    const QString folder = writeSample();
    ASSERT_FALSE(folder.isEmpty());
    ASSERT_TRUE(buildtest::BuildSampleForest(folder, forest, standGroups, borders));
    ASSERT_TRUE(buildtest::BuildSampleParcelGroups(folder, parcels));
    TCheckForestParcelDetailConnection link;
    link.SetDetLayer(&standGroups);
    link.SetParcelModel(&parcels);
    link.SetSilentMode(true);
    link.DoIt();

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
