#include "platform/geometry/terrain/TinNetwork.h"

#include "platform/geometry/plane/PlaneGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace pluvo {

namespace {

// The first ring reaches this many mean vertex spacings; each next ring
// is this much wider.
constexpr double kFirstRing = 1.5;
constexpr double kRingGrowth = 1.5;
// A tolerance below this many first rings looks at all pairs at once.
constexpr double kFewInWindow = 3.0;
// A triangle closes a way out of its vertex only when its angles at the
// far side's ends are not slivers: the far side then meets every longer
// pair inside the angle at a clear angle, where the crossing test cannot
// take the two for parallel.
constexpr double kMinSine = 1e-6;
// The turn is called once per this many vertices or candidates.
constexpr int kTurnStep = 1024;

struct Candidate {
    double length;
    int from;
    int to;
    int order; // the place of To in the answers of the vertex tree
    bool sameOrigin;
};

bool comesBefore(const Candidate &a, const Candidate &b)
{
    if (a.length != b.length)
        return a.length < b.length;
    if (a.from != b.from)
        return a.from < b.from;
    return a.order < b.order;
}

// A uniform grid over a box: columns and rows of square cells, positions
// outside clamped to the border cells.
struct Grid {
    double x0 = 0.0;
    double y0 = 0.0;
    double cell = 1.0;
    int nx = 1;
    int ny = 1;

    int column(double x) const { return clampIndex((x - x0) / cell, nx); }
    int row(double y) const { return clampIndex((y - y0) / cell, ny); }
    int at(int c, int r) const { return r * nx + c; }

    static int clampIndex(double v, int n)
    {
        if (!(v > 0.0))
            return 0;
        if (v >= double(n - 1))
            return n - 1;
        return int(v);
    }
};

// One way out of a vertex: from neighbour A (at Angle) turning left to
// neighbour B, closed when the edge AB exists (its number in Side).
struct Wedge {
    double angle;
    int a;
    int b;
    int side; // -1 when open
};

} // namespace

struct TinNetwork::Impl {
    std::vector<TinVertex> vertices;
    std::vector<int> order;
    double tolerance = 0.0;
    double edgeTolerance = 0.0;
    bool everyPair = false;

    // All edges: the fixed ones first, then the accepted ones.
    std::vector<TinEdge> edges;
    int fixedCount = 0;
    // Per vertex: (neighbour, edge number).
    std::vector<std::vector<std::pair<int, int>>> joins;

    Grid grid;
    std::vector<int> vertexCellStart;
    std::vector<int> vertexCellItems;
    // Per cell the fixed edges and the accepted ones passing through it.
    std::vector<std::vector<int>> fixedCells;
    std::vector<std::vector<int>> acceptedCells;
    std::vector<unsigned> edgeMark;
    unsigned stamp = 0;
    double coverMargin = 0.0;

    std::vector<char> active;
    std::vector<int> fanStart; // per vertex into fans; fanStart[v + 1] ends it
    std::vector<Wedge> fans;
    bool closingIsSafe = false;
    double firstRing = 1.0;

    long long pairs = 0;
    long long crossings = 0;

    void build();
    template <typename F> void forCellsOfSegment(double x1, double y1, double x2, double y2, F &&visit) const;
    void fileEdge(int number);
    // Whether P1-P2 crosses none of the fixed edges (or of the accepted
    // ones), as the element rule decides it: an edge with P1 or P2 as an
    // end never blocks.
    bool clear(int p1, int p2, bool fixedEdges);
    bool crosses(int p1, int p2, int edge);
    int edgeBetween(int a, int b) const;
    bool fixedJoin(int a, int b) const;
    bool blockedByFan(int p, int q);
    // Recomputes the ways out of an active vertex; answers whether all are
    // closed by triangles within Reach.
    bool closeFan(int v, double reach, std::vector<Wedge> &out);
    bool inWindow(int around, int other) const;
};

TinNetwork::TinNetwork(std::vector<TinVertex> vertices, std::vector<TinEdge> fixed, std::vector<int> order,
                       double tolerance, double edgeTolerance)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->vertices = std::move(vertices);
    m_impl->edges = std::move(fixed);
    m_impl->fixedCount = int(m_impl->edges.size());
    m_impl->order = std::move(order);
    m_impl->order.resize(m_impl->vertices.size(), 0);
    m_impl->tolerance = tolerance;
    m_impl->edgeTolerance = edgeTolerance;
}

TinNetwork::~TinNetwork() = default;

void TinNetwork::SetWeighEveryPair(bool v)
{
    m_impl->everyPair = v;
}

void TinNetwork::Impl::build()
{
    const int n = int(vertices.size());
    double minX = std::numeric_limits<double>::max(), minY = minX;
    double maxX = std::numeric_limits<double>::lowest(), maxY = maxX;
    for (const TinVertex &v : vertices) {
        minX = std::min(minX, v.x);
        minY = std::min(minY, v.y);
        maxX = std::max(maxX, v.x);
        maxY = std::max(maxY, v.y);
    }
    const double w = maxX - minX, h = maxY - minY;
    const double spacing = std::max({std::sqrt(w * h / n), std::max(w, h) / n, 1e-9});
    firstRing = kFirstRing * spacing;
    grid.x0 = minX;
    grid.y0 = minY;
    grid.cell = spacing;
    grid.nx = int(std::min(w / grid.cell, 1e6)) + 1;
    grid.ny = int(std::min(h / grid.cell, 1e6)) + 1;
    coverMargin = 1e-7 * grid.cell + 1e-9 * (std::abs(minX) + std::abs(minY) + w + h);

    const int cells = grid.nx * grid.ny;
    vertexCellStart.assign(size_t(cells) + 1, 0);
    std::vector<int> cellOf(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        cellOf[size_t(i)] = grid.at(grid.column(vertices[size_t(i)].x), grid.row(vertices[size_t(i)].y));
        ++vertexCellStart[size_t(cellOf[size_t(i)]) + 1];
    }
    for (int c = 0; c < cells; ++c)
        vertexCellStart[size_t(c) + 1] += vertexCellStart[size_t(c)];
    vertexCellItems.assign(size_t(n), 0);
    std::vector<int> fill(vertexCellStart.begin(), vertexCellStart.end() - 1);
    for (int i = 0; i < n; ++i)
        vertexCellItems[size_t(fill[size_t(cellOf[size_t(i)])]++)] = i;

    fixedCells.assign(size_t(cells), {});
    acceptedCells.assign(size_t(cells), {});
    joins.assign(size_t(n), {});
    for (int e = 0; e < fixedCount; ++e)
        fileEdge(e);

    // A pair of vertices whose heights differ by less than this in Y but
    // not at all would be taken for parallel with anything by the crossing
    // test; only without such pairs may a vertex stop looking.
    std::vector<double> ys;
    ys.reserve(size_t(n));
    for (const TinVertex &v : vertices)
        ys.push_back(v.y);
    std::sort(ys.begin(), ys.end());
    double gap = std::numeric_limits<double>::max();
    for (size_t i = 1; i < ys.size(); ++i)
        if (ys[i] != ys[i - 1])
            gap = std::min(gap, ys[i] - ys[i - 1]);
    closingIsSafe = gap > 1e-13 * (std::hypot(w, h) + 1.0);

    active.assign(size_t(n), 1);
    fanStart.assign(size_t(n) + 1, 0);
}

template <typename F>
void TinNetwork::Impl::forCellsOfSegment(double x1, double y1, double x2, double y2, F &&visit) const
{
    // Every cell the segment passes through (or comes within the margin
    // of), column by column.
    const double minX = std::min(x1, x2) - coverMargin, maxX = std::max(x1, x2) + coverMargin;
    const int c0 = grid.column(minX), c1 = grid.column(maxX);
    const double dx = x2 - x1, dy = y2 - y1;
    for (int c = c0; c <= c1; ++c) {
        double lowY = std::min(y1, y2), highY = std::max(y1, y2);
        if (c0 != c1 && dx != 0.0) {
            const double xa = std::max(minX, grid.x0 + c * grid.cell);
            const double xb = std::min(maxX, grid.x0 + (c + 1) * grid.cell);
            const double ta = std::clamp((xa - x1) / dx, 0.0, 1.0);
            const double tb = std::clamp((xb - x1) / dx, 0.0, 1.0);
            const double ya = y1 + ta * dy, yb = y1 + tb * dy;
            lowY = std::min(ya, yb);
            highY = std::max(ya, yb);
        }
        const int r0 = grid.row(lowY - coverMargin), r1 = grid.row(highY + coverMargin);
        for (int r = r0; r <= r1; ++r)
            visit(grid.at(c, r));
    }
}

void TinNetwork::Impl::fileEdge(int number)
{
    const TinEdge &e = edges[size_t(number)];
    const TinVertex &a = vertices[size_t(e.from)], &b = vertices[size_t(e.to)];
    std::vector<std::vector<int>> &cells = number < fixedCount ? fixedCells : acceptedCells;
    forCellsOfSegment(a.x, a.y, b.x, b.y, [&](int cell) { cells[size_t(cell)].push_back(number); });
    joins[size_t(e.from)].emplace_back(e.to, number);
    joins[size_t(e.to)].emplace_back(e.from, number);
    edgeMark.push_back(0);
}

bool TinNetwork::Impl::crosses(int p1, int p2, int edge)
{
    const TinEdge &e = edges[size_t(edge)];
    if (e.from == p1 || e.from == p2 || e.to == p1 || e.to == p2)
        return false;
    const TinVertex &u = vertices[size_t(p1)], &v = vertices[size_t(p2)];
    const TinVertex &a = vertices[size_t(e.from)], &b = vertices[size_t(e.to)];
    // Segments whose boxes (widened by the margin) are apart cannot meet.
    if (std::max(u.x, v.x) + coverMargin < std::min(a.x, b.x) ||
        std::max(a.x, b.x) + coverMargin < std::min(u.x, v.x) ||
        std::max(u.y, v.y) + coverMargin < std::min(a.y, b.y) || std::max(a.y, b.y) + coverMargin < std::min(u.y, v.y))
        return false;
    ++crossings;
    return SegmentsIntersect(u.x, u.y, v.x, v.y, a.x, a.y, b.x, b.y);
}

bool TinNetwork::Impl::clear(int p1, int p2, bool fixedEdges)
{
    if (++stamp == 0) {
        std::fill(edgeMark.begin(), edgeMark.end(), 0u);
        stamp = 1;
    }
    const TinVertex &u = vertices[size_t(p1)], &v = vertices[size_t(p2)];
    bool blocked = false;
    auto test = [&](const std::vector<int> &list) {
        for (int e : list) {
            if (edgeMark[size_t(e)] == stamp)
                continue;
            edgeMark[size_t(e)] = stamp;
            if (crosses(p1, p2, e)) {
                blocked = true;
                return;
            }
        }
    };
    const std::vector<std::vector<int>> &cells = fixedEdges ? fixedCells : acceptedCells;
    forCellsOfSegment(u.x, u.y, v.x, v.y, [&](int cell) {
        if (!blocked)
            test(cells[size_t(cell)]);
    });
    return !blocked;
}

int TinNetwork::Impl::edgeBetween(int a, int b) const
{
    for (const auto &[other, number] : joins[size_t(a)])
        if (other == b)
            return number;
    return -1;
}

bool TinNetwork::Impl::fixedJoin(int a, int b) const
{
    for (const auto &[other, number] : joins[size_t(a)])
        if (other == b && number < fixedCount)
            return true;
    return false;
}

bool TinNetwork::Impl::inWindow(int around, int other) const
{
    // The vertex tree's window: the point's box widened by the tolerance.
    const TinVertex &p = vertices[size_t(around)], &q = vertices[size_t(other)];
    return q.x <= p.x + tolerance && p.x - tolerance <= q.x && q.y <= p.y + tolerance && p.y - tolerance <= q.y;
}

bool TinNetwork::Impl::blockedByFan(int p, int q)
{
    // The closed way out of P that Q lies in: its far side, when it
    // crosses P-Q in either direction, is an accepted edge the pair would
    // meet (the proof is the crossing test itself).
    const int from = fanStart[size_t(p)], to = fanStart[size_t(p) + 1];
    if (everyPair || from == to)
        return false;
    const TinVertex &u = vertices[size_t(p)], &v = vertices[size_t(q)];
    const double angle = std::atan2(v.y - u.y, v.x - u.x);
    auto first = fans.begin() + from, last = fans.begin() + to;
    auto it = std::upper_bound(first, last, angle, [](double a, const Wedge &w) { return a < w.angle; });
    const Wedge &w = it == first ? *(last - 1) : *(it - 1);
    return w.side >= 0 && crosses(p, q, w.side) && crosses(q, p, w.side);
}

bool TinNetwork::Impl::closeFan(int v, double reach, std::vector<Wedge> &out)
{
    out.clear();
    const TinVertex &p = vertices[size_t(v)];
    double farthest = 0.0;
    for (const auto &[other, number] : joins[size_t(v)]) {
        const TinVertex &q = vertices[size_t(other)];
        if (q.x == p.x && q.y == p.y)
            continue;
        farthest = std::max(farthest, GetPointDistance(p.x, p.y, q.x, q.y));
        out.push_back({std::atan2(q.y - p.y, q.x - p.x), other, other, -1});
    }
    std::sort(out.begin(), out.end(), [](const Wedge &a, const Wedge &b) { return a.angle < b.angle; });
    const size_t m = out.size();
    bool closed = m >= 3;
    for (size_t i = 0; i < m; ++i) {
        Wedge &w = out[i];
        w.b = out[(i + 1) % m].a;
        if (m < 2 || w.a == w.b) {
            closed = false;
            continue;
        }
        w.side = edgeBetween(w.a, w.b);
        if (w.side < 0) {
            closed = false;
            continue;
        }
        // The triangle turns left at P by less than half a turn and has no
        // sliver angle at A or B.
        const TinVertex &a = vertices[size_t(w.a)], &b = vertices[size_t(w.b)];
        const double pa = GetPointDistance(p.x, p.y, a.x, a.y);
        const double pb = GetPointDistance(p.x, p.y, b.x, b.y);
        const double ab = GetPointDistance(a.x, a.y, b.x, b.y);
        const double area2 = (a.x - p.x) * (b.y - p.y) - (a.y - p.y) * (b.x - p.x);
        if (!(area2 > 1e-12 * pa * pb && area2 >= kMinSine * pa * ab && area2 >= kMinSine * pb * ab))
            closed = false;
    }
    return !everyPair && closed && closingIsSafe && farthest < reach * (1.0 - 1e-9);
}

bool TinNetwork::Run(const std::function<bool()> &turn)
{
    Impl &d = *m_impl;
    m_accepted.clear();
    m_ordinary = m_sameOrigin = 0;
    const int n = int(d.vertices.size());
    if (n == 0)
        return true;
    d.build();
    const double longest = d.tolerance * std::sqrt(2.0) * (1.0 + 1e-9) + 1e-9;
    // Where the whole window holds few vertices, one ring takes them all.
    if (d.tolerance < kFewInWindow * d.firstRing)
        d.firstRing = longest;
    const double twiceEdgeTolerance = 2.0 * d.edgeTolerance;
    std::vector<Candidate> ordinary, sameOrigin, round;
    std::vector<Wedge> fan, nextFans;
    std::vector<int> nextStart(size_t(n) + 1, 0);
    int work = 0;
    auto turnNow = [&] { return ++work % kTurnStep != 0 || turn(); };

    // Shortest first, each accepted when it crosses no accepted edge (the
    // fixed ones it was made clear of, in the same direction).
    auto acceptInOrder = [&](std::vector<Candidate> &list) {
        std::sort(list.begin(), list.end(), comesBefore);
        for (const Candidate &c : list) {
            if (!turnNow())
                return false;
            if (!d.clear(c.from, c.to, false))
                continue;
            d.edges.push_back({c.from, c.to, c.sameOrigin});
            d.fileEdge(int(d.edges.size()) - 1);
            m_accepted.push_back(d.edges.back());
        }
        return true;
    };

    double inner = -1.0;
    for (double ring = d.firstRing;; ring *= kRingGrowth) {
        const bool lastRing = ring >= longest;
        const double outer = lastRing ? std::numeric_limits<double>::infinity() : ring;
        const double reach = std::min(outer, d.tolerance) * (1.0 + 1e-12) + d.coverMargin;
        round.clear();
        for (int p = 0; p < n; ++p) {
            if (!d.active[size_t(p)])
                continue;
            if (!turnNow())
                return false;
            const TinVertex &u = d.vertices[size_t(p)];
            const int c0 = d.grid.column(u.x - reach), c1 = d.grid.column(u.x + reach);
            const int r0 = d.grid.row(u.y - reach), r1 = d.grid.row(u.y + reach);
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) {
                    const int cell = d.grid.at(c, r);
                    for (int k = d.vertexCellStart[size_t(cell)]; k < d.vertexCellStart[size_t(cell) + 1]; ++k) {
                        const int q = d.vertexCellItems[size_t(k)];
                        // A pair is looked at from its first vertex; a
                        // vertex that stopped looking has none left.
                        if (q <= p || !d.active[size_t(q)])
                            continue;
                        ++d.pairs;
                        const TinVertex &v = d.vertices[size_t(q)];
                        const double length = GetPointDistance(u.x, u.y, v.x, v.y);
                        if (!(length > inner) || length > outer)
                            continue;
                        const bool seenByP = d.inWindow(p, q), seenByQ = d.inWindow(q, p);
                        if ((!seenByP && !seenByQ) || d.fixedJoin(p, q) || d.blockedByFan(p, q) ||
                            d.blockedByFan(q, p))
                            continue;
                        Candidate cand{length, p, q, d.order[size_t(q)], false};
                        if (!(seenByP && d.clear(p, q, true))) {
                            if (!(seenByQ && d.clear(q, p, true)))
                                continue;
                            cand = {length, q, p, d.order[size_t(p)], false};
                        }
                        cand.sameOrigin =
                            !(u.z != v.z || (u.lineEnd && v.lineEnd && length < twiceEdgeTolerance));
                        round.push_back(cand);
                    }
                }
        }
        // The ordinary candidates of this ring, shortest first.
        ordinary.clear();
        for (const Candidate &c : round)
            (c.sameOrigin ? sameOrigin : ordinary).push_back(c);
        m_ordinary += int(ordinary.size());
        if (!acceptInOrder(ordinary))
            return false;
        if (lastRing)
            break;
        inner = ring;
        // The vertices whose every way out is now closed stop looking; the
        // others keep their closed ways to drop pairs inside them.
        nextFans.clear();
        bool anyActive = false;
        for (int v = 0; v < n; ++v) {
            nextStart[size_t(v)] = int(nextFans.size());
            if (!d.active[size_t(v)])
                continue;
            if (d.closeFan(v, ring, fan)) {
                d.active[size_t(v)] = 0;
                continue;
            }
            anyActive = true;
            nextFans.insert(nextFans.end(), fan.begin(), fan.end());
        }
        nextStart[size_t(n)] = int(nextFans.size());
        std::swap(d.fans, nextFans);
        std::swap(d.fanStart, nextStart);
        if (!anyActive)
            break;
    }
    m_sameOrigin = int(sameOrigin.size());
    if (!acceptInOrder(sameOrigin))
        return false;
    m_pairs = d.pairs;
    m_crossings = d.crossings;
    return true;
}

} // namespace pluvo
