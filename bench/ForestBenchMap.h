#pragma once

// The map of the 300-compartment bench unit (bench/Gen98BenchStore.h):
// every compartment 1 to 300 with its sub-compartments A and B, each of
// one stand "1" with the stand groups 1 to 5, 3,000 stand-group areas in
// all. The compartments lie in a grid of 20 × 15, each of 5 × 2 cells of
// 40 m (sub-compartment A the northern row, the group the column). Every
// cell edge is one line object shared by the two areas beside it; grid
// nodes inside the unit are moved a little so no border is straight. Each
// area is a TopoL area object of group 110 over its ring, with the
// designation attributes (LHC, ODD, DIL, POR, PSK) in its property list
// and its label point at its middle; a label point object carries the same
// attributes at the same place.

#include "gis/models/forest/ForestRegistration.h"
#include "gis/models/forest/build/BuildRegistration.h"
#include "gis/models/forest/build/t_CreateForestModel.h"
#include "gis/models/parcels/ParcelsRegistration.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/areas/AreasRegistration.h"
#include "platform/geometry/spatial/SpatialRegistration.h"
#include "platform/geometry/topology/TopologyRegistration.h"
#include "platform/core/elements/e_Entity.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_Properties.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace bench {

inline constexpr int kMapCompartmentsX = 20, kMapCompartmentsY = 15;
inline constexpr int kMapCellsX = kMapCompartmentsX * 5, kMapCellsY = kMapCompartmentsY * 2;
inline constexpr int kMapGroupAreas = kMapCellsX * kMapCellsY; // 3,000
inline constexpr int kMapAreaGroup = 110;
inline constexpr int kMapUnit = 900300;

struct ForestBenchMap {
    std::unique_ptr<pluvo::TPolyLineCollection> lines;
    std::unique_ptr<pluvo::TAreaCollection> areas;
    std::unique_ptr<pluvo::TPointCollection> points;
};

// Registers the classes the map and the forest model builder make, once.
inline void registerMapClasses()
{
    static const bool done = [] {
        pluvo::RegisterCoreClasses();
        pluvo::InitGeometryModule();
        pluvo::InitTopologyModule();
        pluvo::InitAreasModule();
        pluvo::RegisterQuadTreeClasses();
        pluvo::InitGisParcelsModule();
        pluvo::InitGisForestModule();
        pluvo::InitForestBuildModule();
        return true;
    }();
    (void)done;
}

namespace detail {

inline double mapJitter(int i, int j, int salt)
{
    quint32 h = quint32(i) * 73856093u ^ quint32(j) * 19349663u ^ quint32(salt) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return double(h % 10000) / 10000.0;
}

inline pluvo::TDoubleCoord mapNode(int i, int j)
{
    constexpr double cell = 40.0;
    double x = -700000.0 + i * cell, y = -1100000.0 + j * cell;
    if (i > 0 && i < kMapCellsX)
        x += (mapJitter(i, j, 1) - 0.5) * 12.0;
    if (j > 0 && j < kMapCellsY)
        y += (mapJitter(i, j, 2) - 0.5) * 12.0;
    return {x, y};
}

inline void setMapAttributes(pluvo::TPropertyGeometryElement *object, int i, int j)
{
    const int compartment = (kMapCompartmentsY - 1 - j / 2) * kMapCompartmentsX + i / 5 + 1;
    auto *values = new pluvo::TDynamicProperties;
    values->SetPropertyIntByName(QStringLiteral("LHC"), kMapUnit);
    values->SetPropertyIntByName(QStringLiteral("ODD"), compartment);
    values->SetPropertyStringByName(QStringLiteral("DIL"), j % 2 == 1 ? QStringLiteral("A") : QStringLiteral("B"));
    values->SetPropertyStringByName(QStringLiteral("POR"), QStringLiteral("1"));
    values->SetPropertyStringByName(QStringLiteral("PSK"), QString::number(i % 5 + 1));
    object->SetProperties(values);
}

} // namespace detail

inline ForestBenchMap makeForestBenchMap()
{
    using namespace pluvo;
    using detail::mapNode;
    ForestBenchMap map;
    map.lines = std::make_unique<TPolyLineCollection>();
    map.areas = std::make_unique<TAreaCollection>();
    map.points = std::make_unique<TPointCollection>();
    auto line = [&map](TDoubleCoord a, TDoubleCoord b) {
        auto *polyline = new TPolyLineElement;
        polyline->AddXY(a.X, a.Y);
        polyline->AddXY(b.X, b.Y);
        polyline->RecalculateRect();
        auto *object = new TTopolLineElement;
        object->SetGeometry(polyline);
        map.lines->AddAndUpdateRect(object);
    };
    for (int j = 0; j <= kMapCellsY; ++j)
        for (int i = 0; i < kMapCellsX; ++i)
            line(mapNode(i, j), mapNode(i + 1, j));
    for (int i = 0; i <= kMapCellsX; ++i)
        for (int j = 0; j < kMapCellsY; ++j)
            line(mapNode(i, j), mapNode(i, j + 1));
    for (int j = kMapCellsY - 1; j >= 0; --j)
        for (int i = 0; i < kMapCellsX; ++i) {
            const TDoubleCoord ring[] = {mapNode(i, j), mapNode(i + 1, j), mapNode(i + 1, j + 1), mapNode(i, j + 1)};
            auto *area = new TAreaElement;
            double x = 0, y = 0;
            for (const TDoubleCoord &p : ring) {
                area->AddXY(p.X, p.Y);
                x += p.X / 4;
                y += p.Y / 4;
            }
            area->AddXY(ring[0].X, ring[0].Y);
            area->RecalculateRect();
            auto *object = new TTopolAreaElement;
            object->SetGeometry(area);
            object->SetDruh(qint16(kMapAreaGroup));
            object->SetAbsRefX(x);
            object->SetAbsRefY(y);
            detail::setMapAttributes(object, i, j);
            map.areas->AddAndUpdateRect(object);

            auto *point = new TPointElement;
            point->SetByDoubleRect({x, y, x, y});
            auto *label = new TTopolPointElement;
            label->SetGeometry(point);
            label->SetDruh(qint16(kMapAreaGroup));
            label->SetAbsRefX(x);
            label->SetAbsRefY(y);
            detail::setMapAttributes(label, i, j);
            map.points->AddAndUpdateRect(label);
        }
    return map;
}

// The forest-model builder set for the map: its model and areas layer, the
// group of the stand-group areas, and the designation attributes.
inline void setUpMapBuilder(pluvo::TCreateForestModel &tool, pluvo::Tgis_ForestModel &model,
                            pluvo::TRectEntity &areasLayer, bool byLinesAndPoints)
{
    tool.SetNoProgress(true);
    tool.SetForestModel(&model);
    tool.SetAreasLayer(&areasLayer);
    tool.SetSkupinaGroup(kMapAreaGroup);
    tool.SetPorostGroup(-1);
    tool.SetLHCPropertyName(QStringLiteral("LHC"));
    tool.SetOddeleniPropertyName(QStringLiteral("ODD"));
    tool.SetDilecPropertyName(QStringLiteral("DIL"));
    tool.SetPorostPropertyName(QStringLiteral("POR"));
    tool.SetSkupinaPropertyName(QStringLiteral("PSK"));
    tool.SetCreateByLinesAndPoints(byLinesAndPoints);
}

// The bench map built into the forest model: its areas layer and lines
// layer filled. Aborts when the builder fails.
inline void buildForestBenchModel(ForestBenchMap map, pluvo::Tgis_ForestModel &model, pluvo::TRectEntity &areasLayer,
                                  pluvo::TRectEntity &linesLayer)
{
    registerMapClasses();
    pluvo::TCreateForestModel tool;
    setUpMapBuilder(tool, model, areasLayer, false);
    tool.TransferModel()->AddNameIsValue(QStringLiteral("PSK=FIXEDAREA"));
    auto *data = new pluvo::TRectEntity;
    auto layer = [](const char *kind, pluvo::TEntity *collection) {
        auto *l = new pluvo::TOwnerEntity;
        l->SetName(QLatin1String(kind));
        l->AddElement(collection);
        return l;
    };
    data->AddElement(layer("LIN", map.lines.release()));
    data->AddElement(layer("ARE", map.areas.release()));
    tool.SetLinesLayer(&linesLayer);
    tool.SetData(data);
    tool.CreateModel();
    if (tool.Error() != 0 || areasLayer.GetCount() != kMapGroupAreas) {
        std::fprintf(stderr, "forest model: error %d, %d groups\n", tool.Error(), areasLayer.GetCount());
        std::abort();
    }
    tool.SetData(nullptr);
}

// Every stand group of the forest model, in the order of its levels.
template <typename Visit> void forEachForestBenchGroup(pluvo::Tgis_ForestModel &model, Visit &&visit)
{
    const auto child = [](pluvo::TElement *parent, const char *name) -> pluvo::TEntity * {
        auto *entity = dynamic_cast<pluvo::TEntity *>(parent);
        return entity ? dynamic_cast<pluvo::TEntity *>(entity->FindElementName(QLatin1String(name))) : nullptr;
    };
    for (pluvo::TElement *unit : model.Children())
        if (pluvo::TEntity *districts = child(unit, "LS"))
            for (pluvo::TElement *district : districts->Children())
                if (pluvo::TEntity *compartments = child(district, "Oddeleni"))
                    for (pluvo::TElement *odd : compartments->Children())
                        if (pluvo::TEntity *dilce = child(odd, "dilce"))
                            for (pluvo::TElement *dil : dilce->Children())
                                if (pluvo::TEntity *porosty = child(dil, "porosty"))
                                    for (pluvo::TElement *por : porosty->Children())
                                        if (pluvo::TEntity *skupiny = child(por, "skupiny"))
                                            for (pluvo::TElement *group : skupiny->Children())
                                                visit(group);
}

} // namespace bench
