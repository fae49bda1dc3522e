#include "platform/geometry/spatial/LineRunBoxes.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/OwnershipEpoch.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <unordered_map>

namespace pluvo {

namespace {

// Segments per run; lines with fewer vertices than kLongLine are walked.
constexpr size_t kRun = 16;
constexpr int kLongLine = 256;

bool touches(const TDoubleRect &a, const TDoubleRect &r)
{
    return a.MinX <= r.MaxX && r.MinX <= a.MaxX && a.MinY <= r.MaxY && r.MinY <= a.MaxY;
}

TDoubleRect joined(const TDoubleRect &a, const TDoubleRect &b)
{
    return {std::min(a.MinX, b.MinX), std::min(a.MinY, b.MinY), std::max(a.MaxX, b.MaxX),
            std::max(a.MaxY, b.MaxY)};
}

// The box of each run of kRun segments of the vertices 0..count-1, each
// vertex read once through at(i); afterRun(first, last) is told each run's
// vertices once they are read. A coordinate of no value (NaN) widens no
// box: the box of a segment with one, in that coordinate, is its other
// end's value or none (see segmentTouches), within the run's box either
// way. valued tells whether every coordinate had a value.
struct NothingAfter {
    void operator()(size_t, size_t) const {}
};
template <class At, class AfterRun = NothingAfter>
std::vector<TDoubleRect> runsOf(size_t count, const At &at, bool &valued, AfterRun &&afterRun = {})
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    const size_t segments = count < 2 ? 0 : count - 1;
    std::vector<TDoubleRect> runs;
    runs.reserve(segments / kRun + 1);
    bool all = true;
    for (size_t first = 0; first < segments; first += kRun) {
        const size_t last = std::min(first + kRun, segments); // vertices first..last
        TDoubleRect box{inf, inf, -inf, -inf};
        for (size_t i = first; i <= last; ++i) {
            const TDoubleCoord v = at(i);
            box.MinX = v.X < box.MinX ? v.X : box.MinX;
            box.MinY = v.Y < box.MinY ? v.Y : box.MinY;
            box.MaxX = box.MaxX < v.X ? v.X : box.MaxX;
            box.MaxY = box.MaxY < v.Y ? v.Y : box.MaxY;
            all &= !std::isnan(v.X) & !std::isnan(v.Y);
        }
        runs.push_back(box);
        afterRun(first, last);
    }
    valued = all;
    return runs;
}

// Whether the closed box of some segment between the vertices first..last
// touches the region.
template <class At> bool segmentTouches(size_t first, size_t last, const TDoubleRect &r, const At &at)
{
    TDoubleCoord p = at(first);
    for (size_t i = first + 1; i <= last; ++i) {
        const TDoubleCoord v = at(i);
        if (std::min(p.X, v.X) <= r.MaxX && r.MinX <= std::max(p.X, v.X) && std::min(p.Y, v.Y) <= r.MaxY &&
            r.MinY <= std::max(p.Y, v.Y))
            return true;
        p = v;
    }
    return false;
}

struct ScopeState {
    // Moves at the start of an outermost scope (unless the kept boxes are
    // known as checked, see cleanOwnership) and after every turn that moved
    // ownership: a line's boxes are checked in full at their first use
    // after it moves.
    std::uint64_t turn = 0;
    std::uint64_t verticesRead = 0;
    // The boxes kept from one build to the next.
    std::unordered_map<const TPolyLineElement *, QTreeBuildScope::KeptBoxes> lines;
    // What the last sweep of the kept boxes saw.
    std::uint64_t sweptGeneration = 0;
    quint64 sweptReleases = 0;
    // The ownership count at which the lines seen in the current turn were
    // last known to hold the lists their boxes were made from (0: none
    // known): at the end of the last build, moved on by the frees of
    // quadtrees since, which change no line's list.
    quint64 cleanOwnership = 0;
    int freeingTrees = 0;
    quint64 ownershipBeforeFree = 0;
    std::uint64_t listsCompared = 0;
};

ScopeState &scopeState()
{
    thread_local ScopeState state;
    return state;
}

} // namespace


LineRunBoxes::LineRunBoxes(const TPolyLineElement &line)
{
    m_generation = VertexGeneration::Current();
    m_heldXY = line.HeldXY();
    m_direct = m_heldXY ? nullptr : line.DirectVertices();
    if (m_heldXY)
        m_count = size_t(line.GetCoordsCount());
    else if (!m_direct)
        line.WalkVertices([this](double vx, double vy) {
            m_x.push_back(vx);
            m_y.push_back(vy);
            return true;
        });
    if (!m_heldXY)
        m_count = m_direct ? m_direct->size() : m_x.size();
    scopeState().verticesRead += m_count;
    if (m_heldXY)
        m_levels.push_back(runsOf(
            m_count, [xy = m_heldXY](size_t i) { return TDoubleCoord{xy[2 * i], xy[2 * i + 1]}; }, m_valued));
    else if (m_direct)
        m_levels.push_back(runsOfNotingList());
    else
        m_levels.push_back(runsOf(m_count, [this](size_t i) { return TDoubleCoord{m_x[i], m_y[i]}; }, m_valued));
    while (m_levels.back().size() > 1) {
        const std::vector<TDoubleRect> &below = m_levels.back();
        std::vector<TDoubleRect> up;
        up.reserve(below.size() / 2 + 1);
        for (size_t i = 0; i < below.size(); i += 2)
            up.push_back(i + 1 < below.size() ? joined(below[i], below[i + 1]) : below[i]);
        m_levels.push_back(std::move(up));
    }
}

std::vector<TDoubleRect> LineRunBoxes::runsOfNotingList()
{
    // The vertex objects are noted in the same pass that reads them, for
    // the full check of StillHolds: as runs of objects at equal steps in
    // memory (a run's second object gives its step), or, when runs would
    // take more than one in eight vertices (three words each: the plain
    // copy is as small then), as a copy of the list. The objects of a run
    // of segments are compared while their addresses are at hand.
    const TSuperList &list = *m_direct;
    TElement *const *data = list.data();
    const size_t most = list.size() / 8;
    bool copy = most == 0;
    size_t noted = 0;
    std::uintptr_t expected = 0, step = 0;
    const auto at = [data](size_t i) { return reinterpret_cast<std::uintptr_t>(data[i]); };
    // The vertex objects lie where they were made, each read through its
    // pointer: the one some steps on is asked for now.
    constexpr size_t kAheadVertex = 24;
    const size_t lastAhead = m_count > kAheadVertex ? m_count - kAheadVertex : 0;
    std::vector<TDoubleRect> runs = runsOf(
        m_count,
        [data, lastAhead](size_t i) {
            if (i < lastAhead)
                __builtin_prefetch(data[i + kAheadVertex]);
            const auto *v = static_cast<const T2DCoordinate *>(data[i]);
            return TDoubleCoord{v->x(), v->y()};
        },
        m_valued,
        [&](size_t, size_t last) {
            // The last vertex of a run of segments is the first of the next.
            for (size_t i = noted; !copy && i <= last; ++i) {
                if (!m_runs.empty() && i > m_runs.back().first + 1) {
                    while (i <= last && at(i) == expected) {
                        expected += step;
                        ++i;
                    }
                    if (i > last)
                        break;
                }
                if (!m_runs.empty() && i == m_runs.back().first + 1) {
                    step = m_runs.back().step = at(i) - m_runs.back().start;
                    expected = at(i) + step;
                } else if (m_runs.size() >= most) {
                    copy = true;
                } else {
                    m_runs.push_back({i, at(i), 0});
                }
            }
            noted = last + 1;
        });
    if (copy) {
        m_runs.clear();
        m_runs.shrink_to_fit();
        m_vertices = list;
    }
    m_listKept = true;
    return runs;
}

bool LineRunBoxes::runOver(size_t run, const TDoubleRect &r) const
{
    const size_t first = run * kRun;
    const size_t last = std::min(first + kRun, m_count - 1);
    // The way to the vertices is chosen once for the run, not per vertex.
    if (m_heldXY)
        return segmentTouches(first, last, r, [xy = m_heldXY](size_t i) {
            return TDoubleCoord{xy[2 * i], xy[2 * i + 1]};
        });
    if (m_direct)
        return segmentTouches(first, last, r, [list = m_direct->data()](size_t i) {
            const auto *v = static_cast<const T2DCoordinate *>(list[i]);
            return TDoubleCoord{v->x(), v->y()};
        });
    return segmentTouches(first, last, r, [this](size_t i) { return TDoubleCoord{m_x[i], m_y[i]}; });
}

bool LineRunBoxes::StillHolds(const TPolyLineElement &line, bool fullCheck) const
{
    if (m_generation != VertexGeneration::Current())
        return false;
    if (!fullCheck)
        return true;
    // A line keeping its coordinates as values still keeps the same block:
    // every write into a block, and every line that starts keeping its
    // vertices as values, moves VertexGeneration, checked above.
    if (m_heldXY)
        return line.HeldXY() == m_heldXY && size_t(line.GetCoordsCount()) == m_count;
    // The same list object (a line freed and another made in its place has
    // a list of its own) holding the same vertices in the same order.
    return m_listKept && line.DirectVertices() == m_direct && sameList(*m_direct);
}

bool LineRunBoxes::sameList(const TSuperList &list) const
{
    if (m_runs.empty())
        return list == m_vertices;
    if (list.size() != m_count)
        return false;
    for (size_t r = 0; r < m_runs.size(); ++r) {
        const size_t end = r + 1 < m_runs.size() ? m_runs[r + 1].first : m_count;
        const std::uintptr_t step = m_runs[r].step;
        std::uintptr_t expected = m_runs[r].start;
        std::uintptr_t differ = 0;
        for (size_t i = m_runs[r].first; i < end; ++i, expected += step)
            differ |= reinterpret_cast<std::uintptr_t>(list[i]) ^ expected;
        if (differ)
            return false;
    }
    return true;
}

std::uint64_t LineRunBoxes::VerticesRead()
{
    return scopeState().verticesRead;
}

bool LineRunBoxes::IsOverRegion(double minX, double minY, double maxX, double maxY) const
{
    if (m_levels.empty() || m_levels.back().empty())
        return false;
    const TDoubleRect r{minX, minY, maxX, maxY};
    // The boxes are a copy that never changes: an answer once worked out
    // holds as long as they live. A region is known by its four numbers
    // exactly (one with a NaN is not kept, and answers anew).
    const auto bits = [](double v) { return std::bit_cast<std::uint64_t>(v); };
    const auto same = [&r](const TDoubleRect &k) {
        return k.MinX == r.MinX && k.MinY == r.MinY && k.MaxX == r.MaxX && k.MaxY == r.MaxY;
    };
    // The high bits of the products are the mixed ones (the numbers of
    // cells are whole, their low bits all zero).
    const auto placeOf = [this](std::uint64_t h) {
        return size_t(h >> (64 - std::countr_zero(m_answers.size())));
    };
    const auto hashOf = [&bits](const TDoubleRect &k) {
        return (bits(k.MinX) * 0x9E3779B97F4A7C15ull) ^ (bits(k.MinY) * 0xC2B2AE3D27D4EB4Full) ^
               (bits(k.MaxX) * 0x165667B19E3779F9ull) ^ (bits(k.MaxY) * 0xD6E8FEB86659FD93ull);
    };
    const std::uint64_t hash = hashOf(r);
    size_t at = 0;
    if (!m_answers.empty()) {
        const size_t mask = m_answers.size() - 1;
        for (at = placeOf(hash); m_answers[at].state != 0; at = (at + 1) & mask)
            if (same(m_answers[at].region))
                return m_answers[at].state == 2;
    }
    const bool over = workOut(r);
    // The table starts small and doubles when half full, up to twice as
    // many places as the answers it may keep.
    const size_t most = std::clamp<size_t>(std::bit_ceil(m_levels.front().size()), 8, kMostAnswers);
    if (!same(r) || m_answered >= most)
        return over;
    if (2 * (m_answered + 1) > m_answers.size()) {
        std::vector<Answer> old(std::max<size_t>(16, 2 * m_answers.size()), Answer{{}, 0});
        old.swap(m_answers);
        const size_t mask = m_answers.size() - 1;
        for (const Answer &a : old)
            if (a.state != 0) {
                size_t to = placeOf(hashOf(a.region));
                while (m_answers[to].state != 0)
                    to = (to + 1) & mask;
                m_answers[to] = a;
            }
        for (at = placeOf(hash); m_answers[at].state != 0; at = (at + 1) & mask) {
        }
    }
    m_answers[at] = Answer{r, static_cast<unsigned char>(over ? 2 : 1)};
    ++m_answered;
    return over;
}

bool LineRunBoxes::workOut(const TDoubleRect &r) const
{
    // A box wholly in the region holds the box of every segment below it:
    // when every coordinate has a value, one of them touches the region.
    // The boxes are gone through level by level, the nodes whose box
    // touches the region, so that a box inside is found on the highest
    // level it is; only when none is are the segments of the runs that
    // touch the region read, most of them across its edge.
    const auto inside = [this, &r](const TDoubleRect &box) {
        return m_valued && r.MinX <= box.MinX && box.MaxX <= r.MaxX && r.MinY <= box.MinY && box.MaxY <= r.MaxY;
    };
    const TDoubleRect &top = m_levels.back().front();
    if (!touches(top, r))
        return false;
    if (inside(top))
        return true;
    thread_local std::vector<size_t> nodes, below;
    nodes.assign(1, 0);
    for (size_t level = m_levels.size() - 1; level > 0; --level) {
        const std::vector<TDoubleRect> &boxes = m_levels[level - 1];
        below.clear();
        for (const size_t node : nodes)
            for (size_t c = 2 * node; c < std::min(2 * node + 2, boxes.size()); ++c) {
                if (!touches(boxes[c], r))
                    continue;
                if (inside(boxes[c]))
                    return true;
                below.push_back(c);
            }
        if (below.empty())
            return false;
        nodes.swap(below);
    }
    for (const size_t run : nodes)
        if (runOver(run, r))
            return true;
    return false;
}

namespace {

// Lets go of the kept boxes that can no longer hold: all made before some
// vertex moved or came to be, and those of lines that are gone. Every
// insertion opens an outermost scope: with nothing changed since the last
// sweep, this is two compares.
void sweepKeptBoxes(ScopeState &state)
{
    const std::uint64_t generation = VertexGeneration::Current();
    const quint64 releases = ElementHandles::releaseCount();
    if (state.lines.empty() || (generation == state.sweptGeneration && releases == state.sweptReleases))
        return;
    std::erase_if(state.lines, [generation](const auto &entry) {
        const QTreeBuildScope::KeptBoxes &kept = entry.second;
        return !kept.boxes || kept.boxes->Generation() != generation ||
               ElementHandles::elementOf(kept.line) != entry.first;
    });
    state.sweptGeneration = generation;
    state.sweptReleases = releases;
}

} // namespace

void QTreeBuildScope::openOutermost()
{
    // Lines may have changed in any way since the last build: each line's
    // boxes are checked in full at their first use. Unless nothing but
    // quadtrees being freed moved ownership since the last build: no list
    // of children changed then (every change of one moves the count), and
    // the lines that build saw are as it saw them; the turn goes on.
    ScopeState &state = scopeState();
    sweepKeptBoxes(state);
    if (state.cleanOwnership == 0 || OwnershipEpoch() != state.cleanOwnership)
        ++state.turn;
}

void QTreeBuildScope::closeOutermost()
{
    ScopeState &state = scopeState();
    // The boxes stay for the next build.
    // The lines seen since the last turn are as they were seen (a scope
    // lets no line change).
    state.cleanOwnership = OwnershipEpoch();
}

QTreeBuildScope::FreeingTree::FreeingTree()
{
    ScopeState &state = scopeState();
    if (state.freeingTrees++ == 0)
        state.ownershipBeforeFree = OwnershipEpoch();
}

QTreeBuildScope::FreeingTree::~FreeingTree()
{
    ScopeState &state = scopeState();
    // The tree's cells let go of what they held and are gone; no line's
    // list changed (a vertex some line holds is never freed with another
    // holder, and a line freed with the tree is gone from the kept boxes
    // by its reference number).
    if (--state.freeingTrees == 0 && state.cleanOwnership != 0 &&
        state.ownershipBeforeFree == state.cleanOwnership)
        state.cleanOwnership = OwnershipEpoch();
}

const LineRunBoxes *QTreeBuildScope::RunBoxesOf(const TPolyLineElement &line)
{
    if (t_depth == 0 || line.GetCoordsCount() < kLongLine)
        return nullptr;
    ScopeState &state = scopeState();
    KeptBoxes &kept = state.lines[&line];
    // At the first use after a turn or since the last build the line is
    // checked in full, the line itself first: a line freed and another made
    // at its address is another element.
    const bool fullCheck = kept.checkedTurn != state.turn;
    state.listsCompared += fullCheck && kept.boxes ? 1 : 0;
    if (!kept.boxes || (fullCheck && ElementHandles::elementOf(kept.line) != &line) ||
        !kept.boxes->StillHolds(line, fullCheck)) {
        kept.boxes = std::make_unique<LineRunBoxes>(line);
        kept.line = ElementHandles::refOf(&line);
    }
    kept.checkedTurn = state.turn;
    return kept.boxes.get();
}

size_t QTreeBuildScope::KeptLines()
{
    return scopeState().lines.size();
}

std::uint64_t QTreeBuildScope::ListsChecked()
{
    return scopeState().listsCompared;
}

QTreeBuildScope::Suspended::Suspended() : m_depth(t_depth), m_ownership(OwnershipEpoch())
{
    t_depth = 0;
}

QTreeBuildScope::Suspended::~Suspended()
{
    ScopeState &state = scopeState();
    t_depth = m_depth;
    // Every change of a line's list of vertices moves the ownership count
    // (a vertex gained or lost, two exchanged, a slot written, a line freed
    // and another made in its place): a turn that left it where it was
    // leaves the kept boxes without a walk over the lists.
    if (OwnershipEpoch() != m_ownership)
        ++state.turn;
}

} // namespace pluvo
