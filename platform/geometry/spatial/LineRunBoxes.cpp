#include "platform/geometry/spatial/LineRunBoxes.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/OwnershipEpoch.h"

#include <algorithm>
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
// vertex read once through at(i).
template <class At> std::vector<TDoubleRect> runsOf(size_t count, const At &at)
{
    const size_t segments = count < 2 ? 0 : count - 1;
    std::vector<TDoubleRect> runs;
    runs.reserve(segments / kRun + 1);
    for (size_t first = 0; first < segments; first += kRun) {
        const size_t last = std::min(first + kRun, segments); // vertices first..last
        const TDoubleCoord start = at(first);
        TDoubleRect box{start.X, start.Y, start.X, start.Y};
        for (size_t i = first + 1; i <= last; ++i) {
            const TDoubleCoord v = at(i);
            box.MinX = std::min(box.MinX, v.X);
            box.MinY = std::min(box.MinY, v.Y);
            box.MaxX = std::max(box.MaxX, v.X);
            box.MaxY = std::max(box.MaxY, v.Y);
        }
        runs.push_back(box);
    }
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
    int depth = 0;
    // Moves at the start of an outermost scope (unless the kept boxes are
    // known as checked, see cleanOwnership) and after every turn that moved
    // ownership: a line's boxes are checked in full at their first use
    // after it moves.
    std::uint64_t turn = 0;
    std::uint64_t verticesRead = 0;
    // The boxes kept from one build to the next.
    std::unordered_map<const TPolyLineElement *, QTreeBuildScope::KeptBoxes> lines;
    // Boxes made since their lists were last copied for the full check.
    bool listsToKeep = false;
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
        m_levels.push_back(runsOf(m_count, [xy = m_heldXY](size_t i) {
            return TDoubleCoord{xy[2 * i], xy[2 * i + 1]};
        }));
    else
        m_levels.push_back(m_direct ? runsOf(m_count,
                                             [list = m_direct->data()](size_t i) {
                                                 const auto *v = static_cast<const T2DCoordinate *>(list[i]);
                                                 return TDoubleCoord{v->x(), v->y()};
                                             })
                                    : runsOf(m_count, [this](size_t i) {
                                          return TDoubleCoord{m_x[i], m_y[i]};
                                      }));
    while (m_levels.back().size() > 1) {
        const std::vector<TDoubleRect> &below = m_levels.back();
        std::vector<TDoubleRect> up;
        up.reserve(below.size() / 2 + 1);
        for (size_t i = 0; i < below.size(); i += 2)
            up.push_back(i + 1 < below.size() ? joined(below[i], below[i + 1]) : below[i]);
        m_levels.push_back(std::move(up));
    }
}

bool LineRunBoxes::nodeOver(size_t level, size_t node, const TDoubleRect &r) const
{
    if (!touches(m_levels[level][node], r))
        return false;
    if (level > 0) {
        const size_t below = m_levels[level - 1].size();
        return nodeOver(level - 1, 2 * node, r) ||
               (2 * node + 1 < below && nodeOver(level - 1, 2 * node + 1, r));
    }
    const size_t first = node * kRun;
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

bool LineRunBoxes::sameList(const std::vector<TElement *> &list) const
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

void LineRunBoxes::KeepList()
{
    if (!m_direct || m_listKept)
        return;
    m_listKept = true;
    const std::vector<TElement *> &list = *m_direct;
    const auto at = [&list](size_t i) { return reinterpret_cast<std::uintptr_t>(list[i]); };
    // Runs cost three words each: more than one run in eight vertices and
    // the plain copy is as small.
    const size_t most = list.size() / 8;
    for (size_t first = 0; first < list.size();) {
        if (m_runs.size() >= most) {
            m_runs.clear();
            m_runs.shrink_to_fit();
            m_vertices = list;
            return;
        }
        const std::uintptr_t step = first + 1 < list.size() ? at(first + 1) - at(first) : 0;
        size_t end = first + 1;
        for (std::uintptr_t expected = at(first) + step; end < list.size() && at(end) == expected;
             ++end, expected += step) {
        }
        m_runs.push_back({first, at(first), step});
        first = end;
    }
}

std::uint64_t LineRunBoxes::VerticesRead()
{
    return scopeState().verticesRead;
}

bool LineRunBoxes::IsOverRegion(double minX, double minY, double maxX, double maxY) const
{
    if (m_levels.empty() || m_levels.back().empty())
        return false;
    return nodeOver(m_levels.size() - 1, 0, {minX, minY, maxX, maxY});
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

// Copies the lists of the boxes made since the last copy (see KeepList).
void keepLists(ScopeState &state)
{
    if (!state.listsToKeep)
        return;
    for (auto &[line, kept] : state.lines)
        if (kept.boxes)
            kept.boxes->KeepList();
    state.listsToKeep = false;
}

} // namespace

QTreeBuildScope::QTreeBuildScope()
{
    ScopeState &state = scopeState();
    if (state.depth++ == 0) {
        // Lines may have changed in any way since the last build: each
        // line's boxes are checked in full at their first use. Unless
        // nothing but quadtrees being freed moved ownership since the last
        // build: no list of children changed then (every change of one
        // moves the count), and the lines that build saw are as it saw
        // them; the turn goes on.
        sweepKeptBoxes(state);
        if (state.cleanOwnership == 0 || OwnershipEpoch() != state.cleanOwnership)
            ++state.turn;
    }
}

QTreeBuildScope::~QTreeBuildScope()
{
    ScopeState &state = scopeState();
    if (--state.depth != 0)
        return;
    // The boxes stay for the next build; their lists are copied now, when
    // the line may change before they are used again.
    keepLists(state);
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
    ScopeState &state = scopeState();
    if (state.depth == 0 || line.GetCoordsCount() < kLongLine)
        return nullptr;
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
        state.listsToKeep = true;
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

QTreeBuildScope::Suspended::Suspended() : m_depth(scopeState().depth), m_ownership(OwnershipEpoch())
{
    ScopeState &state = scopeState();
    state.depth = 0;
    // The lists are copied only now, when a handler may change them.
    keepLists(state);
}

QTreeBuildScope::Suspended::~Suspended()
{
    ScopeState &state = scopeState();
    state.depth = m_depth;
    // Every change of a line's list of vertices moves the ownership count
    // (a vertex gained or lost, two exchanged, a slot written, a line freed
    // and another made in its place): a turn that left it where it was
    // leaves the kept boxes without a walk over the lists.
    if (OwnershipEpoch() != m_ownership)
        ++state.turn;
}

} // namespace pluvo
