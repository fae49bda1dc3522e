/*
 * Cleans and snaps a new line, whose segments form the first run of a segment list, against the
 * segments after it. Each joiner walks that run from position 0 and edits the list in place, so
 * what one leaves behind is what the next one reads. The two snapping joiners take their
 * candidates from a CandidateScan and report each moved vertex to the list through VertexMoved
 * before scanning on. A vertex fixed while joining old vertices is passed over when joining old
 * segments, so the order of the two matters.
 */
#include "platform/geometry/joining/t_PointJoiners.h"

#include "platform/geometry/joining/AbscGrid.h"
#include "platform/geometry/joining/e_LinesAbscEntity.h"
#include "platform/geometry/plane/PlaneGeometry.h"

#include <algorithm>
#include <cmath>

namespace pluvo {

namespace {

// Above any rounding of a distance between map coordinates.
constexpr double kJoinedPointMargin = 1e-6;

} // namespace

// In a run of 4 segments, position 1 gives 4 without the self test and 2 with it. Starting after
// the segment itself, a pair within the new line is met from its earlier segment.
int FirstCandidate(const TLinesAbscEntity &list, int position, bool selfTest)
{
    return selfTest ? position + 1 : list.FirstRunLength();
}

// Comparing lines instead of a stored length keeps the callers' loops right when a division adds
// segments to the run. A null segment answers false, which ends those loops.
bool InNewRun(const TLinesAbscEntity &list, int position)
{
    const TTopLinAbscissa *first = list.GetAbsc(0);
    const TTopLinAbscissa *a = list.GetAbsc(position);
    return first && a && a->CachedLine() == first->CachedLine();
}

// ------------------------------------------------ TDeleteZeroAbscInFirstLine

PLUVO_DEFINE_CLASS(TDeleteZeroAbscInFirstLine, TProtocolTool, "t_PointJoiners")

void TDeleteZeroAbscInFirstLine::declareProperties(PropertyTable<TDeleteZeroAbscInFirstLine> &t)
{
    t.add("SnapDistance", &Self::SnapDistance, &Self::SetSnapDistance);
}

void TDeleteZeroAbscInFirstLine::DoIt()
{
    TLinesAbscEntity *list = InputList();
    if (!list)
        return;
    const TPolyLineElement *line = list->GetLine(0);
    int position = 0;
    while (TTopLinAbscissa *a = list->GetAbsc(position)) {
        if (a->CachedLine() != line)
            break;
        double x1, y1, x2, y2;
        a->Ends(x1, y1, x2, y2);
        // A deletion brings the next segment to the same position, so only a kept segment advances
        // it: when the one at 2 goes, the former 3 is tested at 2. With SnapDistance 0 the
        // same-point test alone decides.
        if (IsSamePoint(x1, y1, x2, y2) ||
            (m_snapDistance > 0 && IsNearPoint(x1, y1, x2, y2, m_snapDistance)))
            list->DeleteAbsc(position);
        else
            ++position;
    }
}

// -------------------------------------------------------------- TSnapJoiner

PLUVO_DEFINE_CLASS(TSnapJoiner, TProtocolTool, "t_PointJoiners")

void TSnapJoiner::declareProperties(PropertyTable<TSnapJoiner> &t)
{
    t.add("SnapDistance", &Self::SnapDistance, &Self::SetSnapDistance);
    t.add("SelfTest", &Self::SelfTest, &Self::SetSelfTest);
}

// ---------------------------------------------------------- TPoinPointJoiner

PLUVO_DEFINE_CLASS(TPoinPointJoiner, TSnapJoiner, "t_PointJoiners")

void TPoinPointJoiner::declareProperties(PropertyTable<TPoinPointJoiner> &t)
{
    t.add("OnlyEnds", &Self::OnlyEnds, &Self::SetOnlyEnds);
}

// The nearest target vertex of the candidates from..to-1 (a candidate's
// first vertex only where its line starts) within SnapDistance; ties keep
// the first. The vertex moves there, fixed in the pass over old lines.
void TPoinPointJoiner::nearest(TLinesAbscEntity &list, const TTopLinAbscissa &p, bool begin, int from, int split,
                               int to, Nearest &before, Nearest &after) const
{
    // The box is grown by the distance here, so the scan below is given a tolerance of 0.
    const double d = m_snapDistance;
    const TDoubleRect box = p.Box();
    const double xmin = box.MinX - d, ymin = box.MinY - d, xmax = box.MaxX + d, ymax = box.MaxY + d;
    const TDoubleRect near{xmin, ymin, xmax, ymax};
    // A fixed vertex joins nothing.
    if (p.IsFixed(begin))
        return;
    // The vertex, read once: a candidate vertex farther from it along an
    // axis than the distance (with a margin above any rounding) is not
    // near it, and the full test is left out.
    double px1, py1, px2, py2;
    p.Ends(px1, py1, px2, py2);
    const double px = begin ? px1 : px2, py = begin ? py1 : py2;
    // With a distance of 0.5 and the vertex at (10, 10), a candidate at x 10.6 is dropped, as 0.6
    // exceeds 0.500001. One at (10.4, 10.4) passes this square test although it is about 0.57
    // away, and is left to IsJoinedPoint.
    const double reach = d + kJoinedPointMargin;
    const auto mayJoin = [&](double x, double y) {
        return !(std::fabs(x - px) > reach || std::fabs(y - py) > reach);
    };
    CandidateScan scan(list);
    for (int k = scan.Start(from, near, 0.0); k < to; k = scan.Next(k, near, 0.0)) {
        const TTopLinAbscissa *c = list.GetAbsc(k);
        double cx1, cy1, cx2, cy2;
        c->Ends(cx1, cy1, cx2, cy2);
        if (!(std::min(cx1, cx2) <= xmax && std::max(cx1, cx2) >= xmin && std::min(cy1, cy2) <= ymax &&
              std::max(cy1, cy2) >= ymin))
            continue;
        // With from 3, split 5 and to 9, candidates 3 and 4 compete for before and 5 to 8 for
        // after, so one scan yields two separate winners.
        Nearest &best = k < split ? before : after;
        double x, y, distance;
        if (c->IsFirst() && mayJoin(cx1, cy1) && p.IsJoinedPoint(begin, *c, x, y, distance, d, true) &&
            distance < best.distance)
            best = {distance, x, y};
        if (mayJoin(cx2, cy2) && p.IsJoinedPoint(begin, *c, x, y, distance, d, false) && distance < best.distance)
            best = {distance, x, y};
    }
}

bool TPoinPointJoiner::join(TLinesAbscEntity &list, TTopLinAbscissa &p, int position, bool begin,
                            const Nearest &target, bool fix) const
{
    // A distance still at its initial 1e30 means that nothing was found. When JoinToPoint refuses,
    // the vertex is neither reported as moved nor fixed.
    if (!(target.distance < 1e30) || !p.JoinToPoint(begin, m_snapDistance, target.x, target.y))
        return false;
    list.VertexMoved(position);
    if (fix)
        p.SetFixed(begin);
    return true;
}

// Passing the end of the range as the split sends every candidate to the first result.
void TPoinPointJoiner::joinVertex(TLinesAbscEntity &list, TTopLinAbscissa &p, int position, bool begin, int from,
                                  int to, bool fix)
{
    Nearest found, none;
    nearest(list, p, begin, from, to, to, found, none);
    join(list, p, position, begin, found, fix);
}

void TPoinPointJoiner::DoIt()
{
    TLinesAbscEntity *list = InputList();
    if (!list)
        return;
    BeginSteps(*list, QStringLiteral("Porovnání bodů"));
    for (int i = 0; InNewRun(*list, i); ++i) {
        Step(*list, i, QStringLiteral("Porovnávání nových bodů s body: "));
        TTopLinAbscissa *p = list->GetAbsc(i);
        const int oldFrom = list->FirstRunLength();
        for (const bool begin : {true, false}) {
            // Neighbouring segments share a vertex, so the end is handled on the last segment
            // only. A run of 3 gives the beginnings of 0, 1 and 2 and the end of 2; with OnlyEnds,
            // the beginning of 0 and the end of 2.
            if (begin ? (m_onlyEnds && !p->IsFirst()) : !p->IsLast())
                continue;
            if (!m_selfTest) {
                joinVertex(*list, *p, i, begin, oldFrom, list->GetCount(), true);
                continue;
            }
            // The rest of the new line first, then the old lines: one scan
            // serves both unless the vertex moved to the new line's vertex.
            Nearest own, old;
            nearest(*list, *p, begin, i + 1, oldFrom, list->GetCount(), own, old);
            // The old target was measured from the vertex's former place, so a move within the new
            // line calls for a fresh scan. That move leaves the vertex unfixed, because nearest
            // skips a fixed one and the old lines could not take it.
            if (join(*list, *p, i, begin, own, false))
                joinVertex(*list, *p, i, begin, oldFrom, list->GetCount(), true);
            else
                join(*list, *p, i, begin, old, true);
        }
    }
    EndSteps();
}

// --------------------------------------------------- TNewPointOldAbscJoiner

PLUVO_DEFINE_CLASS(TNewPointOldAbscJoiner, TSnapJoiner, "t_PointJoiners")

void TNewPointOldAbscJoiner::declareProperties(PropertyTable<TNewPointOldAbscJoiner> &t)
{
    t.add("DivideOldLine", &Self::DivideOldLine, &Self::SetDivideOldLine);
    t.add("OnlyEnds", &Self::OnlyEnds, &Self::SetOnlyEnds);
}

// Candidates are offered the vertex in scan order, without a search for the nearest.
void TNewPointOldAbscJoiner::DoIt()
{
    TLinesAbscEntity *list = InputList();
    if (!list)
        return;
    const double d = m_snapDistance;
    BeginSteps(*list, QStringLiteral("Nové body a staré úsečky"));
    for (int i = 0; InNewRun(*list, i); ++i) {
        Step(*list, i, QStringLiteral("Porovnávání nových bodů s úsečkami: "));
        TTopLinAbscissa *p = list->GetAbsc(i);
        if (m_onlyEnds && !p->IsMargin())
            continue;
        // The segment's box as it is now: joining moves its vertices. It is
        // read once for the scan's step and the candidate's test.
        TDoubleRect box = p->Box();
        CandidateScan scan(*list);
        // The count is read at each step because a division lengthens the list, and the box is
        // refreshed before Next so that the scan follows a moved vertex.
        for (int k = scan.Start(FirstCandidate(*list, i, m_selfTest), box, d); k < list->GetCount();
             box = p->Box(), k = scan.Next(k, box, d)) {
            TTopLinAbscissa *c = list->GetAbsc(k);
            if (c == p)
                continue;
            if (!c->IsOverRectangle(d, box.MinX, box.MinY, box.MaxX, box.MaxY))
                continue;
            double x, y;
            if (!p->FixedBegin() && (!m_onlyEnds || p->IsFirst()) && p->JoinToAbsc(true, *c, x, y, d)) {
                list->VertexMoved(i);
                // Candidates lie after position i, so the insertion does not shift p: with i 2 and
                // k 7, the half goes to 8 and p stays at 2.
                if (m_divideOldLine)
                    list->InsertAbsc(k + 1, c->CreateDividedWith(x, y));
                // The new half is the next candidate.
            }
            // With k at 7 the half lands at 8 and k becomes 8, so the scan goes on after it.
            if (p->IsLast() && !p->FixedEnd() && p->JoinToAbsc(false, *c, x, y, d)) {
                list->VertexMoved(i);
                if (m_divideOldLine) {
                    list->InsertAbsc(k + 1, c->CreateDividedWith(x, y));
                    ++k; // the new half is skipped
                }
            }
        }
    }
    EndSteps();
}

} // namespace pluvo
