// The forest model built from the sample's blocks: every stand group of
// the map is there once with its geometry, and the connection checks over
// the sample's parcel groups list exactly the stand groups the generator
// left without a parcel group and those it cut by the groups' border.

#include "app/sample/SampleProject.h"
#include "gis/models/forest/build/tests/BuildTestSupport.h"
#include "gis/models/forest/t_ForestParcelChecks.h"

#include "platform/geometry/shapes/e_AreaElement.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace pluvo;
using namespace pluvo::buildtest;

namespace {

class SampleForestModel : public BuildTest {
protected:
    // The forest model of the sample's stand areas, their stand groups in
    // `standGroups`; false when the blocks could not be read.
    bool buildForest()
    {
        folder = writeSample();
        return !folder.isEmpty() && BuildSampleForest(folder, forest, standGroups, borders);
    }
    // The parcel groups of SKUPINY.BLK in a parcel model.
    bool buildParcels() { return BuildSampleParcelGroups(folder, parcels); }
    // "2A3/1" for each unit of a list, sorted, each once.
    static QStringList designationsOf(TEntity *list)
    {
        QSet<QString> seen;
        for (TElement *e : list->Children())
            if (auto *g = ElementAs<Tgis_PorostniSkupina>(e))
                seen.insert(QString::number(g->Get_Oddeleni()->Cislo()) + g->Get_Dilec()->GetName() +
                            g->Get_Porost()->GetName() + QLatin1Char('/') + g->GetName());
        QStringList out(seen.begin(), seen.end());
        out.sort();
        return out;
    }

    QString folder;
    Tgis_ForestModel forest;
    Tgis_ParcelModel parcels;
    TRectEntity standGroups, borders;
};

TEST_F(SampleForestModel, EveryStandGroupOfTheMapIsThereOnceWithItsAreas)
{
    ASSERT_TRUE(buildForest());
    int secondGroups = 0, nonForest = 0;
    for (const vorem::sample::SampleStandArea &a : vorem::sample::SampleStandAreas()) {
        secondGroups += a.hasSecondGroup();
        nonForest += a.cover == vorem::sample::SampleStandArea::Cover::NonForest;
    }
    const std::vector<Tgis_PorostniSkupina *> groups = standGroupsOf(forest);
    EXPECT_EQ(int(groups.size()), 108 - nonForest + secondGroups);
    // Stand groups in the layer, and the non-forest stands with their areas.
    EXPECT_EQ(standGroups.GetCount(), int(groups.size()) + nonForest);
    int cut = 0;
    for (Tgis_PorostniSkupina *g : groups) {
        ASSERT_TRUE(g->Geometry()) << pathOf(g).toStdString();
        cut += g->Geometry()->Is<TMultiAreaElement>();
        EXPECT_GT(g->Vymera(), 0) << "the official area came with the table";
        EXPECT_EQ(g->Get_LHC()->Cislo(), vorem::sample::kSampleLhcKod);
    }
    EXPECT_EQ(cut, vorem::sample::SampleGroupsOnTwoParcelGroups().size());
    EXPECT_NEAR(forest.MaxX() - forest.MinX(), 1200, 1);
}

TEST_F(SampleForestModel, TheConnectionChecksListWhatTheSampleLeftOutAndCut)
{
    ASSERT_TRUE(buildForest());
    ASSERT_TRUE(buildParcels());
    TCheckForestParcelDetailConnection check;
    check.SetDetLayer(&standGroups);
    check.SetParcelModel(&parcels);
    check.SetSilentMode(true);
    check.DoIt();
    auto *output = ElementAs<TEntity>(check.Output());
    ASSERT_TRUE(output);
    auto *missing = ElementAs<TEntity>(output->FindElementName(QStringLiteral("Pod částí skupiny chybí parcela")));
    auto *several = ElementAs<TEntity>(output->FindElementName(QStringLiteral("Skupina ve více SKP")));
    ASSERT_TRUE(missing && several);
    const QStringList withoutGroup = vorem::sample::SampleGroupsWithoutParcelGroup();
    EXPECT_EQ(designationsOf(missing), withoutGroup);
    EXPECT_EQ(designationsOf(several), vorem::sample::SampleGroupsOnTwoParcelGroups());
    EXPECT_EQ(check.Error(), missing->GetCount() + several->GetCount());
    EXPECT_TRUE(host.messages().isEmpty()) << "silent";
    // The others are linked to the group under them: the west one on the
    // unit's west edge.
    for (Tgis_PorostniSkupina *g : standGroupsOf(forest)) {
        if (g->Get_Oddeleni()->Cislo() == 1) {
            EXPECT_TRUE(g->SkupinaParcel() && g->SkupinaParcel()->Cislo() == 1) << pathOf(g).toStdString();
        }
    }
}

} // namespace
