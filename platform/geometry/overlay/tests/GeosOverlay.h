#pragma once

// The overlay of two stand layers computed by GEOS, the independent
// reference of the overlay's tests and benchmark: the stands are the
// unions of their cells, and the faces are the parts of every intersection
// of a stand of one layer with a stand of the other and of what is left of
// each stand outside the other layer.

#include "StandLayers.h"

#include <geos_c.h>

namespace pluvo::test {

struct FaceSummary {
    int faces = 0;
    double area = 0.0;
};

class GeosOverlay {
public:
    GeosOverlay();
    ~GeosOverlay();
    GeosOverlay(const GeosOverlay &) = delete;
    GeosOverlay &operator=(const GeosOverlay &) = delete;

    // The stands of the layer as GEOS polygons, kept by this object.
    std::vector<GEOSGeometry *> stands(const StandLayer &layer);
    // The stands with their vertices within tolerance of a vertex or border
    // of the reference stands moved onto it (GEOS snapping), kept by this
    // object: what the overlay's line cleaning does to near borders.
    std::vector<GEOSGeometry *> snapped(const std::vector<GEOSGeometry *> &stands,
                                        const std::vector<GEOSGeometry *> &reference, double tolerance);
    // Faces larger than minArea of the overlay of the two stand sets.
    FaceSummary overlay(const std::vector<GEOSGeometry *> &a, const std::vector<GEOSGeometry *> &b,
                        double minArea);

private:
    // Adds the polygons of g larger than minArea; frees g.
    void addParts(GEOSGeometry *g, double minArea, FaceSummary &summary);
    // What is left of every stand of `from` outside the stands of `cut`,
    // and, when `both` is set, every intersection of the two.
    void sweep(const std::vector<GEOSGeometry *> &from, const std::vector<GEOSGeometry *> &cut, bool both,
               double minArea, FaceSummary &summary);

    GEOSContextHandle_t m_h;
    std::vector<GEOSGeometry *> m_kept;
};

} // namespace pluvo::test
