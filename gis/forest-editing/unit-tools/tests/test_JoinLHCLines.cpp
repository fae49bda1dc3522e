// Boundary line ends snapped onto master lines.

#include "gis/forest-editing/unit-tools/t_JoinLHCLines.h"
#include "gis/forest-editing/unit-tools/tests/UnitToolsTestSupport.h"

#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_GECollections.h"

#include <gtest/gtest.h>

using namespace pluvo;
using namespace pluvo::unittest;

namespace {

// Checks how line ends move onto nearby master lines, with points chosen so that each distance
// falls clearly inside or outside the 0.5 limit. Each test fills the layers through add, starts
// the tool through run, and reads the moved points back from the line pointers it kept. The tool's
// result lines hold the old positions of the moved ends, so their point counts show how many ends
// moved.
class JoinLHCLines : public UnitToolsTest {
protected:
    static TPolyLineElement *add(TPolyLineCollection &layer, std::initializer_list<TDoubleCoord> points)
    {
        auto *object = new TTopolLineElement;
        auto *line = test::makeLine(points);
        object->SetGeometry(line);
        layer.AddAndUpdateRect(object);
        return line;
    }
    static void run(TJoinLHCLines &tool, TPolyLineCollection &master, TPolyLineCollection *slave = nullptr)
    {
        tool.SetNoProgress(true);
        tool.SetMasterLines(&master);
        tool.SetSlaveLines(slave);
        tool.SetMasterSnapDistance(0.5);
        tool.SetSlaveSnapDistance(0.5);
        tool.DoIt();
    }
};

TEST_F(JoinLHCLines, MasterEndSnapsOntoTheNearestMasterLine)
{
    // Lines are done in layer order: b and c before a.
    TPolyLineCollection master;
    // The start is about 0.36 from the vertex (10, 0), so it goes there, although the body of a at
    // (9.8, 0) is nearer at 0.3. The start of b is 5 from either vertex of a and drops straight
    // down to (5, 0).
    TPolyLineElement *c = add(master, {{9.8, 0.3}, {9.8, 10}});
    TPolyLineElement *b = add(master, {{5, 0.3}, {5, 10}});
    TPolyLineElement *a = add(master, {{0, 0}, {10, 0}});
    TJoinLHCLines tool;
    run(tool, master);
    EXPECT_EQ(test::pointsOf(*c).front(), (TDoubleCoord{10, 0})) << "onto the vertex within the distance";
    EXPECT_EQ(test::pointsOf(*b).front(), (TDoubleCoord{5, 0})) << "onto the body";
    EXPECT_EQ(test::pointsOf(*a), (std::vector<TDoubleCoord>{{0, 0}, {10, 0}})) << "its end lies on c already";
    EXPECT_EQ(test::pointsOf(*tool.LResult()), (std::vector<TDoubleCoord>{{9.8, 0.3}, {5, 0.3}}));
    EXPECT_EQ(tool.LResult()->GetName(), QStringLiteral("ResMaster"));
    // A second run finds everything in place and records nothing.
    run(tool, master);
    // The result line covers one run only; the two points of the first run are not carried over.
    EXPECT_EQ(tool.LResult()->GetCoordsCount(), 0);
}

TEST_F(JoinLHCLines, ShortLineAlreadyOnTheTargetsEndStays)
{
    TPolyLineCollection master;
    add(master, {{0, 0}, {0, 10}});
    // The free end is 0.3 from the target's body, within the limit, but the other end already sits
    // on the target's end (0, 0). Snapping to (0, 0.5) would lay the whole short line along the
    // target.
    TPolyLineElement *shortLine = add(master, {{0.3, 0.5}, {0, 0}});
    TJoinLHCLines tool;
    run(tool, master);
    EXPECT_EQ(test::pointsOf(*shortLine).front(), (TDoubleCoord{0.3, 0.5}));
    EXPECT_EQ(tool.LResult()->GetCoordsCount(), 0);
}

TEST_F(JoinLHCLines, SlaveEndsSnapOntoMastersOnlyAndFallBackWithoutDirection)
{
    for (bool inAngle : {false, true}) {
        SCOPED_TRACE(inAngle);
        TPolyLineCollection master, slave;
        add(master, {{0, 0}, {10, 0}});
        // Its end leaves eastwards, the master line lies below it.
        TPolyLineElement *sideways = add(master, {{-10, 20.3}, {5, 20.3}});
        add(master, {{0, 20}, {10, 20}});
        TPolyLineElement *s1 = add(slave, {{-10, 0.3}, {5, 0.3}});
        // The end is 0.6 from the master line, just too far, yet only about 0.14 from the start of
        // the next slave line. It would move if slaves were candidates.
        TPolyLineElement *s2 = add(slave, {{5, 5}, {5, 0.6}});
        add(slave, {{4.9, 0.7}, {4.9, 3}});
        TJoinLHCLines tool;
        tool.SetSnapInAngle(inAngle);
        tool.SetAngleTolerance(0.1);
        run(tool, master, &slave);
        EXPECT_EQ(test::pointsOf(*s1).back(), (TDoubleCoord{5, 0})) << "a slave end always finds the master";
        EXPECT_EQ(test::pointsOf(*s2).back(), (TDoubleCoord{5, 0.6})) << "never onto another slave";
        // The end is 0.3 above the master line but runs parallel to it. With the angle demanded it
        // stays, while s1, equally parallel, still snaps because it is a slave.
        EXPECT_EQ(test::pointsOf(*sideways).back(), inAngle ? (TDoubleCoord{5, 20.3}) : (TDoubleCoord{5, 20}));
        // Only the end of s1 is recorded here; the moved master end is not counted among the
        // slaves.
        EXPECT_EQ(tool.LSlave()->GetCoordsCount(), 1);
    }
}

TEST_F(JoinLHCLines, WithoutMasterLinesNothingMoves)
{
    TJoinLHCLines tool;
    // Called directly, as run would set a master layer. The tool stops after one message and
    // creates no result line.
    tool.DoIt();
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("JoinLHCLines - MasterLines not found !!!!")});
    EXPECT_EQ(tool.LResult(), nullptr);
}

} // namespace
