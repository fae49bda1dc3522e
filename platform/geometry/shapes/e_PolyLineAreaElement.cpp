/*
 * Reads a border of shared polylines as one ring, either copied into a plain area or walked in
 * place for the inside test. Both routes use the same walk, which skips the first vertex of each
 * line after the first because it repeats the end of the line before. They take it as given that
 * the lines join up; BorderIsClosed is the separate check for that.
 */
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"

#include "platform/geometry/shapes/RingRoutines.h"

#include <cmath>

namespace pluvo {

PLUVO_DEFINE_CLASS(TPolyLineAreaElement, TAreaElement, "e_PolyLineAreaElement")

void TPolyLineAreaElement::declareProperties(PropertyTable<TPolyLineAreaElement> &t)
{
    t.add("LinesOriginesHex", &TPolyLineAreaElement::LinesOriginesHex,
          &TPolyLineAreaElement::SetLinesOriginesHex);
}

TAreaElement *TPolyLineAreaElement::CreateAreaElementNoHole() const
{
    auto *area = new TAreaElement;
    // Duplicates keep the new ring independent: adding the border's own vertices would share them,
    // and moving one would move both.
    WalkConvertedRing([area](const T2DCoordinate *v) {
        area->AddElement(v->CreateDuplicate());
        return true;
    });
    area->SetRect(GetRect()->CreateDuplicate());
    area->SetRefCoordinate(new T2DCoordinate(RelRefX(), RelRefY()));
    return area;
}

TAreaElement *TPolyLineAreaElement::CreateAreaElement() const
{
    TAreaElement *area = CreateAreaElementNoHole();
    area->SetFixedArea(FixedArea());
    area->SetFixedAreaIndex(FixedAreaIndex());
    // Holes of other classes are left out, and a converted hole does not carry its fixed area
    // over.
    ForEachHole([area](const TAreaElement *hole) {
        if (auto *border = ElementAs<const TPolyLineAreaElement>(hole))
            area->AddHole(border->CreateAreaElementNoHole());
    });
    return area;
}

bool TPolyLineAreaElement::XYIsInsideNoHoles(double x, double y) const
{
    // The converted ring is walked in place rather than built, by the
    // values of the lines' vertices: lines keeping their coordinates as
    // values are read without making their vertices.
    auto walk = [this](auto &&visit) {
        WalkConvertedRingPlaces([&](const TPolyLineElement &line, int k, bool begin) {
            double vx, vy;
            // A place without a vertex is skipped; only a false from visit ends the walk.
            return !line.GetOrientedCoord(k, begin, vx, vy) || visit(vx, vy);
        });
    };
    return IsPointInRingWalk(walk, x, y);
}

bool TPolyLineAreaElement::BorderIsClosed(double tolerance) const
{
    bool any = false, closed = true;
    double firstX = 0, firstY = 0, lastX = 0, lastY = 0;
    const auto &lines = Children();
    for (size_t i = 0; i < lines.size() && closed; ++i) {
        if (!isPart(lines[i]))
            continue;
        const auto *line = static_cast<const TPolyLineElement *>(lines[i]);
        const bool begin = GetOrigin(int(i));
        const int n = line->GetCoordsCount();
        double sx, sy, ex, ey;
        // One line with fewer than two vertices makes the whole border count as open.
        if (n < 2 || !line->GetOrientedCoord(0, begin, sx, sy) || !line->GetOrientedCoord(n - 1, begin, ex, ey))
            return false;
        if (!any) {
            firstX = sx;
            firstY = sy;
        } else {
            // With tolerance 0.01, an end at x = 5 meets a start at 5.005 but not one at 5.02.
            closed = std::abs(sx - lastX) <= tolerance && std::abs(sy - lastY) <= tolerance;
        }
        any = true;
        lastX = ex;
        lastY = ey;
    }
    // A border without lines is not closed; a single line is when its own ends meet.
    return any && closed && std::abs(firstX - lastX) <= tolerance && std::abs(firstY - lastY) <= tolerance;
}

void TPolyLineAreaElement::SetSwapBorder(bool)
{
    // The argument is ignored, so each call reverses the border, whichever value is set.
    ReverseParts();
}

} // namespace pluvo
