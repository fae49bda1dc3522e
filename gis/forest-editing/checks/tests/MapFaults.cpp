// The sample map with four planted faults, for the check script that vorem
// runs on it. "plant <folder>" copies the stand-group areas and their
// border lines of the sample's data file (<folder>/Vzor.zuk) into plain
// layers "SkupinyPlochy" and "SkupinyLinie" of a new file
// <folder>/MapaChyby.zuk, and plants:
//  - a gap: one area removed, its ring of lines left;
//  - an overlap: a new square area over part of one stand group, its label
//    point inside it;
//  - a line of 0.2 m splitting a border line between two new nodes;
//  - a duplicate: a second area object on a copy of an area's ring.
// It prints the shortest segment of the untouched lines. "draw <folder>
// <file.zuk> <picture.png>" draws the layers and the error elements the
// script saved into the picture.

#include "app/sample/SampleMapModels.h"
#include "app/sample/SampleProject.h"
#include "gis/forest-editing/checks/ChecksRegistration.h"
#include "gis/forest-editing/checks/e_ErrorElements.h"
#include "gis/forest-editing/checks/t_ErrorGeometryElementInterpret.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/display/Colors.h"
#include "platform/display/e_Device.h"
#include "platform/display/e_Page.h"
#include "platform/geometry/areas/t_AreasFromLines.h"
#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <limits>
#include <memory>

using namespace pluvo;

namespace {

TEntity *faultsLayerOf(TEntity *data, const char *name)
{
    return ElementAs<TEntity>(data->FindElementName(QString::fromLatin1(name)));
}

TPolyLineElement *faultsLine(const std::vector<TDoubleCoord> &points)
{
    auto *line = new TPolyLineElement;
    for (const TDoubleCoord &p : points)
        line->AddXY(p.X, p.Y);
    line->RecalculateRect();
    line->CalculateLabelProps();
    return line;
}

TGeometryElement *faultsObject(TRectEntity &layer, TGeometry *geometry, const QString &name)
{
    auto *object = new TGeometryElement;
    object->SetName(name);
    object->SetGeometry(geometry);
    layer.AddAndUpdateRect(object);
    return object;
}

int plant(const QString &folder)
{
    std::unique_ptr<TElement> root(LoadModelFile(vorem::sample::DataFileName(folder)));
    auto *data = ElementAs<TEntity>(root.get());
    TEntity *groups = data ? faultsLayerOf(data, "SkupinyPlochy") : nullptr;
    TEntity *borders = data ? faultsLayerOf(data, "SkupinyLinie") : nullptr;
    if (!groups || !borders) {
        std::fprintf(stderr, "the sample's data file has no stand-group layers\n");
        return 1;
    }
    auto out = std::make_unique<TOwnerEntity>();
    out->SetName(QStringLiteral("DATA"));
    auto *areas = new TAreaCollection;
    areas->SetName(QStringLiteral("SkupinyPlochy"));
    out->AddElement(areas);
    auto *lines = new TPolyLineCollection;
    lines->SetName(QStringLiteral("SkupinyLinie"));
    out->AddElement(lines);
    // Plain map objects on the very geometries of the sample's layers.
    for (TElement *e : groups->Children())
        if (auto *object = ElementAs<TGeometryElement>(e); object && object->Geometry())
            faultsObject(*areas, object->Geometry(), object->GetName());
    double shortest = std::numeric_limits<double>::max();
    TGeometryElement *split = nullptr;
    for (TElement *e : borders->Children()) {
        auto *object = ElementAs<TGeometryElement>(e);
        auto *line = object ? ElementAs<TPolyLineElement>(object->Geometry()) : nullptr;
        if (!line)
            continue;
        TGeometryElement *copy = faultsObject(*lines, line, object->GetName());
        for (int i = 0; i + 1 < line->GetCoordsCount(); ++i)
            shortest = std::min(shortest, GetPointDistance(line->GetX(i), line->GetY(i), line->GetX(i + 1),
                                                           line->GetY(i + 1)));
        // The border to split: a straight stretch of two vertices, long
        // enough, between two areas.
        if (!split && line->GetCoordsCount() == 2 && line->GetLength() > 20) {
            int areasAround = 0;
            for (int k = 0; k < line->GetOwnersCount(); ++k)
                areasAround += line->GetOwnerEntity(k)->Is<TAreaElement>();
            if (areasAround == 2)
                split = copy;
        }
    }
    std::printf("untouched: %d areas, %d lines, shortest segment %.4f m\n", areas->GetCount(), lines->GetCount(),
                shortest);
    if (areas->GetCount() < 10 || !split) {
        std::fprintf(stderr, "no border line to split\n");
        return 1;
    }
    // The gap: the fifth area goes, its lines stay.
    auto *gone = ElementAs<TGeometryElement>(areas->Get(4));
    std::printf("gap: %s at %.2f %.2f\n", qPrintable(gone->GetName()), gone->Geometry()->GetX(),
                gone->Geometry()->GetY());
    areas->FreeElement(gone);
    // The overlap: a square of 10 m around the label point of the tenth area.
    {
        TGeometry *under = ElementAs<TGeometryElement>(areas->Get(9))->Geometry();
        const double x = under->GetX(), y = under->GetY();
        auto *square = new TAreaElement;
        for (const TDoubleCoord &p : {TDoubleCoord{x - 2, y - 2}, TDoubleCoord{x - 2, y + 8},
                                      TDoubleCoord{x + 8, y + 8}, TDoubleCoord{x + 8, y - 2}})
            square->AddXY(p.X, p.Y);
        square->RecalculateRect();
        PlaceAreaLabelPoint(square);
        faultsObject(*areas, square, QStringLiteral("PREKRYV"));
        std::printf("overlap: over %s at %.2f %.2f\n", qPrintable(areas->Get(9)->GetName()), square->GetX(),
                    square->GetY());
    }
    // The short line: the border is split 0.2 m after its middle.
    {
        auto *line = ElementAs<TPolyLineElement>(split->Geometry());
        const TDoubleCoord a{line->GetX(0), line->GetY(0)};
        const TDoubleCoord b{line->GetX(1), line->GetY(1)};
        const double length = line->GetLength();
        const TDoubleCoord p{a.X + (b.X - a.X) * 0.5, a.Y + (b.Y - a.Y) * 0.5};
        const double t = 0.5 + 0.2 / length;
        const TDoubleCoord q{a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t};
        const QString name = split->GetName();
        lines->FreeElement(split); // the areas keep the whole line
        faultsObject(*lines, faultsLine({a, p}), name + QStringLiteral("-1"));
        faultsObject(*lines, faultsLine({p, q}), QStringLiteral("KRATKA"));
        faultsObject(*lines, faultsLine({q, b}), name + QStringLiteral("-2"));
        std::printf("short line: %.3f %.3f to %.3f %.3f\n", p.X, p.Y, q.X, q.Y);
    }
    // The duplicate: a second object on a copy of the twentieth area's ring.
    {
        auto *original = ElementAs<TGeometryElement>(areas->Get(19));
        auto *ring = ElementAs<TPolyElement>(original->Geometry());
        auto *copy = new TAreaElement;
        for (int i = 0; i < ring->GetCoordsCount(); ++i)
            copy->AddXY(ring->GetX(i), ring->GetY(i));
        copy->RecalculateRect();
        copy->SetAbsRefX(ring->GetX());
        copy->SetAbsRefY(ring->GetY());
        faultsObject(*areas, copy, QStringLiteral("DUPLIKAT"));
        std::printf("duplicate: of %s\n", qPrintable(original->GetName()));
    }
    SaveModelFile(out.get(), QDir(folder).filePath(QStringLiteral("MapaChyby.zuk")));
    // The sample's objects go first: the copies only share their geometries.
    out.reset();
    return 0;
}

int draw(const QString &folder, const QString &file, const QString &picture)
{
    std::unique_ptr<TElement> root(LoadModelFile(QDir(folder).filePath(file)));
    auto *data = ElementAs<TEntity>(root.get());
    TEntity *areas = data ? faultsLayerOf(data, "SkupinyPlochy") : nullptr;
    TEntity *lines = data ? faultsLayerOf(data, "SkupinyLinie") : nullptr;
    TEntity *errors = data ? faultsLayerOf(data, "Chyby") : nullptr;
    auto *box = ElementAs<TRectEntity>(lines);
    if (!areas || !lines || !errors || !box) {
        std::fprintf(stderr, "%s holds no layers and errors\n", qPrintable(file));
        return 1;
    }
    auto device = std::make_unique<TBitmapDevice>();
    TOwnerEntity holder;
    holder.AddElement(device.get());
    device->Page()->SetColor(0xFFFFFF);
    device->SetBitmapWidth(1200);
    device->SetBitmapHeight(900);
    const double margin = (box->MaxX() - box->MinX()) / 20;
    device->Projection()->ChangeProjectionByRect(
        {box->MinX() - margin, box->MinY() - margin, box->MaxX() + margin, box->MaxY() + margin}, device->Page());
    if (QPen *pen = device->GetPen()) {
        pen->setColor(QColor(150, 150, 150));
        pen->setWidth(1);
    }
    for (TElement *e : lines->Children())
        if (auto *line = ElementAs<TPolyElement>(ElementAs<TGeometryElement>(e)->Geometry())) {
            device->MoveTo(line->GetX(0), line->GetY(0));
            for (int i = 1; i < line->GetCoordsCount(); ++i)
                device->LineTo(line->GetX(i), line->GetY(i));
        }
    TErrorGeometryElementInterpret renderer;
    renderer.SetColor(0xFF8000); // blue-green-red: a strong blue
    renderer.SetNoRect(true);
    renderer.Reset(device.get());
    int drawn = 0;
    for (TElement *e : errors->Children())
        if (e->Is<TErrorGeometryElement>()) {
            renderer.SetInput(e);
            renderer.DoIt();
            ++drawn;
        }
    std::printf("%d error elements drawn\n", drawn);
    renderer.Close();
    device->SaveToFile(picture);
    holder.RemoveElement(device.get());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    vorem::sample::RegisterSampleMapModelClasses();
    InitForestChecksModule();
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QStringLiteral("plant"))
        return plant(args[2]);
    if (args.size() == 5 && args[1] == QStringLiteral("draw"))
        return draw(args[2], args[3], args[4]);
    std::fprintf(stderr, "usage: vorem_map_faults plant <folder> | draw <folder> <file.zuk> <picture.png>\n");
    return 2;
}
