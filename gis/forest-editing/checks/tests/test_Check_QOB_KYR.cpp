// The plan's description data of the sample against the sample's forest
// map: full agreement, one stand group renamed on the map, a map without
// the plan's management unit, a folder without plan data, and the
// consistency figure.

#include "gis/forest-editing/checks/QobKyrRegistration.h"
#include "gis/forest-editing/checks/t_Check_QOB_KYR.h"
#include "gis/forest-editing/unit-tools/tests/SampleUnitMap.h"

#include "gis/models/forest/e_ForestUnits.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/testing/GeometryTestSupport.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::unittest;

namespace {

// Host is declared before sample, so it is constructed first and outlives the sample map when a
// test ends.
class CheckQobKyr : public ::testing::Test {
protected:
    // Registration is needed once for the whole suite, before the first SampleUnitMap is
    // constructed.
    static void SetUpTestSuite()
    {
        vorem::sample::RegisterSampleClasses();
        vorem::sample::RegisterSampleMapModelClasses();
        InitQobKyrCheckModule();
    }
    // Runs the tool on the sample's own map and plan. The sample must have been loaded, since its
    // model and group layer are passed on as they stand.
    void run(TCHeck_QOB_KYR &tool)
    {
        tool.SetNoProgress(true);
        tool.SetForestModel(sample.model);
        tool.SetDETLayer(sample.groups);
        tool.SetQOBDirectory(sample.planFolder());
        tool.DoIt();
    }
    port::ScriptedHost host;
    SampleUnitMap sample;
};

TEST_F(CheckQobKyr, ConsistencyRoundsHalvesToEven)
{
    struct Case {
        // The figure is the share found, in percent. 1 of 8 missing gives 87.5, which goes up to
        // 88, and 3 of 8 gives 62.5, which goes down to 62: both to the even neighbour. With a
        // total of zero there is no share, and the answer is -1.
        int missing, total, consistency;
    } cases[] = {{0, 4, 100}, {1, 4, 75}, {1, 8, 88}, {3, 8, 62}, {4, 4, 0}, {0, 0, -1}};
    for (const Case &c : cases)
        EXPECT_EQ(TCHeck_QOB_KYR::ConsistencyOf(c.missing, c.total), c.consistency) << c.missing << "/" << c.total;
    // The double nearest to 1.005 lies slightly below it, so the text 1.01 shows that the rounding
    // allows for binary error. Whole numbers carry no decimals.
    EXPECT_EQ(TCHeck_QOB_KYR::AreaText(1.005), QLocale().toString(1.01));
    EXPECT_EQ(TCHeck_QOB_KYR::AreaText(2.0), QStringLiteral("2"));
}

TEST_F(CheckQobKyr, SampleAgreesAndOneRenamedGroupIsFoundOnBothSides)
{
    ASSERT_TRUE(sample.load());
    TCHeck_QOB_KYR tool;
    tool.SetProtocol(true);
    run(tool);
    ASSERT_NE(tool.MissingOnMap(), nullptr);
    EXPECT_EQ(test::namesOf(*tool.MissingOnMap()), QStringList());
    EXPECT_EQ(test::namesOf(*tool.MissingInPlan()), QStringList());
    EXPECT_EQ(test::namesOf(*tool.Mismatches()), QStringList());
    EXPECT_EQ(tool.Consistency(), 100);
    EXPECT_EQ(tool.Output()->GetName(), QStringLiteral("Kontrola KYR QOB"));
    EXPECT_EQ(test::namesOf(*static_cast<TEntity *>(tool.Output())),
              (QStringList{QStringLiteral("Chybí v Grafice"), QStringLiteral("Chybí v QOBu"),
                           QStringLiteral("Nesoulad vlastností")}));
    EXPECT_EQ(tool.LesniCelek(), nullptr) << "the unit is gone after the run";

    // One stand group renamed on the map.
    Tgis_PorostniSkupina *renamed = nullptr;
    // Takes the first stand group that has a geometry; the assignment inside the condition keeps
    // it in renamed after the break.
    for (TElement *e : sample.groups->Children())
        if ((renamed = ElementAs<Tgis_PorostniSkupina>(e)) && renamed->Geometry())
            break;
    ASSERT_NE(renamed, nullptr);
    const QString oldName = renamed->GetName();
    renamed->SetName(QStringLiteral("9"));
    auto *mainTool = dynamic_cast<TOldMainTool *>(World()->MainTool());
    ASSERT_NE(mainTool, nullptr);
    // Pending messages are handled before clearing, so anything still queued from the first run
    // cannot turn up in the protocol compared below.
    ProcessPendingMessages();
    mainTool->ClearProtocol();
    TCHeck_QOB_KYR again;
    again.SetProtocol(true);
    run(again);
    ProcessPendingMessages();
    // One rename makes two findings: the plan's group under the old name has no partner on the
    // map, and the map's group "9" has none in the plan.
    ASSERT_EQ(again.MissingOnMap()->GetCount(), 1);
    EXPECT_TRUE(again.MissingOnMap()->Get(0)->GetName().startsWith(QStringLiteral("PSK ")));
    EXPECT_TRUE(again.MissingOnMap()->Get(0)->GetName().endsWith(QLatin1Char(' ') + oldName));
    ASSERT_EQ(again.MissingInPlan()->GetCount(), 1);
    EXPECT_TRUE(again.MissingInPlan()->Get(0)->GetName().endsWith(QStringLiteral(" 9")));
    // The exact figure depends on how many groups the sample has, so only a range is checked.
    EXPECT_LT(again.Consistency(), 100);
    EXPECT_GT(again.Consistency(), 90);
    const QString stars = QStringLiteral("****************"), blank = QStringLiteral(" ");
    // Each section is a title, a blank line and its findings; a section without findings has a
    // second blank line in their place. The property mismatches come second here but last in the
    // output collection.
    EXPECT_EQ(mainTool->Protocol(),
              (QStringList{stars, QStringLiteral("Kontrola QOB KYR"), stars, QStringLiteral("Chybí v Grafice"), blank,
                           again.MissingOnMap()->Get(0)->GetName(), QStringLiteral("Nesoulad vlastností"), blank,
                           blank, QStringLiteral("Chybí v QOBu"), blank, again.MissingInPlan()->Get(0)->GetName(),
                           stars}));
}

// When the unit codes differ, comparing group by group would list everything as missing. The tool
// reports the differing numbers once and stops there.
TEST_F(CheckQobKyr, MapWithoutThePlansUnitIsOneFindingOnly)
{
    ASSERT_TRUE(sample.load());
    Tgis_ForestModel other;
    Tgis_PorostniSkupina *group =
        other.CreateSkupina(999, 1, 1, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1"));
    group->SetGeometry(test::makeArea({{0, 0}, {10, 0}, {10, 10}, {0, 0}}));
    TAreaCollection layer;
    layer.AddElement(group);
    TCHeck_QOB_KYR tool;
    tool.SetNoProgress(true);
    // The fixture's run() would pass the sample's model and layer, so the inputs are set here by
    // hand, with only the plan folder taken from the sample.
    tool.SetForestModel(&other);
    tool.SetDETLayer(&layer);
    tool.SetQOBDirectory(sample.planFolder());
    tool.DoIt();
    EXPECT_EQ(test::namesOf(*tool.MissingOnMap()),
              QStringList{QStringLiteral("! číslo LHC QOB %1 KYR 999").arg(vorem::sample::kSampleLhcKod)});
    EXPECT_EQ(tool.MissingInPlan()->GetCount(), 0);
    // Nothing was compared, so the figure is -1 and not 0, which would mean that everything is
    // missing.
    EXPECT_EQ(tool.Consistency(), -1);
}

// The same tool is run three times with one more input filled in each time, so each run gets past
// the previous refusal and stops at the next.
TEST_F(CheckQobKyr, RefusedRuns)
{
    QTemporaryDir empty;
    Tgis_ForestModel model;
    TAreaCollection layer;
    TCHeck_QOB_KYR tool;
    tool.SetNoProgress(true);
    tool.DoIt();
    tool.SetForestModel(&model);
    tool.DoIt();
    Tgis_PorostniSkupina *group =
        model.CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1"));
    // The layer needs at least one element, because an empty one is refused with the same message
    // as a missing one.
    layer.AddElement(group);
    tool.SetDETLayer(&layer);
    tool.SetQOBDirectory(empty.path());
    tool.DoIt();
    // The host gathers the messages of all three runs, so their order also shows the order of the
    // tool's tests: model, layer, plan data.
    EXPECT_EQ(host.messages(), (QStringList{QStringLiteral("Není nastaven model LHC"),
                                            QStringLiteral("Není nastavena vrstva Ploch DET nebo je prázdná"),
                                            QStringLiteral("V adresáři \"") + empty.path() +
                                                QStringLiteral("\" nejsou data LHP")}));
    // A refused run leaves no output, so callers must test for null before reading results.
    EXPECT_EQ(tool.Output(), nullptr);
}

} // namespace
