#pragma once

// How the sample's stand groups lie over its unit, by GEOS (tests only):
// the union of the groups' line-bordered rings, the rings' areas added up
// and the union's difference from the unit's box either way. The tests of
// editing on the sample check with it that an edit leaves neither gaps nor
// overlaps.

#include "app/sample/SampleProject.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"

#include <geos_c.h>

#include <memory>
#include <vector>

namespace vorem::sample::test {

// The polygon of a line-bordered area for GEOS; owned by the caller.
inline GEOSGeometry *SampleRingPolygon(GEOSContextHandle_t h, pluvo::TPolyLineAreaElement &area)
{
    std::unique_ptr<pluvo::TAreaElement> plain(area.CreateAreaElementNoHole());
    GEOSCoordSequence *seq = GEOSCoordSeq_create_r(h, unsigned(plain->GetCoordsCount()), 2);
    for (int i = 0; i < plain->GetCoordsCount(); ++i)
        GEOSCoordSeq_setXY_r(h, seq, unsigned(i), plain->GetX(i), plain->GetY(i));
    return GEOSGeom_createPolygon_r(h, GEOSGeom_createLinearRing_r(h, seq), nullptr, 0);
}

// The line-bordered rings of a stand group (the parts of a multi-area).
inline std::vector<pluvo::TPolyLineAreaElement *> SampleGroupRings(pluvo::TElement *group)
{
    using namespace pluvo;
    std::vector<TPolyLineAreaElement *> rings;
    auto *object = ElementAs<TGeometryElement>(group);
    if (auto *multi = object ? ElementAs<TMultiAreaElement>(object->Geometry()) : nullptr) {
        for (TElement *part : multi->Children())
            if (auto *ring = ElementAs<TPolyLineAreaElement>(part))
                rings.push_back(ring);
    } else if (auto *ring = object ? ElementAs<TPolyLineAreaElement>(object->Geometry()) : nullptr) {
        rings.push_back(ring);
    }
    return rings;
}

struct SampleTiling {
    double united = 0, sum = 0, outside = 0;
    int invalid = 0;
};

// Rings GEOS finds invalid leave the union unmade: `outside` is then the
// whole unit.
inline SampleTiling SampleTilingOf(pluvo::TEntity *groups)
{
    GEOSContextHandle_t h = GEOS_init_r();
    SampleTiling t;
    std::vector<GEOSGeometry *> polygons;
    for (pluvo::TElement *e : groups->Children())
        for (pluvo::TPolyLineAreaElement *ring : SampleGroupRings(e)) {
            GEOSGeometry *polygon = SampleRingPolygon(h, *ring);
            t.invalid += GEOSisValid_r(h, polygon) == 1 ? 0 : 1;
            double a = 0;
            GEOSArea_r(h, polygon, &a);
            t.sum += a;
            polygons.push_back(polygon);
        }
    GEOSGeometry *all =
        GEOSGeom_createCollection_r(h, GEOS_GEOMETRYCOLLECTION, polygons.data(), unsigned(polygons.size()));
    GEOSGeometry *unit = t.invalid == 0 ? GEOSUnaryUnion_r(h, all) : nullptr;
    double x0, y0, x1, y1;
    SampleUnitBox(x0, y0, x1, y1);
    GEOSGeometry *box = GEOSGeom_createRectangle_r(h, x0, y0, x1, y1);
    GEOSGeometry *difference = unit ? GEOSSymDifference_r(h, unit, box) : nullptr;
    t.outside = (x1 - x0) * (y1 - y0);
    if (unit && difference) {
        GEOSArea_r(h, unit, &t.united);
        GEOSArea_r(h, difference, &t.outside);
    }
    for (GEOSGeometry *g : {all, unit, box, difference})
        if (g)
            GEOSGeom_destroy_r(h, g);
    GEOS_finish_r(h);
    return t;
}

} // namespace vorem::sample::test
