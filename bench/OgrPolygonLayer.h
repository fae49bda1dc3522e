#pragma once

// The shapefile the shapefile benchmarks read: 100,000 polygons of 10
// vertices each (1,000,000 vertices, closing vertices included) with one
// numeric field, written by GDAL/OGR.

#include <QString>

#include <ogr_api.h>

#include <cmath>
#include <cstdlib>

namespace bench {

constexpr int kPolygons = 100000;
constexpr int kRing = 9; // plus the closing vertex

// The ring of polygon i: a nonagon in its own cell, clockwise.
inline void PolygonRing(int i, double *x, double *y)
{
    const double cx = (i % 400) * 100.0, cy = (i / 400) * 100.0;
    for (int k = 0; k < kRing; ++k) {
        const double a = -2 * M_PI * k / kRing;
        x[k] = cx + 40 * std::cos(a);
        y[k] = cy + 40 * std::sin(a);
    }
    x[kRing] = x[0];
    y[kRing] = y[0];
}

// Writes the polygons with OGR; the field CISLO numbers them from 1.
inline void OgrWritePolygons(const QString &path)
{
    OGRSFDriverH driver = OGRGetDriverByName("ESRI Shapefile");
    OGRDataSourceH ds = OGR_Dr_CreateDataSource(driver, path.toLocal8Bit().constData(), nullptr);
    OGRLayerH layer = OGR_DS_CreateLayer(ds, "ogr", nullptr, wkbPolygon, nullptr);
    OGRFieldDefnH field = OGR_Fld_Create("CISLO", OFTInteger);
    OGR_Fld_SetWidth(field, 8);
    OGR_L_CreateField(layer, field, 1);
    OGR_Fld_Destroy(field);
    double x[kRing + 1], y[kRing + 1];
    for (int i = 0; i < kPolygons; ++i) {
        PolygonRing(i, x, y);
        OGRGeometryH ring = OGR_G_CreateGeometry(wkbLinearRing);
        for (int k = 0; k <= kRing; ++k)
            OGR_G_AddPoint_2D(ring, x[k], y[k]);
        OGRGeometryH polygon = OGR_G_CreateGeometry(wkbPolygon);
        OGR_G_AddGeometryDirectly(polygon, ring);
        OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
        OGR_F_SetFieldInteger(feature, 0, i + 1);
        OGR_F_SetGeometryDirectly(feature, polygon);
        if (OGR_L_CreateFeature(layer, feature) != OGRERR_NONE)
            std::abort();
        OGR_F_Destroy(feature);
    }
    OGR_DS_Destroy(ds);
}

} // namespace bench
