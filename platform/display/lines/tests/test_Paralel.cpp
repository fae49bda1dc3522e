// Parallel offsets: a table of lines with their offsets worked out by hand
// (corners both ways, collinear runs, a line turning back, closed rings,
// very short segments, offsets larger than the segments), the distance of
// mitre and inner points from both offset lines at sharp corners, rounded
// corners, and the tool over vertex elements.

#include "LineTestSupport.h"

#include "platform/display/lines/Paralel.h"

#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/geometry/shapes/e_PolyElement.h"

using namespace pluvo;
using namespace pluvo::test;

namespace {

using Points = std::vector<TDoubleCoord>;

std::string show(const Points &p)
{
    std::string s;
    for (const TDoubleCoord &c : p)
        s += "(" + std::to_string(c.X) + ", " + std::to_string(c.Y) + ") ";
    return s;
}

// The distance of p from the infinite line through a and b.
double lineDistance(TDoubleCoord p, TDoubleCoord a, TDoubleCoord b)
{
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    return std::fabs((p.X - a.X) * dy - (p.Y - a.Y) * dx) / std::hypot(dx, dy);
}

} // namespace

TEST(Paralel, OffsetsWorkedOutByHand)
{
    struct Case {
        const char *name;
        Points line;
        double distance;
        bool right;
        double precision;
        Points expected;
    } cases[] = {
        {"left turn, offset right: mitre",
         {{0, 0}, {10, 0}, {10, 10}},
         1,
         true,
         0,
         {{0, -1}, {11, -1}, {11, 10}}},
        {"left turn, offset left: inner",
         {{0, 0}, {10, 0}, {10, 10}},
         1,
         false,
         0,
         {{0, 1}, {9, 1}, {9, 10}}},
        {"precision below 0 is 0", {{0, 0}, {10, 0}, {10, 10}}, 1, true, -5, {{0, -1}, {11, -1}, {11, 10}}},
        {"right turn, offset right: inner",
         {{0, 0}, {10, 0}, {10, -10}},
         2,
         true,
         0,
         {{0, -2}, {8, -2}, {8, -10}}},
        {"collinear run right", {{0, 0}, {5, 0}, {10, 0}}, 1, true, 0, {{0, -1}, {5, -1}, {10, -1}}},
        {"collinear run left", {{0, 0}, {5, 0}, {10, 0}}, 1, false, 0, {{0, 1}, {5, 1}, {10, 1}}},
        {"collinear run right, rounded",
         {{0, 0}, {5, 0}, {10, 0}},
         1,
         true,
         20,
         {{0, -1}, {5, -1}, {10, -1}}},
        {"line turning back on itself", {{0, 0}, {10, 0}, {0, 0}}, 1, true, 0, {{0, -1}, {10, -1}, {0, 1}}},
        // A closed ring is offset as an open line: it is not joined at its
        // first vertex.
        {"closed ring, outside",
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
         1,
         true,
         0,
         {{0, -1}, {11, -1}, {11, 11}, {-1, 11}, {-1, 0}}},
        {"closed ring, inside",
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
         1,
         false,
         0,
         {{0, 1}, {9, 1}, {9, 9}, {1, 9}, {1, 0}}},
        {"very short segment",
         {{0, 0}, {10, 0}, {10, 0.1}, {20, 0.1}},
         1,
         true,
         0,
         {{0, -1}, {11, -1}, {11, -0.9}, {20, -0.9}}},
        // The offset lines of a bend narrower than the offset cross: the
        // offset folds over itself, nothing is cut away.
        {"offset larger than the segments",
         {{0, 0}, {10, 0}, {10, 1}, {0, 1}},
         2,
         false,
         0,
         {{0, 2}, {8, 2}, {8, -1}, {0, -1}}},
        {"one segment", {{3, 4}, {3, 10}}, 0.5, true, 0, {{3.5, 4}, {3.5, 10}}},
        {"repeated vertices are passed over",
         {{0, 0}, {0, 0}, {10, 0}, {10, 0}, {10, 0}, {10, 10}, {10, 10}},
         1,
         true,
         0,
         {{0, -1}, {11, -1}, {11, 10}}},
        {"two equal vertices", {{3, 4}, {3, 4}}, 1, true, 0, {}},
        {"one vertex", {{3, 4}}, 1, true, 0, {}},
        {"no vertex", {}, 1, true, 0, {}},
    };
    for (const Case &c : cases) {
        const Points out =
            OffsetPolyline(c.line.data(), int(c.line.size()), c.distance, c.right, c.precision);
        ASSERT_EQ(out.size(), c.expected.size()) << c.name << ": " << show(out);
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_TRUE(near(out[i], c.expected[i], 1e-9)) << c.name << " point " << i << ": " << show(out);
    }
}

TEST(Paralel, SharpCornersKeepTheDistanceFromBothOffsetLines)
{
    // Spikes of ever smaller angles, offset on the outside (mitre points
    // far out) and on the inside; the corner point lies at the offset from
    // both segments' lines, on the offset side.
    for (double tip : {1.0, 0.1, 0.01}) {
        const Points line{{0, 0}, {10, 0}, {0, tip}};
        for (bool right : {true, false}) {
            const Points out = OffsetPolyline(line.data(), 3, 2, right, 0);
            ASSERT_EQ(out.size(), 3u);
            const TDoubleCoord corner = out[1];
            EXPECT_NEAR(lineDistance(corner, line[0], line[1]), 2, 1e-6) << tip << right;
            EXPECT_NEAR(lineDistance(corner, line[1], line[2]), 2, 1e-6) << tip << right;
            EXPECT_EQ(corner.Y < 0, right) << "the corner is on the offset side";
            if (right) {
                EXPECT_GT(corner.X, 10 + 2 * (10 / tip) * 0.9) << "a mitre reaches far beyond the tip";
            }
        }
    }
}

TEST(Paralel, RoundedOuterCornersAreArcsAroundTheVertex)
{
    const Points line{{0, 0}, {10, 0}, {10, 10}};
    struct Case {
        double precision;
        size_t arcPoints;
    } cases[] = {{10, 3}, {1, 7}, {99, 2}, {150, 2}};
    for (const Case &c : cases) {
        const Points out = OffsetPolyline(line.data(), 3, 1, true, c.precision);
        ASSERT_EQ(out.size(), c.arcPoints + 2) << c.precision;
        // From the perpendicular of the first segment to the one of the
        // second, each point 1 from the vertex, turning steadily.
        EXPECT_TRUE(near(out[1], {10, -1}, 1e-9));
        EXPECT_TRUE(near(out[c.arcPoints], {11, 0}, 1e-9));
        for (size_t i = 1; i <= c.arcPoints; ++i)
            EXPECT_NEAR(GetPointDistance(out[i].X, out[i].Y, 10, 0), 1, 1e-9);
        for (size_t i = 2; i <= c.arcPoints; ++i)
            EXPECT_GT(out[i].X, out[i - 1].X);
        // The inner side has no arc.
        EXPECT_EQ(OffsetPolyline(line.data(), 3, 1, false, c.precision).size(), 3u);
    }
    // A corner too flat for the precision: one point at the distance.
    const Points flat{{0, 0}, {10, 0}, {20, 1}};
    const Points out = OffsetPolyline(flat.data(), 3, 1, true, 99);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_NEAR(GetPointDistance(out[1].X, out[1].Y, 10, 0), 1, 1e-9);
}

TEST(Paralel, ToolOverVertexElements)
{
    registerGeometryClasses();
    TPolyLineElement line;
    line.AddXY(0, 0);
    line.AddXY(10, 0);
    line.AddXY(10, 10);
    TParalel tool;
    tool.Setup(true, 0, 1);
    tool.SetInput(&line);
    tool.DoIt();
    std::unique_ptr<TRectEntity> out(dynamic_cast<TRectEntity *>(tool.Output()));
    ASSERT_TRUE(out);
    ASSERT_EQ(out->GetCount(), 3);
    auto *corner = dynamic_cast<T2DCoordinate *>(out->Get(1));
    ASSERT_TRUE(corner);
    EXPECT_NEAR(corner->x(), 11, 1e-9);
    EXPECT_NEAR(corner->y(), -1, 1e-9);
    EXPECT_EQ(tool.MaxIndex, 2);
    // The input keeps its vertices.
    EXPECT_EQ(line.GetCoordsCount(), 3);
}
