#pragma once

// A project over a large generated map, for the test of a project that
// loads while the windows answer and for bench_shell_map: `columns` ×
// `rows` cells of 50 m, each an area (a TopoL area over an irregular
// hexagon in one of the palette's colours, filled and outlined) and two
// lines (its lower and its left border, three vertices each), in the
// layers "Plochy" and "Linie" of the project's "DATA". Written as the
// project "Velka" (its project file and its data file) into the folder;
// answers the project file's path.

#include "app/shell/core/e_Project.h"
#include "platform/core/elements/e_Entity.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <memory>

namespace vorem::shell::test {

inline constexpr double kLargeMapCell = 50.0;

// The map's two layers, "Plochy" and "Linie", added to the entity.
inline void AddLargeMapLayers(pluvo::TEntity &into, int columns, int rows)
{
    using namespace pluvo;
    auto *areas = new TAreaCollection;
    areas->SetName(QStringLiteral("Plochy"));
    auto *lines = new TPolyLineCollection;
    lines->SetName(QStringLiteral("Linie"));
    const double c = kLargeMapCell;
    for (int i = 0; i < columns * rows; ++i) {
        const double x = (i % columns) * c, y = (i / columns) * c;
        auto *ring = new TAreaElement;
        for (auto [dx, dy] : {std::pair{0.02, 0.3}, {0.05, 0.75}, {0.45, 0.98}, {0.97, 0.7}, {0.95, 0.25},
                              {0.55, 0.03}, {0.02, 0.3}})
            ring->AddXY(x + dx * c, y + dy * c);
        ring->RecalculateRect();
        auto *area = new TTopolAreaElement;
        area->SetGeometry(ring);
        area->SetBarva(qint16(1 + i % 14));
        area->SetZnacka(1);
        areas->AddAndUpdateRect(area);
        for (int side = 0; side < 2; ++side) {
            auto *polyline = new TPolyLineElement;
            if (side == 0) {
                polyline->AddXY(x, y);
                polyline->AddXY(x + c / 2, y + c / 10);
                polyline->AddXY(x + c, y);
            } else {
                polyline->AddXY(x, y);
                polyline->AddXY(x + c / 10, y + c / 2);
                polyline->AddXY(x, y + c);
            }
            polyline->RecalculateRect();
            auto *line = new TTopolLineElement;
            line->SetGeometry(polyline);
            line->SetBarva(8);
            line->SetZnacka(1);
            lines->AddAndUpdateRect(line);
        }
    }
    into.AddElement(areas);
    into.AddElement(lines);
}

inline QString WriteLargeMapProject(const QString &folder, int columns, int rows)
{
    using namespace pluvo;
    const QString name = QStringLiteral("Velka");
    auto data = std::make_unique<TOwnerEntity>();
    data->SetName(QStringLiteral("DATA"));
    AddLargeMapLayers(*data, columns, rows);
    const QDir dir(folder);
    SaveModelFile(data.get(), dir.filePath(name + QStringLiteral(".zuk")));
    TVOZIRUVEProject project;
    project.SetName(name);
    const QString file = dir.filePath(name + QStringLiteral(".ZPR"));
    SaveModelFile(&project, file);
    return file;
}

// The same map as the layer script "Velka.lay" of the program's `--map`:
// the layers of a model file ("VelkaMapa.zuk", its "DATA" holding them in
// "Layers") each read as a layer of the script. Answers the script's path.
inline QString WriteLargeMapLayerScript(const QString &folder, int columns, int rows)
{
    using namespace pluvo;
    auto data = std::make_unique<TOwnerEntity>();
    data->SetName(QStringLiteral("DATA"));
    auto *layers = new TOwnerEntity;
    layers->SetName(QStringLiteral("Layers"));
    data->AddElement(layers);
    AddLargeMapLayers(*layers, columns, rows);
    const QDir dir(folder);
    const QString model = dir.filePath(QStringLiteral("VelkaMapa"));
    SaveModelFile(data.get(), model + QStringLiteral(".zuk"));
    const QString script = dir.filePath(QStringLiteral("Velka.lay"));
    QFile out(script);
    if (!out.open(QIODevice::WriteOnly))
        return QString();
    out.write(QStringLiteral("[VRSTVY]\r\nKYR=%1\r\n@VRSTVA=Plochy\r\nKYR=%1\r\n@VRSTVA=Linie\r\n")
                  .arg(QDir::toNativeSeparators(model))
                  .toUtf8());
    return script;
}

} // namespace vorem::shell::test
