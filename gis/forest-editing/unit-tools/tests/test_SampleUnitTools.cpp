// The unit tools on the sample's forest map: the stands' areas from the
// stand-group lines against GEOS, the official areas shared out among the
// groups, and the compartment and forest borders against the sample's
// compartment lines.

#include "gis/forest-editing/unit-tools/UnitToolsRegistration.h"
#include "gis/forest-editing/unit-tools/t_CreateHRK.h"
#include "gis/forest-editing/unit-tools/t_CreateLHCGeometry.h"
#include "gis/forest-editing/unit-tools/t_Vyrovnani.h"
#include "gis/forest-editing/unit-tools/tests/SampleUnitMap.h"
#include "gis/forest-editing/unit-tools/tests/UnitToolsTestSupport.h"

#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/script/tools/t_NumberTools.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace pluvo;
using namespace pluvo::unittest;

namespace {

// Each test gets its own fixture object and so its own loaded sample, and the layers or official
// areas that one test sets do not reach the next.
class SampleUnitTools : public ::testing::Test {
protected:
    // Runs once, before the first SetUp, so the classes are registered by the time the sample is
    // loaded and the tools are given class names as strings.
    static void SetUpTestSuite()
    {
        vorem::sample::RegisterSampleClasses();
        vorem::sample::RegisterSampleMapModelClasses();
        registerUnitToolClasses();
    }
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with detLines
        // still null.
        ASSERT_TRUE(sample.load());
        // The stand-group lines: the borders the stand-group areas share.
        detLines = sample.lines;
    }

    // The stands' areas built into a new layer.
    TAreaCollection *buildStands(TCreateLHCGeometry &tool)
    {
        // The caller passes the tool in, so it can still read Error() and AreasDiscarded() after
        // the build. The new layer goes into the sample's data at index 0.
        auto *stands = new TAreaCollection;
        stands->SetName(QStringLiteral("Porosty_PRL"));
        static_cast<TEntity *>(sample.data.get())->InsertElement(0, stands);
        tool.SetNoProgress(true);
        tool.SetWithoutFinishPrompt(true);
        tool.SetUnitClassName(QStringLiteral("Tgis_Porost"));
        tool.SetLIN_DET(detLines);
        tool.SetARE_Unit(stands);
        tool.SetForestModel(sample.model);
        tool.DoIt();
        return stands;
    }

    port::ScriptedHost host;
    SampleUnitMap sample;
    TEntity *detLines = nullptr;
};

TEST_F(SampleUnitTools, EveryStandGetsTheUnionOfItsGroups)
{
    TCreateLHCGeometry tool;
    TAreaCollection *stands = buildStands(tool);
    ASSERT_EQ(tool.Error(), 0);
    ASSERT_GT(stands->GetCount(), 100);
    EXPECT_EQ(tool.AreasDiscarded(), 0);
    // The helper returns how many stands it compared. Pinning that number keeps the test from
    // passing when stands lost their groups and were skipped.
    const int withGroups = ExpectStandsAreTheirGroupsUnions(stands);
    EXPECT_EQ(withGroups, 108);
}

TEST_F(SampleUnitTools, GroupPartsAddUpToTheStandsOfficialAreas)
{
    TCreateLHCGeometry build;
    // The build has to come first, because the official areas set below are taken from the areas
    // it draws. A stand of 12,345 m² is 1.2345 ha and gets 1.23.
    TAreaCollection *stands = buildStands(build);
    // Official areas: each stand's drawn area in hectares, to 0.01 ha.
    for (TElement *e : stands->Children())
        if (auto *area = ElementAs<TAreaElement>(static_cast<Tgis_Porost *>(e)->Geometry()))
            area->SetFixedArea(RoundToPowerOfTen(-2, area->GetArea() / 10000.0));
    TVyrovnani_ZAK_DET tool;
    tool.SetNoProgress(true);
    tool.SetInput(sample.model);
    tool.DoIt();
    // Rounding moves an official area by at most 0.005 ha, that is 50 m², from the drawn one, so
    // no stand should be listed.
    EXPECT_EQ(tool.OE()->GetCount(), 0);
    int checked = 0;
    for (TElement *e : stands->Children()) {
        auto *stand = static_cast<Tgis_Porost *>(e);
        auto *area = ElementAs<TAreaElement>(stand->Geometry());
        if (!area || !stand->Items())
            continue;
        double sum = 0;
        for (TElement *g : stand->Items()->Children())
            if (auto *group = ElementAs<Tgis_PorostniSkupina>(g))
                sum += group->Vymera();
        // The margin only absorbs floating-point noise; a single hundredth of a hectare lost or
        // given twice would fail.
        EXPECT_NEAR(sum, area->FixedArea(), 1e-9) << stand->GetName().toStdString();
        ++checked;
    }
    // Without this count the loop could skip every stand and still pass.
    EXPECT_EQ(checked, 108);
}

TEST_F(SampleUnitTools, BorderLinesMatchTheCompartmentLines)
{
    // The compartment lines of the sample's map (symbol 1001 in "Linie").
    std::unique_ptr<TOwnerEntity> drawn(vorem::sample::BuildSampleData());
    auto *compartmentLines = ElementAs<TEntity>(drawn->FindElementName(QStringLiteral("Linie")));
    // The lines are read from a second build of the sample data, which the tool never touches. The
    // unique_ptr keeps it alive while the line pointers are in use.
    ASSERT_NE(compartmentLines, nullptr);
    double expected = 0;
    for (TElement *e : compartmentLines->Children())
        if (auto *line = ElementAs<TTopolLineElement>(e); line && line->Znacka() == 1001)
            expected += static_cast<TPolyLineElement *>(line->Geometry())->GetLength();
    // Guards against comparing a zero length with a zero length further down.
    ASSERT_GT(expected, 0);

    // Declared before the tool, so it is destroyed after the tool that was given its address.
    TPolyLineCollection hrk;
    TCreateHRK tool;
    tool.SetNoProgress(true);
    tool.SetLines_HRK(&hrk);
    tool.SetLines_Source(detLines);
    tool.SetReferenceClassName(QStringLiteral("Tgis_PorostniSkupina"));
    tool.SetTolerance(0.5);
    tool.DoIt();
    double borders = 0;
    for (TElement *e : hrk.Children()) {
        auto *line = static_cast<TTopolLineElement *>(e);
        // Two sorts of line count as borders: kind 10592, and kind 0 with colour 9. Other lines in
        // the collection are left out of the length.
        if (line->Druh() == 10592 || (line->Druh() == 0 && line->Barva() == 9))
            borders += static_cast<TPolyLineElement *>(line->Geometry())->GetLength();
    }
    EXPECT_NEAR(borders, expected, 0.1);
    const int first = hrk.GetCount();
    // The same collection goes in again, still holding the first run's lines; a tool that simply
    // appended its result would raise the count.
    tool.DoIt();
    EXPECT_EQ(hrk.GetCount(), first) << "a second run adds none";
}

} // namespace
