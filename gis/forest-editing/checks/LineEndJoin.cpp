/*
 * Finds where a loose line end can meet another line of its layer, and carries out that join.
 * NearestJoin only reads: it first rules out ends that must not move, then measures the vertices
 * and segments of the other lines and returns either a place or a reason. JoinLineEnd starts from
 * that result, so both apply the same rules. It adds a vertex to the other line if needed, moves
 * the end there, and last divides the other line so that the meeting point becomes a node.
 */
#include "gis/forest-editing/checks/LineEndJoin.h"

#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/geometry/plane/e_Coordinate.h"
#include "platform/geometry/shapes/LineDivision.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"

#include <cmath>
#include <vector>

namespace pluvo {

namespace {

// A layer may hold a line directly or as the geometry of a map object; both give the line.
TPolyLineElement *lineOf(TElement *element)
{
    if (auto *line = ElementAs<TPolyLineElement>(element))
        return line;
    auto *object = ElementAs<TGeometryElement>(element);
    return object ? ElementAs<TPolyLineElement>(object->Geometry()) : nullptr;
}

std::vector<TPolyLineElement *> linesOf(TEntity &layer)
{
    std::vector<TPolyLineElement *> lines;
    for (TElement *e : layer.Children())
        if (TPolyLineElement *line = lineOf(e))
            lines.push_back(line);
    return lines;
}

// The comparison is exact on purpose: ends that share a node have equal coordinates, while a tiny
// difference is still a gap to be joined.
bool sameAt(const TPolyLineElement &line, int i, double x, double y)
{
    return line.GetX(i) == x && line.GetY(i) == y;
}

QString number(double value)
{
    return QString::number(value, 'f', 2);
}

// A place nearer a vertex than this is the vertex: the line divided there
// would leave a piece no check lets pass.
constexpr double kAtVertex = 1e-3;

} // namespace

LineEndJoin NearestJoin(TEntity &lines, const TPolyLineElement &line, int end, double tolerance)
{
    LineEndJoin join;
    const int last = line.GetCoordsCount() - 1;
    // A line with no vertex gives last = -1 and one with a single vertex gives 0, so both are
    // turned away here together with any inner vertex.
    if (last < 1 || (end != 0 && end != last)) {
        join.why = QStringLiteral("Linie se k jiné blíží vrcholem uvnitř, ne koncem: opravte ji editorem linií.");
        return join;
    }
    const double x = line.GetX(end), y = line.GetY(end);
    if (sameAt(line, end == 0 ? last : 0, x, y)) {
        join.why = QStringLiteral("Linie je uzavřená, nemá volný konec: opravte ji editorem linií.");
        return join;
    }
    // Areas bordered by the line are found through its owners, so one such owner is enough to
    // refuse the move.
    for (int i = 0; i < line.GetOwnersCount(); ++i)
        if (line.GetOwnerEntity(i) && line.GetOwnerEntity(i)->Is<TPolyLineAreaElement>()) {
            join.why = QStringLiteral("Linie ohraničuje plochy, které by posun jejího konce změnil: opravte ji "
                                      "editorem linií.");
            return join;
        }
    const std::vector<TPolyLineElement *> all = linesOf(lines);
    // The whole layer is searched for a shared node before any distance is measured: moving an end
    // that already meets a line would tear that node apart.
    for (const TPolyLineElement *other : all) {
        if (other == &line)
            continue;
        for (int i = 0; i < other->GetCoordsCount(); ++i)
            if (sameAt(*other, i, x, y)) {
                join.why = QStringLiteral("Konec linie je uzlem dalších linií: posuňte uzel editorem uzlů.");
                return join;
            }
    }
    // Another line's end within the tolerance is joined rather than a
    // nearer place beside that end, which would leave a piece of the other
    // line hanging past the new node.
    struct Place {
        TPolyLineElement *line = nullptr;
        int vertex = -1;
        double x = 0, y = 0, distance = 0;
        bool inside = false;
    };
    Place nearestEnd, nearest;
    // Only a strictly smaller distance replaces the best place, so on a tie the first one found
    // stays. A line's vertices are measured before its segments and therefore win over an equally
    // near foot.
    const auto keep = [](Place &best, const Place &found) {
        if (!best.line || found.distance < best.distance)
            best = found;
    };
    for (TPolyLineElement *other : all) {
        if (other == &line || other->GetCoordsCount() < 2)
            continue;
        // Lines whose bounds lie farther off than the tolerance are skipped without measuring.
        // With x = 100 and tolerance 2, a line with MaxX 97 is passed over because 97 < 98.
        if (other->MaxX() < x - tolerance || other->MinX() > x + tolerance || other->MaxY() < y - tolerance ||
            other->MinY() > y + tolerance)
            continue;
        const int otherLast = other->GetCoordsCount() - 1;
        for (int i = 0; i <= otherLast; ++i) {
            const double d = GetPointDistance(x, y, other->GetX(i), other->GetY(i));
            if (d > tolerance)
                continue;
            const Place at{other, i, other->GetX(i), other->GetY(i), d};
            keep(nearest, at);
            if (i == 0 || i == otherLast)
                keep(nearestEnd, at);
        }
        for (int i = 0; i < otherLast; ++i) {
            const SegmentProjection foot =
                ProjectPointOnSegment(other->GetX(i), other->GetY(i), other->GetX(i + 1), other->GetY(i + 1), x, y);
            // Without a perpendicular foot on the segment, its nearest point is an end vertex,
            // which the loop above has already measured.
            if (!foot.OnSegment || foot.Distance > tolerance)
                continue;
            // Inside the segment the vertex put there will be i + 1; at
            // one of its ends, it is that end.
            Place at{other, i + 1, foot.Foot.X, foot.Foot.Y, foot.Distance, true};
            for (int v : {i, i + 1})
                if (GetPointDistance(at.x, at.y, other->GetX(v), other->GetY(v)) <= kAtVertex)
                    at = {other, v, other->GetX(v), other->GetY(v), foot.Distance, false};
            keep(nearest, at);
        }
    }
    // A free end wins even over a nearer place: with tolerance 2, an end 1.5 away is chosen before
    // a point 0.4 away on the body.
    const Place &chosen = nearestEnd.line ? nearestEnd : nearest;
    if (!chosen.line) {
        join.why = QStringLiteral("Do %1 m od konce linie není jiná linie.").arg(number(tolerance));
        return join;
    }
    join.x = chosen.x;
    join.y = chosen.y;
    join.other = chosen.line;
    join.vertex = chosen.vertex;
    join.insideSegment = chosen.inside;
    return join;
}

// On refusal nothing has been changed and the reason is passed on in the result.
LineEndJoin JoinLineEnd(TEntity &lines, TPolyLineElement &line, int end, double tolerance)
{
    LineEndJoin join = NearestJoin(lines, line, end, tolerance);
    if (!join.why.isEmpty() || !join.other)
        return join;
    TPolyLineElement *other = join.other;
    const int k = join.vertex;
    // The division works at a vertex, so a place inside a segment must get one first. A foot
    // between vertices 1 and 2 has k = 2, and the old vertex 2 moves to index 3.
    if (join.insideSegment) {
        other->InsertXY(k, join.x, join.y);
        other->RecalculateRect();
        other->CalculateLabelProps();
    }
    if (T2DCoordinate *v = line.GetCoord(end))
        v->setXY(join.x, join.y);
    line.RecalculateRect();
    line.CalculateLabelProps();
    // The other line ends there too: divided, both pieces in the layer (the
    // division's messages may free what they reach).
    const WeakRef<TPolyLineElement> kept(other);
    // At the first or last vertex the lines already meet end to end and there is nothing to
    // divide. For k = 2 in a line that now has 5 vertices, 2 < 4 holds and the line is divided.
    if (k > 0 && k < other->GetCoordsCount() - 1)
        DivideLineAtVertex(*other, k, &lines);
    // Read back through the weak reference, the pointer is null if the division freed the line, so
    // a caller must test it.
    join.other = kept.get();
    return join;
}

} // namespace pluvo
