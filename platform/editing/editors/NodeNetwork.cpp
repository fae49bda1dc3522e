#include "platform/editing/editors/NodeNetwork.h"

#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/topology/t_TopologySteps.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace pluvo {

// ------------------------------------------------------- TPackedBoxIndex

void TPackedBoxIndex::clear()
{
    // The blocks go back to the memory, not only their contents.
    std::vector<Entry>().swap(m_entries);
    std::vector<quint32>().swap(m_levelStart);
    std::vector<quint32>().swap(m_slotOf);
}

void TPackedBoxIndex::build(const std::vector<TDoubleRect> &boxes)
{
    clear();
    const size_t n = boxes.size();
    if (n == 0)
        return;
    // Z order: the middles of the boxes on a grid of 65,536 x 65,536 over
    // their extent, each box keyed by the interleaved bits of its square,
    // the keys sorted by their digits (no comparisons). A run of kFan
    // neighbours in that order lies close together and shares a small box.
    double left = boxes[0].MinX + boxes[0].MaxX, right = left;
    double low = boxes[0].MinY + boxes[0].MaxY, high = low;
    for (const TDoubleRect &b : boxes) {
        left = std::min(left, b.MinX + b.MaxX);
        right = std::max(right, b.MinX + b.MaxX);
        low = std::min(low, b.MinY + b.MaxY);
        high = std::max(high, b.MinY + b.MaxY);
    }
    const double toX = right > left ? 65535.0 / (right - left) : 0, toY = high > low ? 65535.0 / (high - low) : 0;
    // The bits of a 16-bit number spread to the even places.
    auto spread = [](quint32 v) {
        v = (v | (v << 8)) & 0x00FF00FFu;
        v = (v | (v << 4)) & 0x0F0F0F0Fu;
        v = (v | (v << 2)) & 0x33333333u;
        return (v | (v << 1)) & 0x55555555u;
    };
    // The key in the high half, the item in the low half.
    std::vector<quint64> keyed(n), spare(n);
    for (size_t i = 0; i < n; ++i) {
        const TDoubleRect &b = boxes[i];
        // Out-of-range middles (not numbers) go to the grid's first square.
        const double gx = (b.MinX + b.MaxX - left) * toX, gy = (b.MinY + b.MaxY - low) * toY;
        const quint32 sx = gx >= 0 && gx <= 65535 ? quint32(gx) : 0, sy = gy >= 0 && gy <= 65535 ? quint32(gy) : 0;
        keyed[i] = (quint64(spread(sx) | (spread(sy) << 1)) << 32) | quint64(i);
    }
    // Three passes of 11 bits over the 32 bits of the key, least first.
    for (int shift = 32; shift < 64; shift += 11) {
        size_t counts[2049] = {};
        for (quint64 k : keyed)
            ++counts[((k >> shift) & 2047u) + 1];
        for (size_t d = 1; d < 2049; ++d)
            counts[d] += counts[d - 1];
        for (quint64 k : keyed)
            spare[counts[(k >> shift) & 2047u]++] = k;
        keyed.swap(spare);
    }

    size_t total = 0;
    for (size_t count = n;; count = (count + kFan - 1) / kFan) {
        total += count;
        if (count == 1)
            break;
    }
    m_entries.reserve(total);
    m_slotOf.resize(n);
    m_levelStart.push_back(0);
    for (quint64 k : keyed) {
        const auto item = quint32(k);
        m_slotOf[item] = quint32(m_entries.size());
        m_entries.push_back({boxes[item], item});
    }
    // Each level above covers runs of kFan entries of the one below, up to
    // a single root entry.
    for (;;) {
        const size_t from = m_levelStart.back(), to = m_entries.size();
        m_levelStart.push_back(quint32(to));
        if (to - from == 1)
            break;
        for (size_t run = from; run < to; run += kFan) {
            TDoubleRect box = m_entries[run].box;
            for (size_t k = run + 1; k < std::min(to, run + kFan); ++k) {
                const TDoubleRect &b = m_entries[k].box;
                box = {std::min(box.MinX, b.MinX), std::min(box.MinY, b.MinY), std::max(box.MaxX, b.MaxX),
                       std::max(box.MaxY, b.MaxY)};
            }
            m_entries.push_back({box, 0});
        }
    }
}

void TPackedBoxIndex::setBox(quint32 item, const TDoubleRect &box)
{
    quint32 at = m_slotOf[item];
    m_entries[at].box = box;
    for (size_t level = 1; level + 1 < m_levelStart.size(); ++level) {
        at = m_levelStart[level] + (at - m_levelStart[level - 1]) / kFan;
        TDoubleRect &b = m_entries[at].box;
        b = {std::min(b.MinX, box.MinX), std::min(b.MinY, box.MinY), std::max(b.MaxX, box.MaxX),
             std::max(b.MaxY, box.MaxY)};
    }
}

// ---------------------------------------------------------- TNodeNetwork

namespace {

// The places of the nodes made so far, found by the square of a grid of 16
// node distances that a place falls in: a hash table of the squares in use,
// each naming the last node made in it, and for every node the one made
// before it in its square. Places too far out for the grid are scanned.
class NodeNetworkPlaces {
public:
    explicit NodeNetworkPlaces(size_t ends)
    {
        // Line ends meet in twos and threes: room for as many squares as
        // ends at half load is room to spare; the table grows past that.
        size_t count = 64;
        while (count < ends)
            count *= 2;
        m_squares.assign(count, Square{0, 0, -1});
        m_places.reserve(ends);
        m_before.reserve(ends);
    }

    // The node of an end at (x, y): the first node made nearer than the
    // node distance in X and in Y, else a new node there.
    qint32 nodeOf(double x, double y)
    {
        qint32 best = -1;
        auto consider = [&](qint32 node) {
            const TDoubleCoord &p = m_places[size_t(node)];
            if ((best < 0 || node < best) && std::abs(p.X - x) < kNodeTolerance &&
                std::abs(p.Y - y) < kNodeTolerance)
                best = node;
        };
        const bool onGrid = std::abs(x) < kGridLimit && std::abs(y) < kGridLimit;
        if (onGrid) {
            const qint64 left = cell(x - kNodeTolerance), right = cell(x + kNodeTolerance);
            const qint64 low = cell(y - kNodeTolerance), high = cell(y + kNodeTolerance);
            for (qint64 cx = left; cx <= right; ++cx)
                for (qint64 cy = low; cy <= high; ++cy)
                    for (qint32 node = m_squares[find(cx, cy)].last; node >= 0; node = m_before[size_t(node)])
                        consider(node);
        }
        for (qint32 node : m_offGrid)
            consider(node);
        if (best >= 0)
            return best;
        const auto made = qint32(m_places.size());
        m_places.push_back({x, y});
        if (onGrid) {
            Square &square = m_squares[find(cell(x), cell(y))];
            const bool fresh = square.last < 0;
            if (fresh) {
                square.cx = cell(x);
                square.cy = cell(y);
            }
            m_before.push_back(square.last);
            square.last = made;
            if (fresh && 2 * ++m_used > m_squares.size())
                grow();
        } else {
            m_before.push_back(-1);
            m_offGrid.push_back(made);
        }
        return made;
    }
    std::vector<TDoubleCoord> takePlaces() { return std::move(m_places); }

private:
    struct Square {
        qint64 cx, cy;
        qint32 last;
    };
    static constexpr double kCell = 16 * kNodeTolerance;
    static constexpr double kGridLimit = 1e12;
    // The square of a coordinate: floor(v / kCell), without a library call
    // (it is asked six times for every end).
    static qint64 cell(double v)
    {
        const double q = v / kCell;
        const auto whole = qint64(q);
        return whole - qint64(q < double(whole));
    }
    // Twice the slots, the squares in use placed anew (their chains of
    // nodes stay as they are).
    void grow()
    {
        std::vector<Square> old(m_squares.size() * 2, Square{0, 0, -1});
        old.swap(m_squares);
        for (const Square &square : old)
            if (square.last >= 0)
                m_squares[find(square.cx, square.cy)] = square;
    }
    // The slot of the square, or the free slot it would take. The table is
    // at most half full, so there is one.
    size_t find(qint64 cx, qint64 cy) const
    {
        quint64 h = quint64(cx) * 0xD6E8FEB86659FD93ull + quint64(cy) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 32;
        const size_t mask = m_squares.size() - 1;
        for (size_t i = size_t(h) & mask;; i = (i + 1) & mask)
            if (m_squares[i].last < 0 || (m_squares[i].cx == cx && m_squares[i].cy == cy))
                return i;
    }

    std::vector<Square> m_squares;
    std::vector<TDoubleCoord> m_places;
    std::vector<qint32> m_before;
    std::vector<qint32> m_offGrid;
    size_t m_used = 0;
};

} // namespace

void TNodeNetwork::clear()
{
    std::vector<RememberedRef<TPolyLineElement>>().swap(m_lines);
    std::vector<TDoubleCoord>().swap(m_nodePlaces);
    std::vector<quint32>().swap(m_firstEnd);
    std::vector<LineEnd>().swap(m_ends);
    std::vector<std::pair<qint32, quint32>>().swap(m_byRef);
    m_nodeIndex.clear();
    m_lineIndex.clear();
}

void TNodeNetwork::groupEnds(const std::vector<TPolyLineElement *> &lines)
{
    // The node of every end, in the order of the ends: the beginning and
    // the end of line 0, of line 1, ...; -1 for a line without vertices.
    std::vector<qint32> nodeOfEnd(2 * lines.size(), -1);
    NodeNetworkPlaces places(nodeOfEnd.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        // A line of vertex children gives its ends straight.
        if (const TSuperList *vertices = lines[i]->DirectVertices()) {
            if (vertices->empty())
                continue;
            const auto *first = static_cast<const T2DCoordinate *>(vertices->front());
            const auto *last = static_cast<const T2DCoordinate *>(vertices->back());
            nodeOfEnd[2 * i] = places.nodeOf(first->x(), first->y());
            nodeOfEnd[2 * i + 1] = places.nodeOf(last->x(), last->y());
            continue;
        }
        for (const bool begin : {true, false}) {
            double x = 0, y = 0;
            if (lines[i]->GetOrientedCoord(0, begin, x, y))
                nodeOfEnd[2 * i + (begin ? 0 : 1)] = places.nodeOf(x, y);
        }
    }
    m_nodePlaces = places.takePlaces();
    // Each node's ends in one run, in the order of the ends.
    m_firstEnd.assign(m_nodePlaces.size() + 1, 0);
    for (qint32 node : nodeOfEnd)
        if (node >= 0)
            ++m_firstEnd[size_t(node) + 1];
    std::partial_sum(m_firstEnd.begin(), m_firstEnd.end(), m_firstEnd.begin());
    m_ends.resize(m_firstEnd.back());
    std::vector<quint32> next(m_firstEnd.begin(), m_firstEnd.end() - 1);
    for (size_t e = 0; e < nodeOfEnd.size(); ++e)
        if (const qint32 node = nodeOfEnd[e]; node >= 0)
            m_ends[next[size_t(node)]++] = {quint32(e / 2), e % 2 == 0};
}

void TNodeNetwork::build(const std::vector<TPolyLineElement *> &lines)
{
    clear();
    groupEnds(lines);
    if (m_nodePlaces.empty()) {
        clear();
        return;
    }
    m_lines.reserve(lines.size());
    std::vector<TDoubleRect> boxes;
    boxes.reserve(std::max(lines.size(), m_nodePlaces.size()));
    for (TPolyLineElement *line : lines) {
        m_lines.emplace_back(line);
        const TRectangle *r = line->GetRect();
        boxes.push_back({r->MinX(), r->MinY(), r->MaxX(), r->MaxY()});
    }
    m_lineIndex.build(boxes);
    boxes.clear();
    for (const TDoubleCoord &p : m_nodePlaces)
        boxes.push_back({p.X, p.Y, p.X, p.Y});
    m_nodeIndex.build(boxes);
}

int TNodeNetwork::indexOf(const TPolyLineElement *line) const
{
    if (!line || m_lines.empty())
        return -1;
    if (m_byRef.empty()) {
        m_byRef.reserve(m_lines.size());
        for (size_t i = 0; i < m_lines.size(); ++i)
            m_byRef.emplace_back(m_lines[i].ref(), quint32(i));
        std::sort(m_byRef.begin(), m_byRef.end());
    }
    const qint32 ref = ElementHandles::refOf(line);
    const auto at = std::lower_bound(m_byRef.begin(), m_byRef.end(), std::pair<qint32, quint32>(ref, 0));
    return at != m_byRef.end() && at->first == ref && ref != 0 ? int(at->second) : -1;
}

void TNodeNetwork::lineChanged(int index)
{
    if (TPolyLineElement *l = line(index))
        m_lineIndex.setBox(quint32(index), {l->MinX(), l->MinY(), l->MaxX(), l->MaxY()});
}

void TNodeNetwork::moveNode(int node, double x, double y)
{
    m_nodePlaces[size_t(node)] = {x, y};
    m_nodeIndex.setBox(quint32(node), {x, y, x, y});
}

int TNodeNetwork::nodeAt(double x, double y, double tolerance) const
{
    const double reach = std::abs(tolerance);
    int found = -1;
    double nearest = reach;
    m_nodeIndex.visit({x - reach, y - reach, x + reach, y + reach}, [&](quint32 node) {
        const TDoubleCoord &p = m_nodePlaces[node];
        const double d = std::hypot(p.X - x, p.Y - y);
        if (d < nearest || (d == nearest && d < reach && int(node) < found)) {
            nearest = d;
            found = int(node);
        }
    });
    return found;
}

int TNodeNetwork::lineAt(double x, double y, double tolerance) const
{
    const double reach = std::abs(tolerance);
    int found = -1;
    m_lineIndex.visit({x - reach, y - reach, x + reach, y + reach}, [&](quint32 index) {
        if (found >= 0 && int(index) > found)
            return;
        if (const TPolyLineElement *l = line(int(index)); l && l->IsHitByXY(x, y, tolerance))
            found = int(index);
    });
    return found;
}

std::vector<int> TNodeNetwork::nodesIn(const TDoubleRect &r) const
{
    std::vector<int> out;
    m_nodeIndex.visit(r, [&out](quint32 node) { out.push_back(int(node)); });
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<int> TNodeNetwork::linesIn(const TDoubleRect &r) const
{
    std::vector<int> out;
    m_lineIndex.visit(r, [&out](quint32 index) { out.push_back(int(index)); });
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace pluvo
