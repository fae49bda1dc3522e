#pragma once

// TPolyLineAreaElement: an area whose border is walked along polylines it
// shares with its neighbouring areas and with line layers (the form the
// topology tools build). The border lines are its children, held without
// copying, each with an origin flag as the parts of a multi-polyline have;
// in walk orientation each line ends where the next begins, and the last
// ends where the first begins. The area's values and its inside test are
// those of the ring the border walk makes.

#include "platform/geometry/shapes/LineParts.h"
#include "platform/geometry/shapes/e_AreaElement.h"

namespace pluvo {

class TPolyLineAreaElement : public WithLineParts<TAreaElement> {
    PLUVO_CLASS(TPolyLineAreaElement, TAreaElement)
public:
    // A new plain area holding copies of the border vertices: every vertex
    // of the first line, then every vertex but the first of each following
    // line, all in walk orientation (the ring ends on its first vertex
    // again); with this area's box and relative reference point. Owned by
    // the caller.
    TAreaElement *CreateAreaElementNoHole() const;
    // As CreateAreaElementNoHole, with the fixed area and its index, and
    // every hole that is a polyline area converted the same way.
    TAreaElement *CreateAreaElement() const;

    // The ring CreateAreaElementNoHole would build holds the point.
    bool XYIsInsideNoHoles(double x, double y) const override;
    // Every border line is walked the other way, in the opposite order;
    // the area value changes its sign.
    void SetSwapBorder(bool) override;

    // Whether the border walk closes: every border line ends where the
    // next begins and the last where the first begins, within the
    // tolerance on each axis. A line whose end left its node (a vertex
    // added past it or the end removed) opens it.
    bool BorderIsClosed(double tolerance) const;

    // Room for that many border lines: a builder that knows them all adds
    // them without the list growing on the way.
    void ReserveBorderLines(int count) { list().reserve(size_t(count)); }

    // Calls visit(vertex) for the vertices of the converted ring.
    template <typename Visit> void WalkConvertedRing(Visit &&visit) const
    {
        WalkConvertedRingPlaces([&](const TPolyLineElement &line, int k, bool begin) {
            const T2DCoordinate *v = line.GetOrientedCoordElement(k, begin);
            return !v || visit(v);
        });
    }
    // Calls visit(line, k, begin) for the place of every vertex of the
    // converted ring, the k-th of a border line counted from its start
    // (begin) or its end, until it answers false.
    template <typename Visit> void WalkConvertedRingPlaces(Visit &&visit) const;
};

template <typename Visit> void TPolyLineAreaElement::WalkConvertedRingPlaces(Visit &&visit) const
{
    bool first = true;
    const auto &lines = Children();
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!isPart(lines[i]))
            continue;
        const auto *line = static_cast<const TPolyLineElement *>(lines[i]);
        const bool begin = GetOrigin(int(i));
        const int n = line->GetCoordsCount();
        for (int k = first ? 0 : 1; k < n; ++k)
            if (!visit(*line, k, begin))
                return;
        first = false;
    }
}

} // namespace pluvo
