/*
 * Holds the segment list and keeps four derived things in step with it: the grid, the kept
 * positions, the blocks of long runs and the length of the first run. The mutators drop what
 * cannot follow a change, let TEntity make it, and note the move of positions or declare them
 * lost. InsertAbsc and DeleteAbsc go through the same mutators with m_blocksFollow set, so that
 * long runs can outlive their changes. The line of a segment is read from a cache, which the
 * Refresh methods renew after elements were freed. TPointsLine sorts its points as they come in.
 */
#include "platform/geometry/joining/e_LinesAbscEntity.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/geometry/joining/AbscGrid.h"
#include "platform/geometry/plane/PlaneGeometry.h"

namespace pluvo {

// --------------------------------------------------------- TLinesAbscEntity

PLUVO_DEFINE_CLASS_NOPROPS(TLinesAbscEntity, TEntity, "e_LinesAbscEntity")

TLinesAbscEntity::TLinesAbscEntity() : m_linesReadAt(ElementHandles::releaseCount()) {}

// Defined here because unique_ptr needs the full AbscGrid to delete it, and the header only
// declares that class.
TLinesAbscEntity::~TLinesAbscEntity() = default;

namespace {

// The changes held for PositionOf before all positions are counted anew:
// a look-up goes over at most this many.
constexpr size_t kHeldChanges = 64;

thread_local quint64 t_positionsCounted = 0;

} // namespace

quint64 TLinesAbscEntity::PositionsCounted()
{
    return t_positionsCounted;
}

// The grid files segments by pointer, so a segment that leaves the list must not stay in it.
void TLinesAbscEntity::changed(bool removal)
{
    m_firstRun = -1;
    if (removal && m_grid) {
        m_grid.reset();
        ++m_gridGeneration;
    }
}

void TLinesAbscEntity::positionsUnknown()
{
    m_positionsLost = true;
    m_recountFrom = 0;
}

// Runs after the insertion. An append moves no other segment and needs no held change. The new
// segment's stamp counts its own insertion, so PositionOf does not apply that change to it.
void TLinesAbscEntity::noteEntered(int position, TElement *element)
{
    if (position < GetCount() - 1)
        m_recountFrom = std::min(m_recountFrom, position);
    if (!m_positionsLost && position < GetCount() - 1)
        m_changes.push_back({position, 1});
    // The 65th change marks the positions lost, and no more are held until countPositions has run.
    if (m_changes.size() > kHeldChanges)
        m_positionsLost = true;
    if (auto *absc = ElementAs<TTopLinAbscissa>(element))
        absc->SetListPosition(position, m_changesBefore + m_changes.size());
}

void TLinesAbscEntity::noteLeft(int position)
{
    m_recountFrom = std::min(m_recountFrom, position);
    if (!m_positionsLost)
        m_changes.push_back({position, -1});
    if (m_changes.size() > kHeldChanges)
        m_positionsLost = true;
}

void TLinesAbscEntity::countPositions() const
{
    const auto &c = Children();
    // The extra one puts every earlier stamp below the new base: with a base of 10 and 3 changes,
    // stamps reach 13 and the base becomes 14. Segments before m_recountFrom keep their old
    // stamps, and PositionOf finds them by their held place.
    m_changesBefore += m_changes.size() + 1;
    m_changes.clear();
    m_positionsLost = false;
    // The segments before the first change kept their places (and the
    // places they hold).
    const size_t from = size_t(std::clamp(m_recountFrom, 0, int(c.size())));
    for (size_t i = from; i < c.size(); ++i)
        static_cast<TTopLinAbscissa *>(c[i])->SetListPosition(int(i), m_changesBefore);
    t_positionsCounted += c.size() - from;
    m_recountFrom = int(c.size());
}

// Does nothing inside InsertAbsc and DeleteAbsc, which mend or dissolve the blocks themselves.
void TLinesAbscEntity::dropBlocks()
{
    if (!m_blocksFollow && !m_blocks.IsEmpty())
        m_blocks.Dissolve();
}

void TLinesAbscEntity::AddElement(TElement *element)
{
    auto *absc = ElementAs<TTopLinAbscissa>(element);
    if (!absc)
        return;
    // An append to a kept run would lengthen it without its blocks knowing; a segment of another
    // line leaves the kept runs as they are.
    if (m_blocks.Holds(absc->CachedLine()))
        dropBlocks();
    noteRun(GetCount(), absc);
    m_lines.insert(absc->CachedLine());
    changed(false);
    const int count = GetCount();
    TEntity::AddElement(element);
    if (GetCount() != count + 1)
        positionsUnknown();
    else
        noteEntered(count, absc);
    if (m_scattered)
        dropBlocks();
    if (m_grid)
        m_grid->Add(absc);
}

void TLinesAbscEntity::InsertElement(int index, TElement *element)
{
    auto *absc = ElementAs<TTopLinAbscissa>(element);
    if (!absc)
        return;
    // Unlike an append, an insertion can land inside a kept run of another line, so the blocks go
    // whatever the segment's line is.
    dropBlocks();
    noteRun(index, absc);
    m_lines.insert(absc->CachedLine());
    changed(false);
    const int count = GetCount();
    TEntity::InsertElement(index, element);
    // The change is noted only when the segment stands just where it was asked for; otherwise
    // PositionOf would replay a move that did not happen.
    if (GetCount() != count + 1 || index < 0 || index > count || Get(index) != element)
        positionsUnknown();
    else
        noteEntered(index, absc);
    if (m_scattered)
        dropBlocks();
    if (m_grid)
        m_grid->Add(absc);
}

void TLinesAbscEntity::Put(int index, TElement *item)
{
    auto *absc = dynamic_cast<TTopLinAbscissa *>(item);
    if (!absc)
        return;
    m_lines.insert(absc->CachedLine());
    // A replaced segment can part its line's run, so the list counts as scattered without a look
    // at the neighbours. Until FreeAll, no run is then kept in blocks and shiftEach walks to the
    // end of the list.
    m_scattered = true;
    m_blocksFollow = false;
    dropBlocks();
    changed(true);
    TEntity::Put(index, item);
    positionsUnknown();
}

// The element's position is not known here, so all positions are lost; the removals by index can
// note an exact change instead.
void TLinesAbscEntity::RemoveElement(TElement *element)
{
    dropBlocks();
    changed(true);
    positionsUnknown();
    TEntity::RemoveElement(element);
}

void TLinesAbscEntity::RemoveElementIndex(int index)
{
    dropBlocks();
    changed(true);
    const int count = GetCount();
    TEntity::RemoveElementIndex(index);
    if (GetCount() == count - 1)
        noteLeft(index);
    else
        positionsUnknown();
}

void TLinesAbscEntity::FreeElement(TElement *element)
{
    dropBlocks();
    changed(true);
    positionsUnknown();
    TEntity::FreeElement(element);
}

void TLinesAbscEntity::FreeElementIndex(int index)
{
    // The blocks must be dissolved while the segment is still alive, because Dissolve writes to
    // each member.
    dropBlocks();
    changed(true);
    const int count = GetCount();
    TEntity::FreeElementIndex(index);
    if (GetCount() == count - 1)
        noteLeft(index);
    else
        positionsUnknown();
}

void TLinesAbscEntity::FreeAll()
{
    m_blocks.Dissolve();
    changed(true);
    positionsUnknown();
    TEntity::FreeAll();
    // The emptied list is as a new one: it holds no line, and every line
    // it takes next is read now.
    m_changes.clear();
    m_lines.clear();
    m_scattered = false;
    m_linesReadAt = ElementHandles::releaseCount();
}

AbscGrid *TLinesAbscEntity::Grid()
{
    // The test for an empty list matters when MinSegments is 0.
    if (!m_grid && GetCount() > 0 && GetCount() >= AbscGrid::MinSegments()) {
        m_grid = std::make_unique<AbscGrid>(*this);
        ++m_gridGeneration;
    }
    return m_grid.get();
}

// Tries the cheapest way first: the changes held since the segment's stamp, then its held place as
// it stands, then a recount. Each result is checked against the list by pointer, so a stale place
// or a segment of another list gives no wrong position.
int TLinesAbscEntity::PositionOf(const TTopLinAbscissa *absc) const
{
    if (!absc)
        return -1;
    const auto &c = Children();
    const int count = int(c.size());
    const quint64 now = m_changesBefore + m_changes.size();
    const auto known = [&](int p) { return p >= 0 && p < count && c[size_t(p)] == absc; };
    if (!m_positionsLost) {
        const quint64 stamp = absc->ListStamp();
        if (stamp >= m_changesBefore && stamp <= now) {
            int p = absc->ListPosition();
            const size_t first = size_t(stamp - m_changesBefore);
            t_positionsCounted += m_changes.size() - first;
            for (size_t i = first; i < m_changes.size(); ++i) {
                const Change &change = m_changes[i];
                // An insertion also moves the segment standing at its position, a removal only
                // those beyond. Place 10 under insertions at 4 and 11 and then a removal at 2
                // becomes 11, 12 and 11, so the changes must be applied in order.
                if (change.by > 0 ? p >= change.position : p > change.position)
                    p += change.by;
            }
            if (known(p)) {
                static_cast<TTopLinAbscissa *>(c[size_t(p)])->SetListPosition(p, now);
                return p;
            }
        }
    }
    // A segment before the first change since the positions were counted
    // holds its place still.
    if (const int p = absc->ListPosition(); known(p)) {
        static_cast<TTopLinAbscissa *>(c[size_t(p)])->SetListPosition(p, now);
        return p;
    }
    // Every segment of the list is up to date when no change is held.
    if (!m_positionsLost && m_changes.empty())
        return -1;
    countPositions();
    return known(absc->ListPosition()) ? absc->ListPosition() : -1;
}

// Neighbours can share the segment's end vertices. At either end of the list GetAbsc answers none
// and that step is passed over.
void TLinesAbscEntity::VertexMoved(int position)
{
    if (!m_grid)
        return;
    for (int p = position - 1; p <= position + 1; ++p)
        if (const TTopLinAbscissa *a = GetAbsc(p))
            m_grid->Update(a);
}

TPolyLineElement *TLinesAbscEntity::GetLine(int position) const
{
    const TTopLinAbscissa *a = GetAbsc(position);
    return a ? a->CachedLine() : nullptr;
}

int TLinesAbscEntity::GetIndex(int position) const
{
    const TTopLinAbscissa *a = GetAbsc(position);
    return a ? a->Index() : -1;
}

// False past the end of the list, which stops the walk in GetLastAbscIndexForSameLine. Two
// segments without a line count as being of the same line.
bool TLinesAbscEntity::sameLine(int a, int b) const
{
    const TTopLinAbscissa *sa = GetAbsc(a);
    const TTopLinAbscissa *sb = GetAbsc(b);
    return sa && sb && sa->CachedLine() == sb->CachedLine();
}

int TLinesAbscEntity::GetLastAbscIndexForSameLine(int position) const
{
    if (!GetAbsc(position))
        return -1;
    int last = position;
    while (sameLine(last, last + 1))
        ++last;
    return last;
}

bool TLinesAbscEntity::ContainLine(const TPolyLineElement *line) const
{
    return line && m_lines.count(line) != 0;
}

bool TLinesAbscEntity::IsChanged() const
{
    for (int i = 0; i < GetCount(); ++i)
        if (const TTopLinAbscissa *a = GetAbsc(i); a->IsNew() || a->IsDeleted())
            return true;
    return false;
}

// A run gets blocks only when the segment 512 places on is of the same line. Otherwise at most 511
// segments of the run follow, few enough for shiftEach to write one by one.
bool TLinesAbscEntity::inBlocks(int position)
{
    const TTopLinAbscissa *a = GetAbsc(position);
    const TPolyLineElement *line = a ? a->CachedLine() : nullptr;
    if (!line || m_scattered)
        return false;
    // A segment outside the blocks of its line's run stands beyond a
    // stretch of the run that another line's segment ends.
    if (m_blocks.Holds(line))
        return a->InIndexBlock();
    // Without a second run of any line the run is one stretch of the
    // list: it is long when it goes on far enough past the position.
    if (GetLine(position + SegmentIndexBlocks::kLongRun) != line)
        return false;
    // The run is taken in from its first segment, so that later calls at earlier positions find
    // blocks too.
    int first = position;
    while (GetLine(first - 1) == line)
        --first;
    std::vector<TTopLinAbscissa *> run;
    for (int i = first; GetLine(i) == line; ++i)
        run.push_back(GetAbsc(i));
    m_blocks.Build(line, run);
    return true;
}

void TLinesAbscEntity::shiftFollowing(int position, int by)
{
    if (inBlocks(position))
        m_blocks.ShiftAfter(GetAbsc(position), by);
    else
        shiftEach(position, by);
}

// With no line at the position, the walk goes over the whole rest of the list and moves the
// segments that have none either.
void TLinesAbscEntity::shiftEach(int position, int by)
{
    const TPolyLineElement *line = GetLine(position);
    quint64 touched = 0;
    for (int i = position + 1; i < GetCount(); ++i) {
        TTopLinAbscissa *a = GetAbsc(i);
        if (a->CachedLine() == line) {
            a->SetIndex(a->Index() + by);
            ++touched;
        } else if (!m_scattered && line) {
            break; // the line's run ended, and no line has a second run
        }
    }
    SegmentIndexBlocks::Touch(touched);
}

void TLinesAbscEntity::noteRun(int index, const TTopLinAbscissa *absc)
{
    // A segment joins the run of its line when it stands beside a segment
    // of the same line; one of a line listed already anywhere else starts
    // a second run.
    if (m_scattered || !m_lines.count(absc->CachedLine()))
        return;
    // The segment is not in the list yet: the one now at index will stand right after it.
    const TTopLinAbscissa *before = GetAbsc(index - 1);
    const TTopLinAbscissa *after = GetAbsc(index);
    if (!(before && before->CachedLine() == absc->CachedLine()) &&
        !(after && after->CachedLine() == absc->CachedLine()))
        m_scattered = true;
}

// The segment must come with its own Index right, since only those after it are moved. A position
// below 0 inserts at the front.
void TLinesAbscEntity::InsertAbsc(int position, TTopLinAbscissa *absc)
{
    if (!absc)
        return;
    const TPolyLineElement *line = absc->CachedLine();
    const bool held = m_blocks.Holds(line);
    m_blocksFollow = true;
    if (position >= GetCount()) {
        AddElement(absc);
        position = GetCount() - 1;
    } else {
        InsertElement(std::max(position, 0), absc);
        position = std::max(position, 0);
    }
    m_blocksFollow = false;
    // noteRun may have found a second run while dropBlocks was held back, so the blocks go now.
    if (m_scattered)
        m_blocks.Dissolve();
    TTopLinAbscissa *before = GetAbsc(position - 1);
    TTopLinAbscissa *after = GetAbsc(position + 1);
    const auto inRun = [line](const TTopLinAbscissa *a) {
        return a && a->InIndexBlock() && a->CachedLine() == line;
    };
    // Only a neighbour in a block of this line can place the segment in the run. With neither, it
    // stays outside the blocks and shiftFollowing moves the later segments one by one.
    if (held && m_blocks.Holds(line) && GetAbsc(position) == absc) {
        before = inRun(before) ? before : nullptr;
        after = inRun(after) ? after : nullptr;
        if (before || after)
            m_blocks.Insert(absc, before, after);
    } else if (before && after && before->InIndexBlock() && after->InIndexBlock() &&
               before->CachedLine() == after->CachedLine()) {
        m_blocks.Dissolve(); // another line's segment parts a run
    }
    shiftFollowing(position, 1);
}

// The order matters: the shift needs the segment still in the list and in its block, and it must
// leave the block before it is freed, or the block would keep a pointer to it.
void TLinesAbscEntity::DeleteAbsc(int position)
{
    TTopLinAbscissa *absc = GetAbsc(position);
    if (!absc)
        return;
    absc->RemoveFromLine();
    shiftFollowing(position, -1);
    if (absc->InIndexBlock())
        m_blocks.Remove(absc);
    const TPolyLineElement *line = absc->CachedLine();
    m_blocksFollow = true;
    FreeElementIndex(position);
    m_blocksFollow = false;
    // Two stretches of one line that met only now: the blocks hold at most
    // one of them.
    const TTopLinAbscissa *before = GetAbsc(position - 1);
    // The segment that followed now stands at the position. Neighbours of the deleted segment's
    // own line were one run already, so only another line needs the test below.
    const TTopLinAbscissa *after = GetAbsc(position);
    if (before && after && before->CachedLine() == after->CachedLine() && before->CachedLine() != line &&
        (before->InIndexBlock() || after->InIndexBlock()))
        m_blocks.Dissolve();
}

void TLinesAbscEntity::GiveEndProps(int position, bool &entityEnd, bool &logicaly, bool &physicaly) const
{
    const TTopLinAbscissa *a = GetAbsc(position);
    entityEnd = !sameLine(position, position + 1);
    physicaly = a && a->IsLast();
    logicaly = false;
    if (!entityEnd) {
        // There is a next segment here, because sameLine is true only when both exist.
        const TTopLinAbscissa *next = GetAbsc(position + 1);
        logicaly = next->IsNewEnd() || next->IsDeleted();
    }
}

int TLinesAbscEntity::FirstRunLength() const
{
    if (m_firstRun < 0)
        m_firstRun = GetCount() == 0 ? 0 : GetLastAbscIndexForSameLine(0) + 1;
    return m_firstRun;
}

// Each segment is handed the one before it, already refreshed, so that a run can share a look-up.
// The former line is only compared as an address and never followed, since it may be freed.
void TLinesAbscEntity::RefreshLines()
{
    m_firstRun = -1;
    m_linesReadAt = ElementHandles::releaseCount();
    const TTopLinAbscissa *previous = nullptr;
    for (int i = 0; i < GetCount(); ++i) {
        TTopLinAbscissa *a = GetAbsc(i);
        const TPolyLineElement *was = a->CachedLine();
        a->RefreshLineAfter(previous);
        // Runs in blocks are runs of the lines as they were read.
        if (a->CachedLine() != was)
            m_blocks.Dissolve();
        previous = a;
    }
}

// The short way needs lines that were current before the free and a single release since. Lines
// read at 40, with 40 taken before and 41 now, refresh first..last; a count of 42 refreshes the
// whole list.
void TLinesAbscEntity::RefreshLinesAfterFree(int first, int last, quint64 releasedBefore)
{
    const quint64 now = ElementHandles::releaseCount();
    if (m_linesReadAt != releasedBefore || now != releasedBefore + 1) {
        RefreshLines();
        return;
    }
    m_firstRun = -1;
    m_linesReadAt = now;
    const TTopLinAbscissa *previous = nullptr;
    for (int i = std::max(first, 0); i <= last && i < GetCount(); ++i) {
        TTopLinAbscissa *a = GetAbsc(i);
        const TPolyLineElement *was = a->CachedLine();
        // The pieces' segments stand together: one look-up per piece.
        a->RefreshLineAfter(previous);
        previous = a;
        if (a->CachedLine() != was)
            m_blocks.Dissolve();
    }
}

void TLinesAbscEntity::RefreshLinesIfFreed()
{
    if (ElementHandles::releaseCount() != m_linesReadAt)
        RefreshLines();
}

// --------------------------------------------------------------- TAbscPoint

PLUVO_DEFINE_CLASS(TAbscPoint, TElement, "e_LinesAbscEntity")

void TAbscPoint::declareProperties(PropertyTable<TAbscPoint> &t)
{
    t.add("X", &Self::X, &Self::SetX);
    t.add("Y", &Self::Y, &Self::SetY);
    t.add("FootX", &Self::FootX, &Self::SetFootX);
    t.add("FootY", &Self::FootY, &Self::SetFootY);
    t.add("Distance", &Self::Distance, &Self::SetDistance);
    t.add("Line", &Self::Line, &Self::SetLine);
}

// -------------------------------------------------------------- TPointsLine

PLUVO_DEFINE_CLASS(TPointsLine, TEntity, "e_LinesAbscEntity")

void TPointsLine::declareProperties(PropertyTable<TPointsLine> &t)
{
    // AddPoint measures from the start point, so it must be set before the first point; a later
    // change neither measures nor sorts the points again.
    t.add("StartX", &Self::StartX, &Self::SetStartX);
    t.add("StartY", &Self::StartY, &Self::SetStartY);
}

// The cast is checked, unlike the one in GetAbsc, because this class does not refuse other
// elements.
TAbscPoint *TPointsLine::GetPoint(int index) const
{
    const auto &c = Children();
    return index >= 0 && index < int(c.size()) ? dynamic_cast<TAbscPoint *>(c[size_t(index)]) : nullptr;
}

TAbscPoint *TPointsLine::AddPoint(double x, double y, double footX, double footY, TPolyLineElement *line)
{
    auto *point = new TAbscPoint;
    point->SetX(x);
    point->SetY(y);
    point->SetFootX(footX);
    point->SetFootY(footY);
    point->SetDistance(GetPointDistance(m_startX, m_startY, footX, footY));
    point->SetLine(line);
    int at = 0;
    while (at < GetCount()) {
        // Among distances 2, 5, 5 and 9 a new 5 goes in at index 3, before the 9, so points at
        // equal distances keep the order they came in.
        const TAbscPoint *p = GetPoint(at);
        if (p && p->Distance() > point->Distance())
            break;
        ++at;
    }
    InsertElement(at, point);
    return point;
}

} // namespace pluvo
