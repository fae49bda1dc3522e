/*
 * Checks how near points and texts must lie to count as duplicates and what becomes of them. A
 * near one is freed when the listed params agree with those of the one that stays, and is left and
 * counted as unsolved when they differ. The tests fill a layer, run the tool on it and compare
 * what remains, the counts or the messages.
 */
#include "CleaningTestSupport.h"

#include "platform/geometry/cleaning/t_DuplicatePoints.h"

using namespace pluvo;
using namespace pluvo::test;

namespace {

class DuplicatePointsTest : public CleaningTest {};

} // namespace

// Points 0.5 m and exactly 1 m from P, with the tolerance 0 (which becomes
// 1): only the nearer one goes.
TEST_F(DuplicatePointsTest, PointsStrictlyNearerThanTheToleranceGo)
{
    struct Case {
        double distance;
        bool freed;
    };
    // The values 0.999 and 1.0 stand on either side of the limit. Q is shifted along X only, so
    // the number is the distance itself.
    const std::vector<Case> cases = {{0.0, true}, {0.5, true}, {0.999, true}, {1.0, false}, {1.5, false}};
    for (const Case &c : cases) {
        host.clear();
        auto *layer = makeLayer<TPointCollection>(QStringLiteral("PNT"));
        addPoint(*layer, QStringLiteral("P"), 100, 100);
        addPoint(*layer, QStringLiteral("Q"), 100 + c.distance, 100);
        TFreeDuplicateGeometryPoints tool;
        tool.SetInput(layer);
        tool.DoIt();
        EXPECT_DOUBLE_EQ(tool.Tolerance(), 1.0);
        EXPECT_EQ(layer->GetCount(), c.freed ? 1 : 2) << c.distance;
        EXPECT_EQ(host.messages().value(0), QStringLiteral("PNT Bylo odstraněno ") + (c.freed ? "1" : "0") +
                                                QStringLiteral(" duplicit - 0 nelze řešit automaticky."))
            << c.distance;
        delete layer;
    }
}

// Three points in one place and one 3 m away, with a tolerance of 5: the
// first stays; the others agree on the listed value only in part.
TEST_F(DuplicatePointsTest, ParamsDecideWhatIsFreedAndWhatIsLeft)
{
    auto *layer = makeLayer<TPointCollection>(QStringLiteral("PNT"));
    addPoint(*layer, QStringLiteral("same"), 0, 0);
    addPoint(*layer, QStringLiteral("same"), 0, 0);
    addPoint(*layer, QStringLiteral("other"), 0, 0);
    addPoint(*layer, QStringLiteral("same"), 3, 0);
    TFreeDuplicateGeometryPoints tool;
    tool.SetInput(layer);
    tool.SetPropertyNumber(0, QStringLiteral("Name"));
    // With 5 the point 3 m away is near enough to be compared; with the tolerance of 1 it would
    // stay untouched.
    tool.SetPropertyNumber(1, QStringLiteral("5"));
    tool.SetWithoutPrompt(true);
    tool.DoIt();
    // Against the first point, the second and the fourth agree in Name and go, which makes 2
    // solved. The third lies in the same place but is called "other", so it stays as the 1
    // unsolved.
    EXPECT_EQ(tool.SolvedCount(), 2);
    EXPECT_EQ(tool.UnsolvedCount(), 1);
    EXPECT_EQ(namesOf(*layer), (QStringList{QStringLiteral("same"), QStringLiteral("other")}));
    EXPECT_TRUE(host.messages().isEmpty());
}

TEST_F(DuplicatePointsTest, TextsAndWrongLayersAreTold)
{
    auto *areas = makeLayer(QStringLiteral("ARE"));
    addSquare(*areas, QStringLiteral("A"), 0, 0, 1);
    TFreeDuplicateGeometryPoints tool;
    tool.SetName(QStringLiteral("T"));
    tool.SetInput(areas);
    tool.DoIt();
    // The message opens with the tool's name T, directly followed by the text.
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("TVrstva neobsahuje body nebo texty")});

    host.clear();
    auto *texts = makeLayer<TTextCollection>(QStringLiteral("TXT"));
    // Both texts have the same wording and the same rectangle, so one of them is a duplicate.
    for (int i = 0; i < 2; ++i) {
        auto *text = new TTextElement;
        text->SetText(QStringLiteral("popis"));
        text->SetMinX(10);
        text->SetMinY(10);
        text->SetMaxX(12);
        text->SetMaxY(11);
        addObject(*texts, QStringLiteral("t"), text);
    }
    // The same tool is used again after refusing the area layer; the refusal must not keep it from
    // working on the next Input.
    tool.SetInput(texts);
    tool.DoIt();
    EXPECT_EQ(texts->GetCount(), 1);
    EXPECT_EQ(host.messages(),
              QStringList{QStringLiteral("TXT Bylo odstraněno 1 duplicit - 0 nelze řešit automaticky.")});
}
