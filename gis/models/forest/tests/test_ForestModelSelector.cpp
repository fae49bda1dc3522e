// The forest-model selector: the frame found under a point, the fast path
// that keeps the last frame while the point stays on it, units whose boxes
// are not updated, reference frames, class names not registered, the model
// found under the project's data, and frames freed under the selector.

#include "ForestTestSupport.h"

#include "gis/models/forest/t_ForestModelSelector.h"

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Stand 1 holds groups 1, 2, 3 side by side (x 0-10, 10-20, 20-30, y 0-10);
// stand 2 one group over them (y 10-20). Boxes updated.
std::unique_ptr<Tgis_ForestModel> makeMappedForest()
{
    auto model = std::make_unique<Tgis_ForestModel>();
    // Each group is 10 wide, so group i + 1 covers x from 10 * i to 10 * (i + 1), and x = 25 falls
    // in group 3.
    for (int i = 0; i < 3; ++i)
        model->CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"), QString::number(i + 1))
            ->SetGeometry(rectArea(10.0 * i, 0, 10.0 * (i + 1), 10));
    model->CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("2"), QStringLiteral("1"))
        ->SetGeometry(rectArea(0, 10, 30, 20));
    // The selector goes down through the units' boxes, so without this update the groups would
    // stay hidden behind boxes that do not cover them.
    model->SetUpdateAll(true);
    return model;
}

// Gives stand and group as "1/3", and "-" for no unit, so hits and misses can stand in one table
// of expected texts.
QString designationOf(const Tgis_ForestUnit *u)
{
    if (!u)
        return QStringLiteral("-");
    return u->GetPropertyStringByName(QStringLiteral("Porost")) + QLatin1Char('/') + u->GetName();
}

} // namespace

class ForestModelSelector : public GisTest {
protected:
    void SetUp() override
    {
        GisTest::SetUp();
        model = makeMappedForest();
        selector.SetForestModel(model.get());
        // The class is given by its registered name; a name that is not registered leaves the
        // selector without a class and it finds nothing.
        selector.SetFrameClassName(QStringLiteral("Tgis_PorostniSkupina"));
    }
    // Sets both coordinates before the single DoIt, so one move makes at most one full search and
    // no half-moved point is looked at.
    Tgis_ForestUnit *at(double x, double y)
    {
        selector.SetX(x);
        selector.SetY(y);
        selector.DoIt();
        return selector.ActualFrame();
    }
    std::unique_ptr<Tgis_ForestModel> model;
    TForestModelSelector selector;
};

TEST_F(ForestModelSelector, FindsTheGroupUnderEachPoint)
{
    // One selector runs through all points in order, so the misses at (40, 5) and (-1, -1) also
    // check that the previous frame is dropped and that a later hit is still found.
    const struct {
        double x, y;
        const char *expected;
    } cases[] = {{5, 5, "1/1"}, {25, 5, "1/3"}, {15, 15, "2/1"}, {40, 5, "-"}, {-1, -1, "-"}, {12, 3, "1/2"}};
    for (const auto &c : cases)
        EXPECT_EQ(designationOf(at(c.x, c.y)), QString::fromLatin1(c.expected)) << c.x << "," << c.y;
    EXPECT_EQ(selector.Output(), selector.ActualFrame());
}

TEST_F(ForestModelSelector, StaysOnTheFrameWithoutSearching)
{
    Tgis_ForestUnit *third = at(25, 5);
    // Taken after the first hit, so the comparisons below count only the searches made by later
    // moves.
    const int searches = selector.FullSearches();
    EXPECT_EQ(at(22, 2), third);
    EXPECT_EQ(at(29, 9), third);
    EXPECT_EQ(selector.FullSearches(), searches) << "moves inside the frame make no search";
    // x = 15 leaves group 3, which spans 20 to 30, so the kept frame no longer serves and exactly
    // one full search follows.
    EXPECT_EQ(designationOf(at(15, 5)), QStringLiteral("1/2"));
    EXPECT_EQ(selector.FullSearches(), searches + 1);
}

// The path kept with RecordPath: the frame first, then each unit above it
// up to the management unit, as the units' own owners name them.
TEST_F(ForestModelSelector, ThePathRecordedRunsFromTheFrameUpToTheManagementUnit)
{
    at(5, 5);
    EXPECT_EQ(selector.PathLength(), 0) << "nothing is kept unless asked";
    // Takes effect from the next DoIt; the path is then kept until the point finds another frame
    // or none.
    selector.SetRecordPath(true);
    // (23, 3) follows (22, 2) inside the same group, so its path has to be complete even though
    // the frame is kept without a search.
    const struct {
        double x, y;
        const char *frame;
    } cases[] = {{5, 5, "1/1"}, {25, 5, "1/3"}, {15, 15, "2/1"}, {22, 2, "1/3"}, {23, 3, "1/3"}};
    for (const auto &c : cases) {
        Tgis_ForestUnit *frame = at(c.x, c.y);
        ASSERT_EQ(designationOf(frame), QString::fromLatin1(c.frame));
        auto *group = ElementAs<Tgis_PorostniSkupina>(frame);
        ASSERT_TRUE(group);
        // Built from the group's own getters, six units from the group to the management unit, so
        // the recorded path is compared with the tree itself.
        const std::vector<TElement *> expected{group,
                                               group->Get_Porost(),
                                               group->Get_Dilec(),
                                               group->Get_Oddeleni(),
                                               group->Get_LS(),
                                               group->Get_LHC()};
        ASSERT_EQ(selector.PathLength(), int(expected.size())) << c.x << "," << c.y;
        for (int i = 0; i < selector.PathLength(); ++i)
            EXPECT_EQ(selector.PathUnit(i), expected[size_t(i)]) << c.x << "," << c.y << " level " << i;
    }
    // An index outside the path answers null, on either side.
    EXPECT_EQ(selector.PathUnit(-1), nullptr);
    EXPECT_EQ(selector.PathUnit(selector.PathLength()), nullptr);
    at(40, 5);
    EXPECT_EQ(selector.PathLength(), 0) << "no frame, no path";
    // A unit of the path freed reads none.
    Tgis_ForestUnit *frame = at(5, 5);
    ASSERT_TRUE(frame);
    auto *group = ElementAs<Tgis_PorostniSkupina>(frame);
    Tgis_Porost *stand = group->Get_Porost();
    stand->Items()->FreeElement(group);
    // Entries do not move up when one is freed: index 0 reads null and the stand stays at index 1.
    EXPECT_EQ(selector.PathUnit(0), nullptr);
    EXPECT_EQ(selector.PathUnit(1), stand);
}

TEST_F(ForestModelSelector, StaleBoxesHideGroupsUnlessThroughReferenceClass)
{
    // A new group beside the others, the boxes above it not updated.
    Tgis_PorostniSkupina *late =
        model->CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("4"));
    // The group reaches from x = 30 to 40, while the boxes of the units above still end at 30, so
    // (35, 5) lies outside them.
    late->SetGeometry(rectArea(30, 0, 40, 10));
    EXPECT_EQ(at(35, 5), nullptr);
    // With a reference class the search first finds a unit of that class and then the frame below
    // it, and the boxes on both ways still count.
    selector.SetReferenceFrameClassName(QStringLiteral("Tgis_LHC"));
    EXPECT_EQ(at(35, 5), nullptr) << "the stand's box still hides it";
    selector.SetReferenceFrameClassName(QStringLiteral("Tgis_Porost"));
    EXPECT_EQ(at(35, 5), nullptr) << "the management unit's box hides the stand";
    // Brings the boxes above the new group out to x = 40, after which the same point finds it.
    model->SetUpdateAll(true);
    EXPECT_EQ(at(35, 5), late);
    EXPECT_EQ(selector.ActualReferenceFrame(), late->Get_Porost());
}

TEST_F(ForestModelSelector, ReferenceFrameIsTheCompartmentOfTheFrame)
{
    selector.SetReferenceFrameClassName(QStringLiteral("Tgis_Oddeleni"));
    Tgis_ForestUnit *found = at(15, 15);
    ASSERT_TRUE(found);
    EXPECT_EQ(selector.ActualReferenceFrame(), found->Get_Oddeleni());
    // A miss clears the reference frame together with the frame.
    EXPECT_EQ(at(99, 99), nullptr);
    EXPECT_EQ(selector.ActualReferenceFrame(), nullptr);
}

TEST_F(ForestModelSelector, StandsWithoutGeometryAndUnknownClassesFindNothing)
{
    // The stands here have a box from their groups but no geometry, and a box alone is not taken
    // as a hit.
    selector.SetFrameClassName(QStringLiteral("Tgis_Porost"));
    EXPECT_EQ(at(5, 5), nullptr) << "the hit test needs an own geometry";
    selector.SetFrameClassName(QStringLiteral("Tgis_Nic"));
    EXPECT_EQ(selector.FrameClass(), nullptr);
    // The name is kept as given although no class belongs to it.
    EXPECT_EQ(selector.FrameClassName(), QStringLiteral("Tgis_Nic"));
    const int searches = selector.FullSearches();
    EXPECT_EQ(at(5, 5), nullptr);
    // Without a class DoIt ends before a search is made or counted.
    EXPECT_EQ(selector.FullSearches(), searches);
}

TEST_F(ForestModelSelector, FreedFrameReadsNoneAndIsSearchedAfresh)
{
    Tgis_ForestUnit *first = at(5, 5);
    ASSERT_TRUE(first);
    Tgis_Porost *stand = first->Get_Porost();
    stand->Items()->FreeElement(first);
    // Read before another DoIt, so the frame reads null because the group is gone and not because
    // a new search missed.
    EXPECT_EQ(selector.ActualFrame(), nullptr);
    // Nothing else covers the place of the freed group, while its neighbours are still found.
    EXPECT_EQ(designationOf(at(5, 5)), QStringLiteral("-"));
    EXPECT_EQ(designationOf(at(15, 5)), QStringLiteral("1/2"));
    // The selector does not own the model; once the model is freed, both the model and the frame
    // read null.
    model.reset();
    EXPECT_EQ(selector.ForestModel(), nullptr);
    EXPECT_EQ(selector.ActualFrame(), nullptr);
    EXPECT_EQ(at(15, 5), nullptr);
}

class ForestModelSelectorInProject : public GeometryWorldTest {
protected:
    void SetUp() override
    {
        // The selector finds its frame class by registered name, so the classes have to be known
        // before the test sets one.
        registerGisClasses();
        GeometryWorldTest::SetUp();
    }
};

TEST_F(ForestModelSelectorInProject, FindsTheModelUnderData)
{
    auto *data = new TOwnerEntity;
    data->SetName(QStringLiteral("DATA"));
    world->ObjectModel()->AddElement(data);
    Tgis_ForestModel *model = makeMappedForest().release();
    // An entity of another class stands in front of the model, so the search under the data has to
    // look past the first child.
    data->AddElement(new TOwnerEntity);
    data->AddElement(model);
    TForestModelSelector selector;
    // No model was set: the selector found it under the project's data by itself.
    EXPECT_EQ(selector.ForestModel(), model);
    selector.SetFrameClassName(QStringLiteral("Tgis_PorostniSkupina"));
    selector.SetX(5);
    // (5, 15) lies in the only group of stand 2.
    selector.SetY(15);
    selector.DoIt();
    ASSERT_TRUE(selector.ActualFrame());
    // Another model found drops the frame of the old one.
    data->FreeElement(model);
    // Looks for the model again; none is left under the data, so the selector ends up without a
    // model and without a frame.
    selector.FindInput();
    EXPECT_EQ(selector.ForestModel(), nullptr);
    EXPECT_EQ(selector.ActualFrame(), nullptr);
}
