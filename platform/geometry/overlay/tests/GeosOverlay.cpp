/*
 * Computes reference overlays with GEOS. Cells become polygons and are dissolved into stands,
 * which may be snapped onto another layer, and two passes over the stand sets then count and sum
 * the faces. Geometries handed out by stands and snapped stay owned by this object through m_kept,
 * so callers must not destroy them or use them after it is gone. All calls share the one context
 * handle.
 */
#include "GeosOverlay.h"

namespace pluvo::test {

namespace {
// Swallows the notices and error messages of GEOS.
void geosQuiet(const char *, void *) {}
} // namespace

GeosOverlay::GeosOverlay() : m_h(GEOS_init_r())
{
    GEOSContext_setNoticeMessageHandler_r(m_h, geosQuiet, nullptr);
    GEOSContext_setErrorMessageHandler_r(m_h, geosQuiet, nullptr);
}

GeosOverlay::~GeosOverlay()
{
    // The geometries go first, because destroying them still needs the context.
    for (GEOSGeometry *g : m_kept)
        GEOSGeom_destroy_r(m_h, g);
    GEOS_finish_r(m_h);
}

std::vector<GEOSGeometry *> GeosOverlay::stands(const StandLayer &layer)
{
    std::vector<GEOSGeometry *> result;
    for (const std::vector<int> &cells : layer.cellsByStand()) {
        std::vector<GEOSGeometry *> parts;
        for (int cell : cells) {
            // A cell index is row times columns plus column: with 10 columns, cell 23 is column 3
            // of row 2.
            const std::vector<TDoubleCoord> ring =
                layer.cellRing(cell % layer.grid.columns, cell / layer.grid.columns);
            GEOSCoordSequence *s = GEOSCoordSeq_create_r(m_h, unsigned(ring.size() + 1), 2);
            // The index runs one past the last corner and wraps round, so four corners give five
            // points and the ring is closed, as GEOS demands.
            for (unsigned i = 0; i <= ring.size(); ++i)
                GEOSCoordSeq_setXY_r(m_h, s, i, ring[i % ring.size()].X, ring[i % ring.size()].Y);
            parts.push_back(GEOSGeom_createPolygon_r(m_h, GEOSGeom_createLinearRing_r(m_h, s), nullptr, 0));
        }
        // The collection takes over the parts but not the array, so destroying it after the union
        // frees the cell polygons too.
        GEOSGeometry *all =
            GEOSGeom_createCollection_r(m_h, GEOS_MULTIPOLYGON, parts.data(), unsigned(parts.size()));
        GEOSGeometry *stand = GEOSUnaryUnion_r(m_h, all);
        GEOSGeom_destroy_r(m_h, all);
        m_kept.push_back(stand);
        result.push_back(stand);
    }
    return result;
}

std::vector<GEOSGeometry *> GeosOverlay::snapped(const std::vector<GEOSGeometry *> &stands,
                                                 const std::vector<GEOSGeometry *> &reference,
                                                 double tolerance)
{
    std::vector<GEOSGeometry *> parts;
    // Clones are needed because the collection takes ownership, while the reference stands remain
    // in m_kept.
    for (const GEOSGeometry *g : reference)
        parts.push_back(GEOSGeom_clone_r(m_h, g));
    GEOSGeometry *onto =
        GEOSGeom_createCollection_r(m_h, GEOS_GEOMETRYCOLLECTION, parts.data(), unsigned(parts.size()));
    std::vector<GEOSGeometry *> result;
    for (const GEOSGeometry *stand : stands) {
        GEOSGeometry *moved = GEOSSnap_r(m_h, stand, onto, tolerance);
        m_kept.push_back(moved);
        result.push_back(moved);
    }
    GEOSGeom_destroy_r(m_h, onto);
    return result;
}

void GeosOverlay::addParts(GEOSGeometry *g, double minArea, FaceSummary &summary)
{
    if (!g)
        return;
    // A lambda cannot name itself, so it receives itself as a parameter to descend into nested
    // collections. Points and lines, left where stands merely touch, add nothing.
    const auto add = [&](const GEOSGeometry *part, auto &self) -> void {
        const int type = GEOSGeomTypeId_r(m_h, part);
        if (type == GEOS_POLYGON) {
            double area = 0;
            GEOSArea_r(m_h, part, &area);
            if (area > minArea) {
                ++summary.faces;
                summary.area += area;
            }
        } else if (type == GEOS_MULTIPOLYGON || type == GEOS_GEOMETRYCOLLECTION) {
            for (int i = 0; i < GEOSGetNumGeometries_r(m_h, part); ++i)
                self(GEOSGetGeometryN_r(m_h, part, i), self);
        }
    };
    add(g, add);
    GEOSGeom_destroy_r(m_h, g);
}

void GeosOverlay::sweep(const std::vector<GEOSGeometry *> &from, const std::vector<GEOSGeometry *> &cut,
                        bool both, double minArea, FaceSummary &summary)
{
    GEOSSTRtree *tree = GEOSSTRtree_create_r(m_h, 10);
    for (GEOSGeometry *g : cut)
        GEOSSTRtree_insert_r(m_h, tree, g, g);
    std::vector<GEOSGeometry *> near;
    for (GEOSGeometry *stand : from) {
        near.clear();
        // The tree finds candidates by bounding box only, hence the exact intersection test below.
        GEOSSTRtree_query_r(
            m_h, tree, stand,
            [](void *item, void *data) {
                static_cast<std::vector<GEOSGeometry *> *>(data)->push_back(
                    static_cast<GEOSGeometry *>(item));
            },
            &near);
        const GEOSPreparedGeometry *prepared = GEOSPrepare_r(m_h, stand);
        // A copy is cut down step by step, since each step destroys the previous remainder and the
        // stand itself must survive.
        GEOSGeometry *left = GEOSGeom_clone_r(m_h, stand);
        for (GEOSGeometry *other : near) {
            if (!GEOSPreparedIntersects_r(m_h, prepared, other))
                continue;
            if (both)
                addParts(GEOSIntersection_r(m_h, stand, other), minArea, summary);
            GEOSGeometry *rest = GEOSDifference_r(m_h, left, other);
            GEOSGeom_destroy_r(m_h, left);
            left = rest;
        }
        addParts(left, minArea, summary);
        GEOSPreparedGeom_destroy_r(m_h, prepared);
    }
    GEOSSTRtree_destroy_r(m_h, tree);
}

FaceSummary GeosOverlay::overlay(const std::vector<GEOSGeometry *> &a, const std::vector<GEOSGeometry *> &b,
                                 double minArea)
{
    FaceSummary summary;
    // Intersections are collected in the first pass only, or they would count twice. Stands of 10
    // and 7 overlapping by 4 give 4 and 6 in the first pass and 3 in the second, 13 in all.
    sweep(a, b, true, minArea, summary);
    sweep(b, a, false, minArea, summary);
    return summary;
}

} // namespace pluvo::test
