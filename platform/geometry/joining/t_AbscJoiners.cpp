#include "platform/geometry/joining/t_AbscJoiners.h"

#include "platform/geometry/joining/AbscGrid.h"
#include "platform/geometry/joining/e_LinesAbscEntity.h"
#include "platform/geometry/plane/PlaneGeometry.h"

#include <cmath>

namespace pluvo {

namespace {

// The segment at the position that follows the other in the same line.
bool followsInLine(const TTopLinAbscissa &a, const TTopLinAbscissa &next)
{
    return a.CachedLine() == next.CachedLine() && next.Index() == a.Index() + 1;
}

// The next segment of the same line, when the list holds it right after.
TTopLinAbscissa *nextInLine(const TLinesAbscEntity &list, int position)
{
    TTopLinAbscissa *a = list.GetAbsc(position);
    TTopLinAbscissa *next = list.GetAbsc(position + 1);
    return a && next && followsInLine(*a, *next) ? next : nullptr;
}

// A computed point closer than this to a vertex is that vertex: dividing
// there would only leave a segment of no length.
constexpr double kSameVertex = 1e-7;

// Above any rounding of a foot on a segment of map coordinates.
constexpr double kNearVertexMargin = 1e-6;

bool nearlySame(double x1, double y1, double x2, double y2)
{
    return std::fabs(x1 - x2) <= kSameVertex && std::fabs(y1 - y2) <= kSameVertex;
}

// Cuts the segment's line at (x, y): divides the segment there, or, where
// the point is one of its vertices, marks the cut at that vertex. Answers
// whether a new half was inserted after it.
bool cutAt(TLinesAbscEntity &list, int position, double x, double y)
{
    TTopLinAbscissa *a = list.GetAbsc(position);
    if (nearlySame(x, y, a->X1(), a->Y1())) {
        a->SetIsNewEnd(!a->IsFirst());
        return false;
    }
    if (nearlySame(x, y, a->X2(), a->Y2())) {
        if (TTopLinAbscissa *next = nextInLine(list, position))
            next->SetIsNewEnd(true);
        return false;
    }
    TTopLinAbscissa *half = a->CreateDividedWith(x, y);
    if (!half)
        return false;
    half->SetIsNewEnd(true);
    list.InsertAbsc(position + 1, half);
    return true;
}

} // namespace

// --------------------------------------------------- TNewAbscOldPointJoiner

PLUVO_DEFINE_CLASS_NOPROPS(TNewAbscOldPointJoiner, TSnapJoiner, "t_AbscJoiners")

void TNewAbscOldPointJoiner::DoIt()
{
    TLinesAbscEntity *list = InputList();
    if (!list)
        return;
    const double d = m_snapDistance;
    BeginSteps(*list, QStringLiteral("Nové úsečky - staré body"));
    TPointsLine points;
    for (int i = 0; InNewRun(*list, i); ++i) {
        Step(*list, i, QStringLiteral("Porovnávání nových úseček s body: "));
        TTopLinAbscissa *q = list->GetAbsc(i);
        points.FreeAll();
        points.SetStartX(q->X1());
        points.SetStartY(q->Y1());
        const TDoubleRect near = q->Box();
        const double xmin = near.MinX, ymin = near.MinY, xmax = near.MaxX, ymax = near.MaxY;
        // Twice the distance and a little more: the foot is computed, and
        // may stray from the box by a rounding.
        const double reach = 2 * d + kNearVertexMargin;
        CandidateScan scan(*list);
        for (int k = scan.Start(FirstCandidate(*list, i, m_selfTest), near, d); k < list->GetCount();
             k = scan.Next(k, near, d)) {
            const TTopLinAbscissa *c = list->GetAbsc(k);
            if (followsInLine(*q, *c) || !c->IsOverRectangle(d, xmin, ymin, xmax, ymax))
                continue;
            double cx1, cy1, cx2, cy2;
            c->Ends(cx1, cy1, cx2, cy2);
            for (const bool begin : {true, false}) {
                if (!begin && !c->IsLast())
                    continue;
                // A vertex far outside the segment's box widened by the
                // distance has no foot on it nearer than the distance.
                if (const double vx = begin ? cx1 : cx2, vy = begin ? cy1 : cy2;
                    vx < xmin - reach || vx > xmax + reach || vy < ymin - reach || vy > ymax + reach)
                    continue;
                double footX = 0, footY = 0, x = 0, y = 0;
                bool danger = false, nearPoint = false;
                q->RelationToPoint(*c, begin, footX, footY, x, y, danger, nearPoint, d);
                if (nearPoint && !danger)
                    points.AddPoint(x, y, footX, footY, c->CachedLine());
            }
        }
        // The segment is divided at each old vertex in turn; the new halves
        // are not examined again as new segments.
        TTopLinAbscissa *current = q;
        for (int n = 0; n < points.GetCount(); ++n) {
            const TAbscPoint *point = points.GetPoint(n);
            // Old lines meeting at one vertex offer it once for each line.
            if (IsSamePoint(point->X(), point->Y(), current->X1(), current->Y1()) ||
                IsSamePoint(point->X(), point->Y(), current->X2(), current->Y2()))
                continue;
            TTopLinAbscissa *half = current->CreateDividedWith(point->X(), point->Y());
            half->SetIsNewEnd(true);
            list->InsertAbsc(++i, half);
            current = half;
        }
    }
    EndSteps();
}

// ---------------------------------------------------------- TAbscAbscJoiner

PLUVO_DEFINE_CLASS(TAbscAbscJoiner, TProtocolTool, "t_AbscJoiners")

void TAbscAbscJoiner::declareProperties(PropertyTable<TAbscAbscJoiner> &t)
{
    t.add("SelfTest", &Self::SelfTest, &Self::SetSelfTest);
}

int TAbscAbscJoiner::compare(TLinesAbscEntity &list, int i, int k)
{
    TTopLinAbscissa *p = list.GetAbsc(i);
    TTopLinAbscissa *c = list.GetAbsc(k);
    bool id11, id21, id12, id22;
    p->IdentTest(*c, id11, id21, id12, id22);
    if ((id11 && id22) || (id12 && id21)) {
        p->SetIsDeleted(true);
        p->SetSwap(!id11);
        p->SetNewAbscissa(c);
        // The old line is cut where the new line's run enters and leaves it.
        const bool entersAtC = id11 ? p->IsFirst() : p->IsLast();
        const bool leavesAfterC = id11 ? p->IsLast() : p->IsFirst();
        if (entersAtC)
            c->SetIsNewEnd(!c->IsFirst());
        if (leavesAfterC && !c->IsLast())
            if (TTopLinAbscissa *next = nextInLine(list, k))
                next->SetIsNewEnd(true);
        return -1;
    }
    if (id11) {
        p->SetIsNewEnd(!p->IsFirst());
        c->SetIsNewEnd(!c->IsFirst());
    } else if (id12) {
        p->SetIsNewEnd(!p->IsFirst());
    } else if (id21) {
        if (!followsInLine(*p, *c))
            c->SetIsNewEnd(!c->IsFirst());
    } else if (!id22) {
        double px1, py1, px2, py2, cx1, cy1, cx2, cy2;
        p->Ends(px1, py1, px2, py2);
        c->Ends(cx1, cy1, cx2, cy2);
        const LineIntersection meet = IntersectLines(px1, py1, px2, py2, cx1, cy1, cx2, cy2);
        if (!meet.Parallel && meet.OnBoth()) {
            // A crossing that is in fact one of the four vertices is taken
            // as that vertex, so that both lines hold the same point.
            double x = meet.X, y = meet.Y;
            for (const TTopLinAbscissa *s : {c, p})
                for (const bool begin : {true, false})
                    if (nearlySame(x, y, s->VX(begin), s->VY(begin))) {
                        x = s->VX(begin);
                        y = s->VY(begin);
                    }
            // The candidate's half goes in first: the new segment's half
            // then moves it one place on, and the scan skips it.
            if (cutAt(list, k, x, y))
                ++k;
            if (cutAt(list, i, x, y))
                ++k;
        }
    }
    return k;
}

void TAbscAbscJoiner::DoIt()
{
    TLinesAbscEntity *list = InputList();
    if (!list)
        return;
    BeginSteps(*list, QStringLiteral("Nové a staré úsečky"));
    for (int i = 0; InNewRun(*list, i); ++i) {
        Step(*list, i, QStringLiteral("Porovnávání nových úseček s úsečkami: "));
        // The segment's box as it is now: a cut shortens it. It is read
        // once for the scan's step and the candidate's test.
        TDoubleRect box = list->GetAbsc(i)->Box();
        CandidateScan scan(*list);
        for (int k = scan.Start(FirstCandidate(*list, i, m_selfTest), box, 0.0); k < list->GetCount();
             box = list->GetAbsc(i)->Box(), k = scan.Next(k, box, 0.0)) {
            const TTopLinAbscissa *p = list->GetAbsc(i);
            const TTopLinAbscissa *c = list->GetAbsc(k);
            if (c == p)
                continue;
            if (!c->IsOverRectangle(0.0, box.MinX, box.MinY, box.MaxX, box.MaxY))
                continue;
            k = compare(*list, i, k);
            if (k < 0)
                break;
        }
    }
    // A division that did not lead to a cut is undone.
    for (int i = 0; i < list->GetCount(); ++i) {
        TTopLinAbscissa *a = list->GetAbsc(i);
        if (const TTopLinAbscissa *other = a->NewAbscissa();
            a->IsDeleted() && other && other->IsNew() && !other->IsNewEnd())
            a->SetNewAbscissa(nullptr);
    }
    for (int i = 1; i < list->GetCount();) {
        const TTopLinAbscissa *a = list->GetAbsc(i);
        if (a->IsNew() && !a->IsNewEnd())
            list->DeleteAbsc(i);
        else
            ++i;
    }
    EndSteps();
}

// ------------------------------------------------------------- TDivideAbscs

PLUVO_DEFINE_CLASS(TDivideAbscs, TProtocolTool, "t_AbscJoiners")

void TDivideAbscs::declareProperties(PropertyTable<TDivideAbscs> &t)
{
    t.add("MaxOutputAbscLength", &Self::MaxOutputAbscLength, &Self::SetMaxOutputAbscLength);
    t.add("RoundKoef", &Self::RoundKoef, &Self::SetRoundKoef);
    t.add("DivideLines", &Self::DivideLines, &Self::SetDivideLines);
}

void TDivideAbscs::DoIt()
{
    TLinesAbscEntity *list = InputList();
    if (!list || !(m_maxLength > 0))
        return;
    for (int i = 0; i < list->GetCount(); ++i) {
        TTopLinAbscissa *a = list->GetAbsc(i);
        const double length = a->Length();
        if (!(length > m_maxLength))
            continue;
        const double n = std::trunc(length / m_maxLength);
        const TDoubleCoord at =
            GetPointAtDistance(a->X1(), a->Y1(), a->X2(), a->Y2(), length / (n + 1), m_roundKoef);
        // Rounding may land on an end: no segment of zero length is made.
        if (IsSamePoint(at.X, at.Y, a->X1(), a->Y1()) || IsSamePoint(at.X, at.Y, a->X2(), a->Y2()))
            continue;
        TTopLinAbscissa *half = a->CreateDividedWith(at.X, at.Y);
        half->SetIsNewEnd(m_divideLines);
        list->InsertAbsc(i + 1, half);
    }
}

} // namespace pluvo
