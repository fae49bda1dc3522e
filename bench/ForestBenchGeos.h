#pragma once

// GEOS beside the bench map (bench/ForestBenchMap.h): the reference the
// area benchmarks measure themselves against in the same run.

#include "ForestBenchMap.h"

#include <geos_c.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bench {

// GEOS polygonize of the polylines of the line objects given: seconds of
// the polygonize call alone (making GEOS's line strings is not timed). A
// result of other than the map's stand-group count of faces ends the run.
inline double geosPolygonizeMapLines(GEOSContextHandle_t h, const std::vector<pluvo::TElement *> &objects)
{
    using namespace pluvo;
    std::vector<GEOSGeometry *> lines;
    lines.reserve(objects.size());
    for (TElement *e : objects) {
        auto *line = static_cast<TPolyLineElement *>(static_cast<TGeometryElement *>(e)->Geometry());
        GEOSCoordSequence *seq = GEOSCoordSeq_create_r(h, unsigned(line->GetCoordsCount()), 2);
        for (int i = 0; i < line->GetCoordsCount(); ++i)
            GEOSCoordSeq_setXY_r(h, seq, unsigned(i), line->GetX(i), line->GetY(i));
        lines.push_back(GEOSGeom_createLineString_r(h, seq));
    }
    const auto start = std::chrono::steady_clock::now();
    GEOSGeometry *polygons = GEOSPolygonize_r(h, lines.data(), unsigned(lines.size()));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int faces = polygons ? GEOSGetNumGeometries_r(h, polygons) : -1;
    if (faces != kMapGroupAreas) {
        std::fprintf(stderr, "GEOS faces: %d of %d\n", faces, kMapGroupAreas);
        std::abort();
    }
    GEOSGeom_destroy_r(h, polygons);
    for (GEOSGeometry *g : lines)
        GEOSGeom_destroy_r(h, g);
    return seconds;
}

} // namespace bench
