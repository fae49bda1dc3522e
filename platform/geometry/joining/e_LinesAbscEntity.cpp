#include "platform/geometry/joining/e_LinesAbscEntity.h"

#include "platform/geometry/plane/PlaneGeometry.h"

namespace pluvo {

// --------------------------------------------------------- TLinesAbscEntity

PLUVO_DEFINE_CLASS_NOPROPS(TLinesAbscEntity, TEntity, "e_LinesAbscEntity")

void TLinesAbscEntity::AddElement(TElement *element)
{
    auto *absc = dynamic_cast<TTopLinAbscissa *>(element);
    if (!absc)
        return;
    m_lines.insert(absc->CachedLine());
    m_firstRun = -1;
    TEntity::AddElement(element);
}

void TLinesAbscEntity::InsertElement(int index, TElement *element)
{
    auto *absc = dynamic_cast<TTopLinAbscissa *>(element);
    if (!absc)
        return;
    m_lines.insert(absc->CachedLine());
    m_firstRun = -1;
    TEntity::InsertElement(index, element);
}

void TLinesAbscEntity::Put(int index, TElement *item)
{
    auto *absc = dynamic_cast<TTopLinAbscissa *>(item);
    if (!absc)
        return;
    m_lines.insert(absc->CachedLine());
    m_firstRun = -1;
    TEntity::Put(index, item);
}

void TLinesAbscEntity::RemoveElement(TElement *element)
{
    m_firstRun = -1;
    TEntity::RemoveElement(element);
}

void TLinesAbscEntity::RemoveElementIndex(int index)
{
    m_firstRun = -1;
    TEntity::RemoveElementIndex(index);
}

void TLinesAbscEntity::FreeElement(TElement *element)
{
    m_firstRun = -1;
    TEntity::FreeElement(element);
}

void TLinesAbscEntity::FreeElementIndex(int index)
{
    m_firstRun = -1;
    TEntity::FreeElementIndex(index);
}

void TLinesAbscEntity::FreeAll()
{
    m_firstRun = -1;
    TEntity::FreeAll();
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
    for (int i = position + 1; i < GetCount(); ++i)
        if (TTopLinAbscissa *a = GetAbsc(i); a->CachedLine() == line)
            a->SetIndex(a->Index() + by);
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
    for (int i = 0; i < GetCount(); ++i)
        GetAbsc(i)->RefreshLine();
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
