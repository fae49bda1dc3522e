/*
 * Compares two areas by flattening each into a plain list of rings and running cheap tests before
 * costly ones. Boxes come first, then total areas, and last the distance from each vertex to the
 * other area's segments, whose cost grows with the product of the vertex counts. Rings carry no
 * mark of being outer or hole, and their start vertex and direction do not matter.
 */
#include "platform/geometry/cleaning/AreaLikeness.h"

#include "platform/geometry/shapes/e_AreaElement.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace pluvo {

namespace {

using Ring = std::vector<TDoubleCoord>;

// A multi-area adds the rings of its parts instead of its own coordinates; holes are then followed
// recursively in both cases. An area without coordinates adds no ring.
void collectRings(const TAreaElement &area, std::vector<Ring> &rings)
{
    if (area.Is<TMultiAreaElement>()) {
        for (TElement *part : area.Children())
            if (part && part->Is<TAreaElement>())
                collectRings(*static_cast<const TAreaElement *>(part), rings);
    } else {
        Ring ring;
        const int n = area.CoordsCount();
        ring.reserve(size_t(std::max(n, 0)));
        for (int i = 0; i < n; ++i)
            ring.push_back({area.GetX(i), area.GetY(i)});
        if (!ring.empty())
            rings.push_back(std::move(ring));
    }
    area.ForEachHole([&rings](const TAreaElement *hole) { collectRings(*hole, rings); });
}

double segmentDistance(const TDoubleCoord &p, const TDoubleCoord &a, const TDoubleCoord &b)
{
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double len2 = dx * dx + dy * dy;
    // A zero-length segment keeps t at 0 and so measures to its single point. From (0, 0) to (10,
    // 0), the point (13, 4) gives t = 1.3, clamped to 1, and a distance of 5 to the end.
    double t = len2 > 0.0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.X - (a.X + t * dx), p.Y - (a.Y + t * dy));
}

bool nearRings(const TDoubleCoord &p, const std::vector<Ring> &rings, double tolerance)
{
    for (const Ring &ring : rings) {
        const size_t n = ring.size();
        // The index wraps to close the ring; if the first point is already repeated at the end,
        // this only adds a zero-length segment.
        for (size_t i = 0; i < n; ++i)
            if (segmentDistance(p, ring[i], ring[(i + 1) % n]) <= tolerance)
                return true;
    }
    return false;
}

bool everyVertexNear(const std::vector<Ring> &from, const std::vector<Ring> &to, double tolerance)
{
    for (const Ring &ring : from)
        for (const TDoubleCoord &p : ring)
            if (!nearRings(p, to, tolerance))
                return false;
    return true;
}

double perimeter(const std::vector<Ring> &rings)
{
    double sum = 0.0;
    for (const Ring &ring : rings)
        for (size_t i = 0; i < ring.size(); ++i) {
            const TDoubleCoord &a = ring[i], &b = ring[(i + 1) % ring.size()];
            sum += std::hypot(b.X - a.X, b.Y - a.Y);
        }
    return sum;
}

} // namespace

bool AreasAlike(const TAreaElement &a, const TAreaElement &b, double tolerance)
{
    // The boxes first: they reject nearly every candidate at no cost.
    if (std::abs(a.MinX() - b.MinX()) > tolerance || std::abs(a.MinY() - b.MinY()) > tolerance ||
        std::abs(a.MaxX() - b.MaxX()) > tolerance || std::abs(a.MaxY() - b.MaxY()) > tolerance)
        return false;
    std::vector<Ring> ringsA, ringsB;
    collectRings(a, ringsA);
    collectRings(b, ringsB);
    if (ringsA.empty() || ringsB.empty())
        return false;
    // With a longer boundary of 40 and a tolerance of 0.1, the areas may differ by up to 4.
    const double strip = tolerance * std::max(perimeter(ringsA), perimeter(ringsB));
    if (std::abs(a.GetArea() - b.GetArea()) > strip)
        return false;
    // Both directions are needed: a square's corners all lie near a copy with a deep notch, but
    // the notch's tip is far from the square.
    return everyVertexNear(ringsA, ringsB, tolerance) && everyVertexNear(ringsB, ringsA, tolerance);
}

} // namespace pluvo
