// The spatial relations beside GEOS, an independent implementation, on
// thousands of random areas (with and without holes, with label points
// inside, on and outside them) and lines in general position: two areas
// are related exactly where their insides meet, a line and an area where
// the line's inside meets the area's, and two lines exactly where they
// come within the tolerance.

#include "platform/geometry/spatial/tests/SpatialTestSupport.h"

#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/spatial/t_SpatialAnalysis.h"

#include <geos_c.h>

#include <algorithm>
#include <memory>
#include <random>

using namespace pluvo;
using namespace pluvo::test;

namespace {

using Points = std::vector<TDoubleCoord>;

void geosQuiet(const char *, void *) {}

// The GEOS geometries of our shapes, on one context.
class Geos {
public:
    Geos()
    {
        m_h = GEOS_init_r();
        GEOSContext_setNoticeMessageHandler_r(m_h, geosQuiet, nullptr);
        GEOSContext_setErrorMessageHandler_r(m_h, geosQuiet, nullptr);
    }
    ~Geos() { GEOS_finish_r(m_h); }
    Geos(const Geos &) = delete;
    Geos &operator=(const Geos &) = delete;

    using Owned = std::unique_ptr<GEOSGeometry, std::function<void(GEOSGeometry *)>>;

    Owned area(const Points &shell, const Points &hole) const
    {
        GEOSGeometry *inner = hole.empty() ? nullptr : ring(hole);
        return own(GEOSGeom_createPolygon_r(m_h, ring(shell), inner ? &inner : nullptr, inner ? 1 : 0));
    }
    Owned line(const Points &points) const
    {
        return own(GEOSGeom_createLineString_r(m_h, sequence(points, false)));
    }
    bool valid(const GEOSGeometry *g) const { return GEOSisValid_r(m_h, g) == 1; }
    bool insidesMeet(const GEOSGeometry *a, const GEOSGeometry *b) const
    {
        return GEOSRelatePattern_r(m_h, a, b, "T********") == 1;
    }
    double distance(const GEOSGeometry *a, const GEOSGeometry *b) const
    {
        double d = 0;
        GEOSDistance_r(m_h, a, b, &d);
        return d;
    }

private:
    Owned own(GEOSGeometry *g) const
    {
        return Owned(g, [h = m_h](GEOSGeometry *x) { GEOSGeom_destroy_r(h, x); });
    }
    GEOSCoordSequence *sequence(const Points &points, bool close) const
    {
        const unsigned n = unsigned(points.size() + (close ? 1 : 0));
        GEOSCoordSequence *s = GEOSCoordSeq_create_r(m_h, n, 2);
        for (unsigned i = 0; i < n; ++i)
            GEOSCoordSeq_setXY_r(m_h, s, i, points[i % points.size()].X, points[i % points.size()].Y);
        return s;
    }
    GEOSGeometry *ring(const Points &points) const
    {
        return GEOSGeom_createLinearRing_r(m_h, sequence(points, true));
    }

    GEOSContextHandle_t m_h;
};

// A simple ring around the centre: vertices at nearly even angles, each at
// a radius between 0.3 and 1 of the given one.
Points starRing(std::mt19937_64 &rng, TDoubleCoord centre, double radius, int n)
{
    std::uniform_real_distribution<double> unit(0, 1);
    Points ring;
    for (int i = 0; i < n; ++i) {
        const double a = (i + 0.5 * unit(rng)) * kTwoPi / n;
        const double r = radius * (0.3 + 0.7 * unit(rng));
        ring.push_back({centre.X + r * std::cos(a), centre.Y + r * std::sin(a)});
    }
    return ring;
}

Points randomLine(std::mt19937_64 &rng)
{
    std::uniform_real_distribution<double> where(-10, 110);
    std::uniform_int_distribution<int> count(2, 6);
    std::normal_distribution<double> step(0, 15);
    Points line{{where(rng), where(rng)}};
    for (int i = count(rng); i > 1; --i)
        line.push_back({line.back().X + step(rng), line.back().Y + step(rng)});
    return line;
}

// An area of ours and of GEOS: a star, sometimes with a hole (a small star
// well inside it), and a label point at one of the nine places of its
// box (the corners usually outside the star, the middle in it or in the
// hole).
struct AreaPair {
    std::unique_ptr<TAreaElement> ours;
    Geos::Owned theirs;
};

AreaPair randomArea(std::mt19937_64 &rng, const Geos &geos)
{
    std::uniform_real_distribution<double> where(0, 100);
    std::uniform_real_distribution<double> size(5, 30);
    std::uniform_int_distribution<int> corners(3, 12);
    std::uniform_int_distribution<int> place(1, 9);
    const TDoubleCoord centre{where(rng), where(rng)};
    const double radius = size(rng);
    const int n = corners(rng);
    const Points shell = starRing(rng, centre, radius, n);
    // With six corners or more no edge comes nearer the centre than 0.21 of
    // the radius: a hole within 0.1 of it lies inside.
    Points hole;
    if (n >= 6 && rng() % 2 == 0)
        hole = starRing(rng, centre, radius * 0.1, corners(rng));
    auto area = std::make_unique<TAreaElement>();
    for (const TDoubleCoord &p : shell)
        area->AddXY(p.X, p.Y);
    area->RecalculateRect();
    if (!hole.empty()) {
        auto *h = new TAreaElement;
        for (const TDoubleCoord &p : hole)
            h->AddXY(p.X, p.Y);
        h->RecalculateRect();
        area->AddHole(h);
    }
    // The reference point moves, the box stays.
    const int at = place(rng) - 1;
    area->SetAbsRefX(area->MinX() + (area->MaxX() - area->MinX()) * (at / 3) / 2);
    area->SetAbsRefY(area->MinY() + (area->MaxY() - area->MinY()) * (at % 3) / 2);
    return {std::move(area), geos.area(shell, hole)};
}

std::unique_ptr<TPolyLineElement> lineOf(const Points &points)
{
    auto line = std::make_unique<TPolyLineElement>();
    for (const TDoubleCoord &p : points)
        line->AddXY(p.X, p.Y);
    line->RecalculateRect();
    return line;
}

using SpatialGeos = SpatialTest;

} // namespace

TEST_F(SpatialGeos, AreasAreRelatedExactlyWhereTheirInsidesMeet)
{
    Geos geos;
    TSpatialAnalysisTool tool;
    std::mt19937_64 rng(41);
    int related = 0;
    for (int i = 0; i < 3000; ++i) {
        const AreaPair a = randomArea(rng, geos), b = randomArea(rng, geos);
        ASSERT_TRUE(geos.valid(a.theirs.get()) && geos.valid(b.theirs.get()));
        const bool expected = geos.insidesMeet(a.theirs.get(), b.theirs.get());
        ASSERT_EQ(tool.Relate(a.ours.get(), b.ours.get()), expected) << "pair " << i;
        ASSERT_EQ(tool.Relate(b.ours.get(), a.ours.get()), expected) << "pair " << i;
        related += expected ? 1 : 0;
    }
    EXPECT_GT(related, 300);
    EXPECT_LT(related, 2700);
}

TEST_F(SpatialGeos, LineAndAreaAreRelatedExactlyWhereTheLinesInsideMeetsTheAreas)
{
    Geos geos;
    TSpatialAnalysisTool tool;
    std::mt19937_64 rng(43);
    int related = 0;
    for (int i = 0; i < 4000; ++i) {
        const AreaPair a = randomArea(rng, geos);
        ASSERT_TRUE(geos.valid(a.theirs.get()));
        const Points points = randomLine(rng);
        const auto line = lineOf(points);
        const bool expected = geos.insidesMeet(geos.line(points).get(), a.theirs.get());
        ASSERT_EQ(tool.Relate(line.get(), a.ours.get()), expected) << "pair " << i;
        related += expected ? 1 : 0;
    }
    EXPECT_GT(related, 300);
}

TEST_F(SpatialGeos, LinesAreRelatedExactlyWithinTheTolerance)
{
    Geos geos;
    TSpatialAnalysisTool tool;
    std::mt19937_64 rng(47);
    std::uniform_real_distribution<double> tolerance(0, 8);
    int related = 0, compared = 0;
    for (int i = 0; i < 4000; ++i) {
        const Points p1 = randomLine(rng), p2 = randomLine(rng);
        const double t = i % 4 == 0 ? 0.0 : tolerance(rng);
        const double d = geos.distance(geos.line(p1).get(), geos.line(p2).get());
        // Within a hair of the tolerance the rounding of either side
        // decides; those pairs say nothing.
        if (d > 0 && std::abs(d - t) < 1e-6)
            continue;
        tool.SetTolerance(t);
        const auto a = lineOf(p1), b = lineOf(p2);
        ASSERT_EQ(tool.Relate(a.get(), b.get()), d <= t)
            << "pair " << i << ": distance " << d << ", tolerance " << t;
        related += d <= t ? 1 : 0;
        ++compared;
    }
    EXPECT_GT(related, 300);
    EXPECT_GT(compared, 3900);
}
