// Our plane geometry beside GEOS, an independent implementation, on
// thousands of random and degenerate rings and segments: collinear and
// repeated vertices, rings with horizontal edges on a grid, segments that
// touch, overlap or have no length. Where our rules differ from GEOS on
// purpose, the test says which rule and checks that the difference is
// exactly that.

#include "platform/geometry/testing/GeometryTestSupport.h"

#include "platform/geometry/shapes/AreaUnion.h"
#include "platform/geometry/shapes/RingRoutines.h"
#include "platform/geometry/shapes/e_AreaElement.h"

#include <geos_c.h>

#include <array>
#include <functional>
#include <memory>
#include <random>

using namespace pluvo;
using namespace pluvo::test;

namespace {

using Ring = std::vector<TDoubleCoord>;

void geosNotice(const char *, void *) {}

// The GEOS calls this test needs, on one context.
class Geos {
public:
    Geos()
    {
        m_h = GEOS_init_r();
        GEOSContext_setNoticeMessageHandler_r(m_h, geosNotice, nullptr);
        GEOSContext_setErrorMessageHandler_r(m_h, geosNotice, nullptr);
    }
    ~Geos() { GEOS_finish_r(m_h); }
    Geos(const Geos &) = delete;
    Geos &operator=(const Geos &) = delete;

    GEOSContextHandle_t h() const { return m_h; }

    GEOSCoordSequence *sequence(const Ring &points, bool close) const
    {
        const unsigned n = unsigned(points.size() + (close ? 1 : 0));
        GEOSCoordSequence *s = GEOSCoordSeq_create_r(m_h, n, 2);
        for (unsigned i = 0; i < n; ++i) {
            const TDoubleCoord &p = points[i % points.size()];
            GEOSCoordSeq_setXY_r(m_h, s, i, p.X, p.Y);
        }
        return s;
    }
    GEOSGeometry *ring(const Ring &points) const
    {
        return GEOSGeom_createLinearRing_r(m_h, sequence(points, true));
    }
    GEOSGeometry *polygon(const Ring &shell, const std::vector<Ring> &holes = {}) const
    {
        std::vector<GEOSGeometry *> inner;
        for (const Ring &h : holes)
            inner.push_back(ring(h));
        return GEOSGeom_createPolygon_r(m_h, ring(shell), inner.data(), unsigned(inner.size()));
    }
    // A segment of no length is a point to GEOS: its line strings of two
    // equal points meet nothing.
    GEOSGeometry *segment(const TDoubleCoord &a, const TDoubleCoord &b) const
    {
        if (a == b)
            return point(a.X, a.Y);
        return GEOSGeom_createLineString_r(m_h, sequence({a, b}, false));
    }
    GEOSGeometry *point(double x, double y) const { return GEOSGeom_createPointFromXY_r(m_h, x, y); }
    void destroy(GEOSGeometry *g) const { GEOSGeom_destroy_r(m_h, g); }

private:
    GEOSContextHandle_t m_h;
};

// Owns one GEOS geometry.
struct GeosGeometry {
    const Geos &geos;
    GEOSGeometry *g;
    ~GeosGeometry() { geos.destroy(g); }
};

// ------------------------------------------------------------ ring makers

// A ring around a centre with its vertices at growing angles. Spread: the
// angles are near even steps, so that the ring holds the middle of its
// circle and never crosses itself; otherwise a wide gap may make it cross
// (the callers keep only the rings GEOS finds valid).
Ring starRing(std::mt19937_64 &rng, TDoubleCoord centre, double radius, int n, bool spread = false)
{
    std::uniform_real_distribution<double> unit(0, 1);
    std::vector<double> angles;
    for (int i = 0; i < n; ++i)
        angles.push_back(spread ? (i + 0.5 * unit(rng)) * kTwoPi / n : unit(rng) * kTwoPi);
    std::sort(angles.begin(), angles.end());
    Ring ring;
    for (double a : angles) {
        const double r = radius * (0.3 + 0.7 * unit(rng));
        ring.push_back({centre.X + r * std::cos(a), centre.Y + r * std::sin(a)});
    }
    return ring;
}

// The same on whole numbers: repeated and collinear vertices, vertices
// sharing their Y with others.
Ring gridStarRing(std::mt19937_64 &rng, int radius, int n)
{
    Ring ring = starRing(rng, {0, 0}, radius, n);
    for (TDoubleCoord &p : ring)
        p = {std::round(p.X), std::round(p.Y)};
    return ring;
}

// A histogram of bars on whole numbers: a ring of horizontal and vertical
// edges, many at the same heights.
Ring histogramRing(std::mt19937_64 &rng, int bars)
{
    std::uniform_int_distribution<int> height(1, 4);
    std::uniform_int_distribution<int> width(1, 2);
    Ring ring{{0, 0}};
    double x = 0;
    for (int i = 0; i < bars; ++i) {
        const double h = height(rng);
        ring.push_back({x, h});
        x += width(rng);
        ring.push_back({x, h});
    }
    ring.push_back({x, 0});
    return ring;
}

// Degenerate variants of a ring: a repeated vertex, a vertex in the middle
// of an edge, another start vertex, the other direction.
Ring degenerate(const Ring &ring, std::mt19937_64 &rng, int kind)
{
    Ring out = ring;
    std::uniform_int_distribution<size_t> at(0, ring.size() - 1);
    switch (kind % 4) {
    case 0: {
        const size_t i = at(rng);
        out.insert(out.begin() + long(i), ring[i]);
        break;
    }
    case 1: {
        const size_t i = at(rng);
        const TDoubleCoord &a = ring[i], &b = ring[(i + 1) % ring.size()];
        out.insert(out.begin() + long(i) + 1, {(a.X + b.X) / 2, (a.Y + b.Y) / 2});
        break;
    }
    case 2:
        std::rotate(out.begin(), out.begin() + long(at(rng)), out.end());
        break;
    default:
        std::reverse(out.begin(), out.end());
        break;
    }
    return out;
}

// Every ring of the test, each valid for GEOS.
std::vector<Ring> testRings(const Geos &geos)
{
    std::mt19937_64 rng(20240611);
    std::uniform_int_distribution<int> count(3, 40);
    std::uniform_real_distribution<double> offset(-1e6, 1e6);
    std::vector<Ring> rings;
    for (int i = 0; i < 3000; ++i) {
        Ring r;
        switch (i % 5) {
        case 0:
            r = starRing(rng, {0, 0}, 10, count(rng));
            break;
        case 1: // far from the origin, as national coordinates are
            r = starRing(rng, {-700000 + offset(rng) / 100, -1100000 + offset(rng) / 100}, 500, count(rng));
            break;
        case 2:
            r = gridStarRing(rng, 6, count(rng));
            break;
        case 3:
            r = histogramRing(rng, 2 + i % 7);
            break;
        default:
            r = degenerate(i % 2 ? gridStarRing(rng, 5, count(rng)) : histogramRing(rng, 4), rng, i / 5);
            break;
        }
        if (r.size() < 3)
            continue;
        GeosGeometry poly{geos, geos.polygon(r)};
        if (GEOSisValid_r(geos.h(), poly.g) == 1)
            rings.push_back(std::move(r));
    }
    return rings;
}

TPolyLineElement *lineOf(const Ring &points, bool close)
{
    auto *line = new TPolyLineElement;
    for (const TDoubleCoord &p : points)
        line->AddXY(p.X, p.Y);
    if (close)
        line->AddXY(points.front().X, points.front().Y);
    return line;
}

// A bound of the rounding error of a sum of the ring's trapezoid terms.
double areaErrorBound(const Ring &r)
{
    double sum = 0;
    for (size_t i = 0; i < r.size(); ++i) {
        const TDoubleCoord &a = r[i], &b = r[(i + 1) % r.size()];
        sum += std::abs((b.X - a.X) * (b.Y + a.Y));
    }
    return double(r.size() + 8) * 2.3e-16 * sum + 1e-300;
}

} // namespace

class GeosDifferential : public GeometryTest {
protected:
    Geos geos;
};

TEST_F(GeosDifferential, AreaSignAndLengthOfRings)
{
    const std::vector<Ring> rings = testRings(geos);
    ASSERT_GT(rings.size(), 2500u);
    for (const Ring &r : rings) {
        std::unique_ptr<TPolyLineElement> open(lineOf(r, false));
        std::unique_ptr<TPolyLineElement> closed(lineOf(r, true));
        GeosGeometry poly{geos, geos.polygon(r)};
        double area = 0, length = 0;
        ASSERT_EQ(GEOSArea_r(geos.h(), poly.g, &area), 1);
        ASSERT_EQ(GEOSLength_r(geos.h(), poly.g, &length), 1);
        const double ours = open->GetArea();
        const double bound = areaErrorBound(r);
        ASSERT_NEAR(std::abs(ours), area, bound) << r.size();
        // Our sign: positive for a ring running clockwise.
        char ccw = 0;
        GEOSCoordSeq_isCCW_r(geos.h(),
                             GEOSGeom_getCoordSeq_r(geos.h(), GEOSGetExteriorRing_r(geos.h(), poly.g)), &ccw);
        if (area > bound) {
            ASSERT_EQ(ours > 0, ccw == 0) << area;
        }
        // The open line leaves out the closing edge; closed, it is the
        // perimeter.
        ASSERT_NEAR(closed->GetLength(), length, 1e-12 * length);
        const TDoubleCoord &first = r.front(), &last = r.back();
        ASSERT_NEAR(open->GetLength() + std::hypot(first.X - last.X, first.Y - last.Y), length,
                    1e-12 * length);
    }
}

TEST_F(GeosDifferential, AreaAndLengthOfRingsWithHoles)
{
    std::mt19937_64 rng(77);
    for (int i = 0; i < 500; ++i) {
        // Holes in a 3 x 3 grid of cells inside the shell's inner circle.
        const Ring shell = starRing(rng, {100, -50}, 200, 10 + i % 30, true);
        std::vector<Ring> holes;
        for (int h = 0; h < 1 + i % 9; ++h) {
            const TDoubleCoord centre{100 + (h % 3 - 1) * 18.0, -50 + (h / 3 - 1) * 18.0};
            Ring hole = starRing(rng, centre, 8, 3 + (i + h) % 12, true);
            if (h % 2)
                std::reverse(hole.begin(), hole.end());
            holes.push_back(hole);
        }
        GeosGeometry poly{geos, geos.polygon(shell, holes)};
        if (GEOSisValid_r(geos.h(), poly.g) != 1) {
            char *why = GEOSisValidReason_r(geos.h(), poly.g);
            ADD_FAILURE() << i << ": " << why;
            GEOSFree_r(geos.h(), why);
            break;
        }
        double area = 0, length = 0;
        GEOSArea_r(geos.h(), poly.g, &area);
        GEOSLength_r(geos.h(), poly.g, &length);

        std::unique_ptr<TPolyLineElement> outer(lineOf(shell, true));
        double ours = std::abs(outer->GetArea());
        double perimeter = outer->GetLength();
        double bound = areaErrorBound(shell);
        for (const Ring &h : holes) {
            std::unique_ptr<TPolyLineElement> hole(lineOf(h, true));
            ours -= std::abs(hole->GetArea());
            perimeter += hole->GetLength();
            bound += areaErrorBound(h);
        }
        ASSERT_NEAR(ours, area, bound) << i;
        ASSERT_NEAR(perimeter, length, 1e-12 * length) << i;
    }
}

TEST_F(GeosDifferential, PointInRing)
{
    const std::vector<Ring> rings = testRings(geos);
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> unit(0, 1);
    long compared = 0, onBorderByOurRule = 0;
    for (const Ring &r : rings) {
        GeosGeometry poly{geos, geos.polygon(r)};
        GeosGeometry boundary{geos, geos.ring(r)};
        const std::unique_ptr<const GEOSPreparedGeometry, std::function<void(const GEOSPreparedGeometry *)>>
            preparedOwner(GEOSPrepare_r(geos.h(), poly.g),
                          [&](const GEOSPreparedGeometry *p) { GEOSPreparedGeom_destroy_r(geos.h(), p); });
        const GEOSPreparedGeometry *prepared = preparedOwner.get();
        double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
        for (const TDoubleCoord &p : r) {
            minX = std::min(minX, p.X), maxX = std::max(maxX, p.X);
            minY = std::min(minY, p.Y), maxY = std::max(maxY, p.Y);
        }
        // Vertices, edge middles, points on the lines through vertices
        // (the ray passes through vertices and along horizontal edges),
        // whole and half grid points, and random points.
        std::vector<TDoubleCoord> probes;
        for (size_t i = 0; i < r.size(); ++i) {
            const TDoubleCoord &a = r[i], &b = r[(i + 1) % r.size()];
            probes.push_back(a);
            probes.push_back({(a.X + b.X) / 2, (a.Y + b.Y) / 2});
            probes.push_back({minX - 1, a.Y});
            probes.push_back({minX + (maxX - minX) * unit(rng), a.Y});
            probes.push_back({std::round(a.X) + 0.5, a.Y});
        }
        for (int i = 0; i < 20; ++i) {
            const double x = minX - 1 + (maxX - minX + 2) * unit(rng);
            const double y = minY - 1 + (maxY - minY + 2) * unit(rng);
            probes.push_back({x, y});
            probes.push_back({std::round(x * 2) / 2, std::round(y * 2) / 2});
        }
        for (const TDoubleCoord &p : probes) {
            GeosGeometry point{geos, geos.point(p.X, p.Y)};
            const bool theirs = GEOSPreparedContainsProperly_r(geos.h(), prepared, point.g) == 1;
            const bool ours = IsPointInRing(r, p.X, p.Y);
            ++compared;
            if (ours == theirs)
                continue;
            // Our rule: a point within 1e-9 of an edge's line and inside its
            // box widened by 1e-4 is on the border, so not inside.
            double distance = 0;
            GEOSDistance_r(geos.h(), boundary.g, point.g, &distance);
            ASSERT_TRUE(theirs && !ours && distance < 1.5e-4)
                << "ours " << ours << " at (" << p.X << ", " << p.Y << "), border " << distance;
            ++onBorderByOurRule;
        }
    }
    EXPECT_GT(compared, 200000);
    // Half-way points of float edges miss the exact line by a rounding:
    // about half of them lie inside for GEOS, on the border for us.
    EXPECT_GT(onBorderByOurRule, 1000);
}

TEST_F(GeosDifferential, SegmentIntersections)
{
    std::mt19937_64 rng(99);
    std::uniform_real_distribution<double> coord(0, 100);
    std::uniform_int_distribution<int> grid(0, 6);
    std::uniform_real_distribution<double> offset(-1e6, 1e6);
    long compared = 0, parallelByOurRule = 0, pointsCompared = 0;
    for (int i = 0; i < 24000; ++i) {
        TDoubleCoord a, b, c, d;
        switch (i % 4) {
        case 0: // anywhere
            a = {coord(rng), coord(rng)}, b = {coord(rng), coord(rng)};
            c = {coord(rng), coord(rng)}, d = {coord(rng), coord(rng)};
            break;
        case 1: // on a small grid: touching, overlapping, collinear, no length
            a = {double(grid(rng)), double(grid(rng))}, b = {double(grid(rng)), double(grid(rng))};
            c = {double(grid(rng)), double(grid(rng))}, d = {double(grid(rng)), double(grid(rng))};
            break;
        case 2: { // the second starts on the first (a T or an end on an end)
            a = {coord(rng), coord(rng)}, b = {coord(rng), coord(rng)};
            const double t = double(grid(rng)) / 6;
            c = {a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t};
            d = {coord(rng), coord(rng)};
            break;
        }
        default: { // far from the origin
            const TDoubleCoord o{-700000 + offset(rng) / 1000, -1100000 + offset(rng) / 1000};
            a = {o.X + coord(rng), o.Y + coord(rng)}, b = {o.X + coord(rng), o.Y + coord(rng)};
            c = {o.X + coord(rng), o.Y + coord(rng)}, d = {o.X + coord(rng), o.Y + coord(rng)};
            break;
        }
        }
        GeosGeometry s1{geos, geos.segment(a, b)};
        GeosGeometry s2{geos, geos.segment(c, d)};
        const bool theirs = GEOSIntersects_r(geos.h(), s1.g, s2.g) == 1;
        const LineIntersection r = IntersectLines(a.X, a.Y, b.X, b.Y, c.X, c.Y, d.X, d.Y);
        const bool ours = SegmentsIntersect(a.X, a.Y, b.X, b.Y, c.X, c.Y, d.X, d.Y);
        ++compared;
        if (r.Parallel) {
            // Our rule: segments whose lines are parallel never intersect,
            // not even when they overlap or touch end to end.
            ASSERT_FALSE(ours);
            parallelByOurRule += theirs;
            continue;
        }
        ASSERT_EQ(ours, theirs) << i << ": (" << a.X << ", " << a.Y << ")-(" << b.X << ", " << b.Y << ") ("
                                << c.X << ", " << c.Y << ")-(" << d.X << ", " << d.Y << ")";
        if (!ours)
            continue;
        // The meeting point, where the lines cross at a fair angle.
        const double sine = std::abs((b.X - a.X) * (d.Y - c.Y) - (b.Y - a.Y) * (d.X - c.X)) /
                            (std::hypot(b.X - a.X, b.Y - a.Y) * std::hypot(d.X - c.X, d.Y - c.Y));
        if (!(sine > 1e-3))
            continue;
        GeosGeometry meet{geos, GEOSIntersection_r(geos.h(), s1.g, s2.g)};
        if (GEOSGeomTypeId_r(geos.h(), meet.g) != GEOS_POINT)
            continue;
        double gx = 0, gy = 0;
        GEOSGeomGetX_r(geos.h(), meet.g, &gx);
        GEOSGeomGetY_r(geos.h(), meet.g, &gy);
        const double scale = 1 + std::max(std::abs(gx), std::abs(gy));
        ASSERT_NEAR(r.X, gx, 1e-9 * scale) << i;
        ASSERT_NEAR(r.Y, gy, 1e-9 * scale) << i;
        ++pointsCompared;
    }
    EXPECT_EQ(compared, 24000);
    EXPECT_GT(parallelByOurRule, 20); // the grid makes collinear touches
    EXPECT_GT(pointsCompared, 4000);
}


namespace {

// An area of the ring's vertices as they are.
TAreaElement *unionTestArea(const Ring &ring)
{
    auto *area = new TAreaElement;
    for (const TDoubleCoord &p : ring)
        area->AddXY(p.X, p.Y);
    area->RecalculateRect();
    return area;
}

Ring unionTestRing(const TPolyElement &poly)
{
    Ring ring;
    for (int i = 0; i < poly.CoordsCount(); ++i)
        ring.push_back({poly.GetX(i), poly.GetY(i)});
    return ring;
}

// The area's parts as one GEOS collection of polygons (holes as holes).
GEOSGeometry *unionTestGeos(const Geos &geos, TGeometry *geometry, int type)
{
    std::vector<GEOSGeometry *> polygons;
    for (TAreaElement *part : AreaPartsOf(geometry)) {
        std::vector<Ring> holes;
        part->ForEachHole([&](TAreaElement *h) { holes.push_back(unionTestRing(*h)); });
        polygons.push_back(geos.polygon(unionTestRing(*part), holes));
    }
    return GEOSGeom_createCollection_r(geos.h(), type, polygons.data(), unsigned(polygons.size()));
}

// A rectangle of cells (x0, y0 its lower left one), clockwise or not.
Ring unionTestBox(double x0, double y0, double w, double h, bool clockwise)
{
    Ring r{{x0, y0}, {x0 + w, y0}, {x0 + w, y0 + h}, {x0, y0 + h}};
    if (clockwise)
        std::reverse(r.begin(), r.end());
    return r;
}

} // namespace

// A multi-area's parts merged where they share a border, beside GEOS's
// union of them: the same point set, valid by GEOS, the same area and the
// same number of pieces; parts that share no border are left alone.
TEST_F(GeosDifferential, MergedAreaPartsAreTheUnionOfTheParts)
{
    constexpr double x0 = -600000.25, y0 = -1100000.5, cell = 10;
    struct Case {
        const char *name;
        std::vector<std::array<int, 4>> boxes; // x, y, width, height in cells
        bool merged;                           // a border is shared
        int pieces;
        int holes;
    };
    const Case cases[] = {
        {"two neighbours", {{0, 0, 1, 1}, {1, 0, 1, 1}}, true, 1, 0},
        {"a vertex of one on the other's edge", {{0, 0, 2, 2}, {2, 0, 1, 1}}, true, 1, 0},
        {"a ring around a hole", {{0, 0, 3, 1}, {0, 2, 3, 1}, {0, 1, 1, 1}, {2, 1, 1, 1}}, true, 1, 1},
        {"a hole touching the outline in a point", {{0, 0, 3, 1}, {0, 1, 1, 1}, {2, 1, 1, 1}, {0, 2, 2, 1}}, true, 1,
         1},
        {"a piece touching another in a corner", {{0, 0, 1, 1}, {0, 1, 1, 1}, {1, 2, 1, 1}}, true, 2, 0},
        {"apart", {{0, 0, 1, 1}, {3, 0, 1, 1}}, false, 2, 0},
        {"corners only", {{0, 0, 1, 1}, {1, 1, 1, 1}}, false, 2, 0},
        {"overlapping", {{0, 0, 2, 1}, {1, 0, 2, 1}}, false, 1, 0},
        {"one inside another", {{0, 0, 3, 3}, {1, 1, 1, 1}}, false, 1, 0},
    };
    for (bool clockwise : {false, true})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (clockwise ? ", clockwise" : ""));
            auto parts = std::make_unique<TMultiAreaElement>();
            for (std::size_t i = 0; i < c.boxes.size(); ++i) {
                const auto [x, y, w, h] = c.boxes[i];
                // The second part runs the other way: the merge turns it.
                parts->AddAndUpdateRect(unionTestArea(unionTestBox(x0 + x * cell, y0 + y * cell, w * cell, h * cell,
                                                                   clockwise != (i == 1))));
            }
            const std::unique_ptr<TAreaElement> merged = MergedAreaParts(parts.get());
            ASSERT_EQ(merged != nullptr, c.merged);
            if (!merged)
                continue;
            GeosGeometry ours{geos, unionTestGeos(geos, merged.get(), GEOS_MULTIPOLYGON)};
            GeosGeometry input{geos, unionTestGeos(geos, parts.get(), GEOS_GEOMETRYCOLLECTION)};
            GeosGeometry reference{geos, GEOSUnaryUnion_r(geos.h(), input.g)};
            EXPECT_EQ(GEOSisValid_r(geos.h(), ours.g), 1);
            EXPECT_EQ(GEOSEquals_r(geos.h(), ours.g, reference.g), 1);
            EXPECT_EQ(GEOSGetNumGeometries_r(geos.h(), ours.g), c.pieces);
            double area = 0, expected = 0;
            GEOSArea_r(geos.h(), ours.g, &area);
            GEOSArea_r(geos.h(), reference.g, &expected);
            EXPECT_NEAR(area, expected, 1e-6);
            EXPECT_NEAR(merged->GetArea(), parts->GetArea(), 1e-6);
            int holes = 0;
            for (TAreaElement *piece : AreaPartsOf(merged.get())) {
                piece->ForEachHole([&](TAreaElement *) { ++holes; });
                // The outline keeps the first part's direction (ours:
                // positive when clockwise).
                EXPECT_EQ(piece->RealWholeArea() > 0, clockwise);
            }
            EXPECT_EQ(holes, c.holes);
        }
}

// Random sets of cells and double cells of a grid (double cells put a
// vertex of their neighbours on their long edges): wherever the merge
// answers, it is GEOS's union, valid; where it does not, nothing was to be
// merged.
TEST_F(GeosDifferential, MergedRandomCellsAreGeosUnion)
{
    std::mt19937_64 rng(135);
    std::uniform_int_distribution<int> coin(0, 2);
    int merged = 0, pinched = 0;
    for (int round = 0; round < 400; ++round) {
        const int n = 3 + round % 5;
        std::vector<std::vector<bool>> taken(std::size_t(n), std::vector<bool>(std::size_t(n), false));
        auto parts = std::make_unique<TMultiAreaElement>();
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                if (taken[std::size_t(y)][std::size_t(x)] || coin(rng) == 0)
                    continue;
                const bool wide = x + 1 < n && !taken[std::size_t(y)][std::size_t(x) + 1] && coin(rng) == 0;
                taken[std::size_t(y)][std::size_t(x)] = true;
                if (wide)
                    taken[std::size_t(y)][std::size_t(x) + 1] = true;
                parts->AddAndUpdateRect(
                    unionTestArea(unionTestBox(-700000 + x * 7.5, -1050000 + y * 7.5, wide ? 15 : 7.5, 7.5, true)));
            }
        if (parts->GetCount() < 2)
            continue;
        GeosGeometry input{geos, unionTestGeos(geos, parts.get(), GEOS_GEOMETRYCOLLECTION)};
        GeosGeometry reference{geos, GEOSUnaryUnion_r(geos.h(), input.g)};
        const std::unique_ptr<TAreaElement> ours = MergedAreaParts(parts.get());
        if (!ours) {
            EXPECT_EQ(GEOSGetNumGeometries_r(geos.h(), reference.g), parts->GetCount()) << round;
            continue;
        }
        ++merged;
        GeosGeometry mine{geos, unionTestGeos(geos, ours.get(), GEOS_MULTIPOLYGON)};
        ASSERT_EQ(GEOSisValid_r(geos.h(), mine.g), 1) << round;
        ASSERT_EQ(GEOSEquals_r(geos.h(), mine.g, reference.g), 1) << round;
        ASSERT_EQ(GEOSGetNumGeometries_r(geos.h(), mine.g), GEOSGetNumGeometries_r(geos.h(), reference.g)) << round;
        EXPECT_NEAR(ours->GetArea(), parts->GetArea(), 1e-6) << round;
        if (GEOSGetNumGeometries_r(geos.h(), mine.g) > 1)
            ++pinched;
    }
    EXPECT_GT(merged, 300);
    EXPECT_GT(pinched, 50);
}
