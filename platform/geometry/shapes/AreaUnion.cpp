#include "platform/geometry/shapes/AreaUnion.h"

#include "platform/geometry/shapes/e_AreaElement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

namespace pluvo {

namespace {

struct UnionPoint {
    double x = 0;
    double y = 0;
};

bool operator==(const UnionPoint &a, const UnionPoint &b)
{
    return a.x == b.x && a.y == b.y;
}

bool operator<(const UnionPoint &a, const UnionPoint &b)
{
    return a.x < b.x || (a.x == b.x && a.y < b.y);
}

using UnionRing = std::vector<UnionPoint>;

// The ring's vertices without a repeated one and without the closing one.
UnionRing unionRingOf(const TPolyElement &poly)
{
    UnionRing ring;
    const int n = poly.CoordsCount();
    ring.reserve(std::size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        const UnionPoint p{poly.GetX(i), poly.GetY(i)};
        if (ring.empty() || !(ring.back() == p))
            ring.push_back(p);
    }
    while (ring.size() > 1 && ring.front() == ring.back())
        ring.pop_back();
    return ring;
}

// Twice the ring's area, positive when it runs counter-clockwise (X to the
// right, Y up); taken about its first vertex, so that national grid
// coordinates keep their digits.
double unionTwiceArea(const UnionRing &ring)
{
    double sum = 0;
    const UnionPoint o = ring.front();
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const UnionPoint &a = ring[i], &b = ring[(i + 1) % ring.size()];
        sum += (a.x - o.x) * (b.y - o.y) - (b.x - o.x) * (a.y - o.y);
    }
    return sum;
}

// Which side of the line a→b the point c lies: positive left, negative
// right, 0 on it.
double unionOrient(const UnionPoint &a, const UnionPoint &b, const UnionPoint &c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// The point lies inside the ring (even-odd rule).
bool unionInside(const UnionRing &ring, const UnionPoint &p)
{
    bool inside = false;
    for (std::size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
        const UnionPoint &a = ring[i], &b = ring[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

UnionPoint unionMiddleOfFirstEdge(const UnionRing &ring)
{
    return {(ring[0].x + ring[1].x) / 2, (ring[0].y + ring[1].y) / 2};
}

// Every ring's edges split at the vertices of the rings that lie on them
// (within `tolerance` of the edge, strictly between its ends).
void unionSplitEdges(std::vector<UnionRing> &rings, double tolerance)
{
    std::vector<UnionPoint> vertices;
    for (const UnionRing &r : rings)
        vertices.insert(vertices.end(), r.begin(), r.end());
    std::sort(vertices.begin(), vertices.end());
    vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
    for (UnionRing &ring : rings) {
        UnionRing split;
        split.reserve(ring.size());
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const UnionPoint a = ring[i], b = ring[(i + 1) % ring.size()];
            split.push_back(a);
            const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
            std::vector<std::pair<double, UnionPoint>> on;
            const double minX = std::min(a.x, b.x) - tolerance, maxX = std::max(a.x, b.x) + tolerance;
            const double minY = std::min(a.y, b.y) - tolerance, maxY = std::max(a.y, b.y) + tolerance;
            for (auto it = std::lower_bound(vertices.begin(), vertices.end(), UnionPoint{minX, -HUGE_VAL});
                 it != vertices.end() && it->x <= maxX; ++it) {
                const UnionPoint &p = *it;
                if (p.y < minY || p.y > maxY || p == a || p == b)
                    continue;
                const double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2;
                const double cross = unionOrient(a, b, p);
                if (t > 0 && t < 1 && cross * cross <= tolerance * tolerance * length2)
                    on.emplace_back(t, p);
            }
            std::sort(on.begin(), on.end(), [](const auto &l, const auto &r) { return l.first < r.first; });
            for (const auto &[t, p] : on)
                split.push_back(p);
        }
        ring = std::move(split);
    }
}

struct UnionEdge {
    UnionPoint a, b;
    bool alive = true;
    bool used = false;
};

// Two edges of the rings cross or overlap (a shared end is allowed).
bool unionEdgesCross(const std::vector<UnionRing> &rings)
{
    struct Segment {
        UnionPoint a, b;
        double minX, maxX;
    };
    std::vector<Segment> segments;
    for (const UnionRing &ring : rings)
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const UnionPoint a = ring[i], b = ring[(i + 1) % ring.size()];
            segments.push_back({a, b, std::min(a.x, b.x), std::max(a.x, b.x)});
        }
    std::sort(segments.begin(), segments.end(), [](const Segment &l, const Segment &r) { return l.minX < r.minX; });
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const Segment &s = segments[i];
        for (std::size_t j = i + 1; j < segments.size() && segments[j].minX <= s.maxX; ++j) {
            const Segment &t = segments[j];
            if (std::max(s.a.y, s.b.y) < std::min(t.a.y, t.b.y) || std::max(t.a.y, t.b.y) < std::min(s.a.y, s.b.y))
                continue;
            const double o1 = unionOrient(s.a, s.b, t.a), o2 = unionOrient(s.a, s.b, t.b);
            const double o3 = unionOrient(t.a, t.b, s.a), o4 = unionOrient(t.a, t.b, s.b);
            if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0)))
                return true;
            const bool shared = s.a == t.a || s.a == t.b || s.b == t.a || s.b == t.b;
            if (o1 == 0 && o2 == 0) {
                // On one line: they may only meet at a shared end.
                const bool alongX = s.a.x != s.b.x;
                auto key = [&](const UnionPoint &p) { return alongX ? p.x : p.y; };
                const double lo = std::max(std::min(key(s.a), key(s.b)), std::min(key(t.a), key(t.b)));
                const double hi = std::min(std::max(key(s.a), key(s.b)), std::max(key(t.a), key(t.b)));
                if (hi > lo)
                    return true;
                continue;
            }
            if (shared)
                continue;
            // An end of one lying on the other.
            auto within = [](const UnionPoint &p, const UnionPoint &a, const UnionPoint &b) {
                return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
                       p.y <= std::max(a.y, b.y);
            };
            if ((o1 == 0 && within(t.a, s.a, s.b)) || (o2 == 0 && within(t.b, s.a, s.b)) ||
                (o3 == 0 && within(s.a, t.a, t.b)) || (o4 == 0 && within(s.b, t.a, t.b)))
                return true;
        }
    }
    return false;
}

// The closed walk split into simple rings wherever it comes back to a
// vertex it passed: a hole touching the outline in one point is walked
// with the outline and leaves it there as a ring of its own.
void unionSplitAtRepeats(const UnionRing &walk, std::vector<UnionRing> &out)
{
    UnionRing open;
    std::map<UnionPoint, std::size_t> at;
    for (const UnionPoint &p : walk) {
        const auto again = at.find(p);
        if (again == at.end()) {
            at.emplace(p, open.size());
            open.push_back(p);
            continue;
        }
        const std::size_t from = again->second;
        out.emplace_back(open.begin() + std::ptrdiff_t(from), open.end());
        for (std::size_t i = from + 1; i < open.size(); ++i)
            at.erase(open[i]);
        open.resize(from + 1);
    }
    out.push_back(std::move(open));
}

TAreaElement *unionArea(const UnionRing &ring)
{
    auto *area = new TAreaElement;
    for (const UnionPoint &p : ring)
        area->AddXY(p.x, p.y);
    area->RecalculateRect();
    return area;
}

} // namespace

std::unique_ptr<TAreaElement> MergedAreaParts(const TGeometry *geometry)
{
    std::vector<const TAreaElement *> parts;
    if (auto *multi = ElementAs<const TMultiAreaElement>(geometry)) {
        for (const TElement *e : multi->Children())
            if (auto *part = ElementAs<const TAreaElement>(e))
                parts.push_back(part);
    }
    if (parts.size() < 2)
        return nullptr;

    // The rings, the outer ones all in the direction of the first, the
    // holes against it; the interior lies left of every edge when that
    // direction is counter-clockwise, right of it otherwise.
    std::vector<UnionRing> rings;
    double side = 0;
    double largest = 0;
    for (const TAreaElement *part : parts) {
        std::vector<std::pair<UnionRing, bool>> own{{unionRingOf(*part), false}};
        part->ForEachHole([&](TAreaElement *hole) { own.emplace_back(unionRingOf(*hole), true); });
        for (auto &[ring, hole] : own) {
            if (ring.size() < 3)
                return nullptr;
            const double twice = unionTwiceArea(ring);
            if (twice == 0)
                return nullptr;
            if (side == 0)
                side = twice > 0 ? 1 : -1;
            if ((twice > 0) != ((side > 0) != hole))
                std::reverse(ring.begin(), ring.end());
            for (const UnionPoint &p : ring)
                largest = std::max({largest, std::abs(p.x), std::abs(p.y)});
            rings.push_back(std::move(ring));
        }
    }
    unionSplitEdges(rings, std::max(largest, 1.0) * 1e-10);

    // The edges two parts share, once each way, go.
    std::vector<UnionEdge> edges;
    std::map<std::pair<UnionPoint, UnionPoint>, std::size_t> open;
    bool shared = false;
    for (const UnionRing &ring : rings)
        for (std::size_t i = 0; i < ring.size(); ++i) {
            const UnionPoint a = ring[i], b = ring[(i + 1) % ring.size()];
            if (auto back = open.find({b, a}); back != open.end()) {
                edges[back->second].alive = false;
                open.erase(back);
                shared = true;
                continue;
            }
            // One edge twice the same way: two parts lie over each other.
            if (!open.emplace(std::pair{a, b}, edges.size()).second)
                return nullptr;
            edges.push_back({a, b});
        }
    if (!shared)
        return nullptr;
    std::map<UnionPoint, std::vector<std::size_t>> leaving;
    std::map<UnionPoint, int> balance;
    for (std::size_t i = 0; i < edges.size(); ++i)
        if (edges[i].alive) {
            leaving[edges[i].a].push_back(i);
            ++balance[edges[i].a];
            --balance[edges[i].b];
        }
    for (const auto &[point, n] : balance)
        if (n != 0)
            return nullptr;

    // The edges left walked into rings: at each vertex the edge leaving
    // next to the one arriving on the interior's side, which keeps a piece
    // apart from another touching it there.
    constexpr double kTurn = 2 * std::numbers::pi;
    std::vector<UnionRing> walked;
    for (std::size_t start = 0; start < edges.size(); ++start) {
        if (!edges[start].alive || edges[start].used)
            continue;
        UnionRing ring;
        std::size_t e = start;
        for (;;) {
            edges[e].used = true;
            ring.push_back(edges[e].a);
            const UnionPoint from = edges[e].a, at = edges[e].b;
            const double back = std::atan2(from.y - at.y, from.x - at.x);
            std::size_t next = edges.size();
            double best = std::numeric_limits<double>::infinity();
            for (std::size_t c : leaving[at]) {
                const double out = std::atan2(edges[c].b.y - at.y, edges[c].b.x - at.x);
                double turn = side > 0 ? back - out : out - back;
                turn = std::fmod(turn, kTurn);
                if (turn <= 0)
                    turn += kTurn;
                if (turn < best) {
                    best = turn;
                    next = c;
                }
            }
            if (next == start)
                break;
            if (next == edges.size() || edges[next].used || ring.size() > edges.size())
                return nullptr;
            e = next;
        }
        std::vector<UnionRing> simple;
        unionSplitAtRepeats(ring, simple);
        for (UnionRing &r : simple) {
            if (r.size() < 3)
                return nullptr;
            walked.push_back(std::move(r));
        }
    }
    if (unionEdgesCross(walked))
        return nullptr;

    // Outer rings and holes by their direction; each hole goes to the
    // smallest outer ring around it.
    std::vector<std::size_t> outers, holes;
    std::vector<double> sizes;
    for (const UnionRing &ring : walked) {
        const double twice = unionTwiceArea(ring);
        if (twice == 0)
            return nullptr;
        sizes.push_back(std::abs(twice));
        ((twice > 0) == (side > 0) ? outers : holes).push_back(sizes.size() - 1);
    }
    std::vector<std::vector<std::size_t>> holesOf(walked.size());
    for (std::size_t h : holes) {
        const UnionPoint p = unionMiddleOfFirstEdge(walked[h]);
        std::size_t owner = walked.size();
        for (std::size_t o : outers)
            if (unionInside(walked[o], p) && (owner == walked.size() || sizes[o] < sizes[owner]))
                owner = o;
        if (owner == walked.size())
            return nullptr;
        holesOf[owner].push_back(h);
    }
    // An outer ring inside another piece and in none of its holes: parts
    // lying one over another.
    for (std::size_t o : outers) {
        const UnionPoint p = unionMiddleOfFirstEdge(walked[o]);
        for (std::size_t other : outers) {
            if (other == o || !unionInside(walked[other], p))
                continue;
            const bool inHole = std::any_of(holesOf[other].begin(), holesOf[other].end(),
                                            [&](std::size_t h) { return unionInside(walked[h], p); });
            if (!inHole)
                return nullptr;
        }
    }

    auto piece = [&](std::size_t o) {
        TAreaElement *area = unionArea(walked[o]);
        for (std::size_t h : holesOf[o])
            area->AddHole(unionArea(walked[h]));
        return area;
    };
    if (outers.size() == 1)
        return std::unique_ptr<TAreaElement>(piece(outers.front()));
    auto merged = std::make_unique<TMultiAreaElement>();
    for (std::size_t o : outers)
        merged->AddAndUpdateRect(piece(o));
    return merged;
}

} // namespace pluvo
