#include "platform/geometry/joining/e_LinesAbscEntity.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/geometry/joining/AbscGrid.h"
#include "platform/geometry/plane/PlaneGeometry.h"

namespace pluvo {

// --------------------------------------------------------- TLinesAbscEntity

PLUVO_DEFINE_CLASS_NOPROPS(TLinesAbscEntity, TEntity, "e_LinesAbscEntity")

TLinesAbscEntity::TLinesAbscEntity() : m_linesReadAt(ElementHandles::releaseCount()) {}

TLinesAbscEntity::~TLinesAbscEntity() = default;

void TLinesAbscEntity::changedFrom(int position, bool removal)
{
    m_firstRun = -1;
    m_positionsKnown = std::min(m_positionsKnown, std::max(position, 0));
    if (removal && m_grid) {
        m_grid.reset();
        ++m_gridGeneration;
    }
}

void TLinesAbscEntity::AddElement(TElement *element)
{
    auto *absc = dynamic_cast<TTopLinAbscissa *>(element);
    if (!absc)
        return;
    noteRun(GetCount(), absc);
    m_lines.insert(absc->CachedLine());
    changedFrom(GetCount(), false);
    TEntity::AddElement(element);
    if (m_grid)
        m_grid->Add(absc);
}

void TLinesAbscEntity::InsertElement(int index, TElement *element)
{
    auto *absc = dynamic_cast<TTopLinAbscissa *>(element);
    if (!absc)
        return;
    noteRun(index, absc);
    m_lines.insert(absc->CachedLine());
    changedFrom(index, false);
    TEntity::InsertElement(index, element);
    if (m_grid)
        m_grid->Add(absc);
}

void TLinesAbscEntity::Put(int index, TElement *item)
{
    auto *absc = dynamic_cast<TTopLinAbscissa *>(item);
    if (!absc)
        return;
    m_lines.insert(absc->CachedLine());
    m_scattered = true;
    changedFrom(index, true);
    TEntity::Put(index, item);
}

void TLinesAbscEntity::RemoveElement(TElement *element)
{
    changedFrom(0, true);
    TEntity::RemoveElement(element);
}

void TLinesAbscEntity::RemoveElementIndex(int index)
{
    changedFrom(index, true);
    TEntity::RemoveElementIndex(index);
}

void TLinesAbscEntity::FreeElement(TElement *element)
{
    changedFrom(0, true);
    TEntity::FreeElement(element);
}

void TLinesAbscEntity::FreeElementIndex(int index)
{
    changedFrom(index, true);
    TEntity::FreeElementIndex(index);
}

void TLinesAbscEntity::FreeAll()
{
    changedFrom(0, true);
    TEntity::FreeAll();
}

AbscGrid *TLinesAbscEntity::Grid()
{
    if (!m_grid && GetCount() > 0 && GetCount() >= AbscGrid::MinSegments()) {
        m_grid = std::make_unique<AbscGrid>(*this);
        ++m_gridGeneration;
    }
    return m_grid.get();
}

int TLinesAbscEntity::PositionOf(const TTopLinAbscissa *absc) const
{
    const std::vector<TElement *> &c = Children();
    const int count = int(c.size());
    const auto at = [&]() {
        const int p = absc ? absc->ListPosition() : -1;
        return p >= 0 && p < count && c[size_t(p)] == absc ? p : -1;
    };
    if (const int p = at(); p >= 0)
        return p;
    // Counted on only as far as the segment: scans ask near where the
    // list last changed.
    for (int i = m_positionsKnown; i < count; ++i) {
        auto *a = static_cast<TTopLinAbscissa *>(c[size_t(i)]);
        a->SetListPosition(i);
        m_positionsKnown = i + 1;
        if (a == absc)
            return i;
    }
    return -1;
}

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

void TLinesAbscEntity::shiftFollowing(int position, int by)
{
    const TPolyLineElement *line = GetLine(position);
    for (int i = position + 1; i < GetCount(); ++i) {
        TTopLinAbscissa *a = GetAbsc(i);
        if (a->CachedLine() == line)
            a->SetIndex(a->Index() + by);
        else if (!m_scattered && line)
            break; // the line's run ended, and no line has a second run
    }
}

void TLinesAbscEntity::noteRun(int index, const TTopLinAbscissa *absc)
{
    // A segment joins the run of its line when it stands beside a segment
    // of the same line; one of a line listed already anywhere else starts
    // a second run.
    if (m_scattered || !m_lines.count(absc->CachedLine()))
        return;
    const TTopLinAbscissa *before = GetAbsc(index - 1);
    const TTopLinAbscissa *after = GetAbsc(index);
    if (!(before && before->CachedLine() == absc->CachedLine()) &&
        !(after && after->CachedLine() == absc->CachedLine()))
        m_scattered = true;
}

void TLinesAbscEntity::InsertAbsc(int position, TTopLinAbscissa *absc)
{
    if (!absc)
        return;
    if (position >= GetCount()) {
        AddElement(absc);
        position = GetCount() - 1;
    } else {
        InsertElement(std::max(position, 0), absc);
        position = std::max(position, 0);
    }
    shiftFollowing(position, 1);
}

void TLinesAbscEntity::DeleteAbsc(int position)
{
    TTopLinAbscissa *absc = GetAbsc(position);
    if (!absc)
        return;
    absc->RemoveFromLine();
    shiftFollowing(position, -1);
    FreeElementIndex(position);
}

void TLinesAbscEntity::GiveEndProps(int position, bool &entityEnd, bool &logicaly, bool &physicaly) const
{
    const TTopLinAbscissa *a = GetAbsc(position);
    entityEnd = !sameLine(position, position + 1);
    physicaly = a && a->IsLast();
    logicaly = false;
    if (!entityEnd) {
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

void TLinesAbscEntity::RefreshLines()
{
    m_firstRun = -1;
    m_linesReadAt = ElementHandles::releaseCount();
    const TTopLinAbscissa *previous = nullptr;
    for (int i = 0; i < GetCount(); ++i) {
        TTopLinAbscissa *a = GetAbsc(i);
        a->RefreshLineAfter(previous);
        previous = a;
    }
}

void TLinesAbscEntity::RefreshLinesAfterFree(int first, int last, quint64 releasedBefore)
{
    const quint64 now = ElementHandles::releaseCount();
    if (m_linesReadAt != releasedBefore || now != releasedBefore + 1) {
        RefreshLines();
        return;
    }
    m_firstRun = -1;
    m_linesReadAt = now;
    for (int i = std::max(first, 0); i <= last && i < GetCount(); ++i)
        GetAbsc(i)->RefreshLine();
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
    t.add("StartX", &Self::StartX, &Self::SetStartX);
    t.add("StartY", &Self::StartY, &Self::SetStartY);
}

TAbscPoint *TPointsLine::GetPoint(int index) const
{
    const std::vector<TElement *> &c = Children();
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
        const TAbscPoint *p = GetPoint(at);
        if (p && p->Distance() > point->Distance())
            break;
        ++at;
    }
    InsertElement(at, point);
    return point;
}

} // namespace pluvo
