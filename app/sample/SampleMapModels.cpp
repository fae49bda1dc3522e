#include "app/sample/SampleMapModels.h"

#include "app/sample/SampleProject.h"
#include "gis/models/forest/ForestRegistration.h"
#include "gis/models/forest/build/BuildRegistration.h"
#include "gis/models/forest/build/t_CreateForestModel.h"
#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/forest/e_ForestUnits.h"
#include "gis/models/parcels/ParcelsRegistration.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/text/TextFile.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/geometry/areas/AreasRegistration.h"
#include "platform/geometry/cleaning/CleaningRegistration.h"
#include "platform/geometry/overlay/OverlayRegistration.h"
#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/shapes/e_Properties.h"
#include "platform/geometry/topology/TopologyRegistration.h"
#include "platform/layout/thematic/e_ThematicMaps.h"
#include "platform/layout/rasters/LayoutRastersRegistration.h"
#include "platform/layout/rasters/e_RasterCollections.h"

#include <QDir>

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

namespace vorem::sample {

using namespace pluvo;

namespace {

struct Point {
    double x, y;
};

// The three forest-type strips: west edge as a share of the unit's width,
// forest type, its site series, growth region and its sub-region, the
// management set group and the management set.
struct ForestTypeStrip {
    double from;
    const char *lt;
    const char *slt;
    const char *lesObl;
    const char *loCast;
    const char *chs;
    const char *pchs;
};
const ForestTypeStrip kStrips[] = {
    {0.0, "5S1", "5S", "40", "a", "55", "551"},
    {0.42, "5B3", "5B", "40", "a", "55", "553"},
    {0.77, "4B1", "4B", "41", "b", "45", "451"},
};

// The two parcels: south and north half. Number, land use, ownership
// sheet and the manager's identifier and title.
struct SampleParcel {
    int number;
    int kultura;
    int lvc;
    const char *olh;
    const char *olhId;
    const char *olhPrTit;
};
const SampleParcel kParcels[] = {
    {101, 10, 1, "Lesy obce", "OLH01", "1"},
    {102, 10, 2, "Soukromý vlastník", "OLH02", "2"},
};

// The cadastral area of the sample's parcel model.
constexpr int kSampleCadastralArea = 600001;

// The share of the unit's height at which the parcels meet.
constexpr double kParcelBorder = 0.55;

TAreaElement *rectangle(double x0, double y0, double x1, double y1)
{
    auto *area = new TAreaElement;
    for (const Point &p : {Point{x0, y0}, Point{x1, y0}, Point{x1, y1}, Point{x0, y1}, Point{x0, y0}})
        area->AddXY(p.x, p.y);
    area->RecalculateRect();
    return area;
}

TPolyLineElement *line(const std::vector<Point> &points)
{
    auto *l = new TPolyLineElement;
    for (const Point &p : points)
        l->AddXY(p.x, p.y);
    l->RecalculateRect();
    return l;
}

TDynamicProperties *values(std::initializer_list<std::pair<const char *, QString>> pairs)
{
    auto *v = new TDynamicProperties;
    for (const auto &[name, value] : pairs)
        v->SetPropertyStringByName(QString::fromLatin1(name), value);
    return v;
}

// The borders of pieces that split the box at the given x (vertical cuts)
// or y (horizontal cuts): the box's four sides, each cut where a border
// meets it, and the cuts. Every line ends where others meet it.
TPolyLineCollection *stripBorders(const QString &name, double x0, double y0, double x1, double y1,
                                  const std::vector<double> &cuts, bool vertical)
{
    auto *lines = new TPolyLineCollection;
    lines->SetName(name);
    std::vector<double> stops{vertical ? x0 : y0};
    stops.insert(stops.end(), cuts.begin(), cuts.end());
    stops.push_back(vertical ? x1 : y1);
    for (std::size_t k = 0; k + 1 < stops.size(); ++k) {
        const double a = stops[k], b = stops[k + 1];
        if (vertical) {
            lines->AddAndUpdateRect(line({{a, y0}, {b, y0}}));
            lines->AddAndUpdateRect(line({{a, y1}, {b, y1}}));
        } else {
            lines->AddAndUpdateRect(line({{x0, a}, {x0, b}}));
            lines->AddAndUpdateRect(line({{x1, a}, {x1, b}}));
        }
    }
    for (std::size_t k = 0; k < stops.size(); ++k) {
        const double s = stops[k];
        lines->AddAndUpdateRect(vertical ? line({{s, y0}, {s, y1}}) : line({{x0, s}, {x1, s}}));
    }
    return lines;
}

void forestTypeLayers(TEntity &data)
{
    double x0, y0, x1, y1;
    SampleUnitBox(x0, y0, x1, y1);
    const double width = x1 - x0;
    auto *types = new TAreaCollection;
    types->SetName(QString::fromLatin1(kForestTypeLayer));
    std::vector<double> cuts;
    const int n = int(std::size(kStrips));
    for (int k = 0; k < n; ++k) {
        const ForestTypeStrip &s = kStrips[k];
        const double from = x0 + s.from * width;
        const double to = k + 1 < n ? x0 + kStrips[k + 1].from * width : x1;
        if (k > 0)
            cuts.push_back(from);
        auto *type = new TPropertyGeometryElement;
        type->SetName(QString::fromLatin1(s.lt));
        type->SetGeometry(rectangle(from, y0, to, y1));
        type->SetProperties(values({{"LT", QString::fromLatin1(s.lt)},
                                    {"SLT", QString::fromLatin1(s.slt)},
                                    {"LES_OBL", QString::fromLatin1(s.lesObl)},
                                    {"LO_CAST", QString::fromLatin1(s.loCast)},
                                    {"N_KOD", QString::fromLatin1(s.lt)},
                                    {"N_NAZEV", QString::fromLatin1(s.slt)},
                                    {"CHS", QString::fromLatin1(s.chs)},
                                    {"PCHS", QString::fromLatin1(s.pchs)}}));
        types->AddAndUpdateRect(type);
    }
    data.AddElement(types);
    data.AddElement(stripBorders(QString::fromLatin1(kForestTypeLayer) + QStringLiteral("Linie"), x0, y0, x1,
                                 y1, cuts, true));
}

void parcelLayers(TEntity &data)
{
    double x0, y0, x1, y1;
    SampleUnitBox(x0, y0, x1, y1);
    const double cut = y0 + kParcelBorder * (y1 - y0);
    auto *parcels = new TOwnerEntity;
    parcels->SetName(QStringLiteral("Parcely"));
    auto *parts = new TAreaCollection;
    parts->SetName(QString::fromLatin1(kParcelPartLayer));
    for (const SampleParcel &p : kParcels) {
        const bool south = &p == &kParcels[0];
        auto *parcel = new Tgis_Parcela;
        parcel->SetName(QString::number(p.number));
        parcel->SetKultura(p.kultura);
        parcels->AddElement(parcel);
        Tgis_ParcelaCast *part = parcel->CreateParCast();
        part->SetName(QString::number(p.number) + QStringLiteral("/1"));
        part->SetLVC(p.lvc);
        part->SetGeometry(south ? rectangle(x0, y0, x1, cut) : rectangle(x0, cut, x1, y1));
        // The part's number is written in the middle of its half.
        part->SetAbsRefX((x0 + x1) / 2 + 50);
        part->SetAbsRefY(south ? (y0 + cut) / 2 : (cut + y1) / 2);
        part->SetProperties(values({{"OLH", QString::fromUtf8(p.olh)},
                                    {"OLH_ID", QString::fromLatin1(p.olhId)},
                                    {"OLH_PR_TIT", QString::fromLatin1(p.olhPrTit)}}));
        parts->AddAndUpdateRect(part);
    }
    // The parcel model the parcel dialog writes into: one cadastral area
    // with one parcel group holding both parcels.
    auto *model = new Tgis_ParcelModel;
    model->SetName(QStringLiteral("ModelParcel"));
    Tgis_Katastr *area = model->CreateKatastrCislo(kSampleCadastralArea);
    area->SetNazev(QStringLiteral("Vzorová"));
    Tgis_SkupinaParcel *group = area->CreateSkupinaParcelCislo(1);
    group->SetKVAL_P(1);
    for (TElement *e : parcels->Children())
        if (auto *parcel = dynamic_cast<Tgis_Parcela *>(e)) {
            area->SetNextParcela(parcel);
            group->SetNextParcela(parcel);
        }
    data.AddElement(parcels);
    data.AddElement(parts);
    data.AddElement(model);
    data.AddElement(stripBorders(QString::fromLatin1(kParcelPartLayer) + QStringLiteral("Linie"), x0, y0, x1,
                                 y1, {cut}, false));
}

// An empty raster layer: the scanned sheets a forester drops on the map
// window with the raster editor are placed in it.
void rasterLayer(TEntity &data)
{
    auto *rasters = new TRasterCollection;
    rasters->SetName(QString::fromLatin1(kRasterLayer));
    data.AddElement(rasters);
}

// The organisation levels: the unit's district (1) in two ranger
// districts (11 west, 12 east) split at half the unit's width; and one
// site of European importance in the north-east.
void protectionAndLevelLayers(TEntity &data)
{
    double x0, y0, x1, y1;
    SampleUnitBox(x0, y0, x1, y1);
    const double w = x1 - x0, h = y1 - y0, middle = x0 + 0.5 * w;
    auto *levels = new TAreaCollection;
    levels->SetName(QString::fromLatin1(kOrgLevelLayer));
    for (const auto &[from, to, ranger] : {std::tuple{x0, middle, "11"}, std::tuple{middle, x1, "12"}}) {
        auto *level = new TPropertyGeometryElement;
        level->SetName(QString::fromLatin1(ranger));
        level->SetGeometry(rectangle(from, y0, to, y1));
        level->SetProperties(values({{"N_KOD", QStringLiteral("1")},
                                     {"N_KOD1", QString::fromLatin1(ranger)},
                                     {"N_KOD2", QString()},
                                     {"N_NAZEV", QStringLiteral("Revír ") + QString::fromLatin1(ranger)}}));
        levels->AddAndUpdateRect(level);
    }
    data.AddElement(levels);
    data.AddElement(stripBorders(QString::fromLatin1(kOrgLevelLayer) + QStringLiteral("Linie"), x0, y0, x1,
                                 y1, {middle}, true));

    const double ex0 = x0 + 0.6 * w, ey0 = y0 + 0.6 * h, ex1 = x0 + 0.9 * w, ey1 = y0 + 0.9 * h;
    auto *sites = new TAreaCollection;
    sites->SetName(QString::fromLatin1(kProtectedSiteLayer));
    auto *site = new TPropertyGeometryElement;
    site->SetName(QStringLiteral("CZ0530001"));
    site->SetGeometry(rectangle(ex0, ey0, ex1, ey1));
    site->SetProperties(values({{"N_KOD", QStringLiteral("CZ0530001")},
                                {"N_KOD1", QString()},
                                {"N_KAT", QStringLiteral("EVL")},
                                {"N_NAZEV", QStringLiteral("Vzorová niva")}}));
    sites->AddAndUpdateRect(site);
    data.AddElement(sites);
    auto *ring = new TPolyLineCollection;
    ring->SetName(QString::fromLatin1(kProtectedSiteLayer) + QStringLiteral("Linie"));
    ring->AddAndUpdateRect(line({{ex0, ey0}, {ex1, ey0}, {ex1, ey1}, {ex0, ey1}, {ex0, ey0}}));
    data.AddElement(ring);
}

// The forest model built from the stand blocks, its stand groups in an
// areas layer of their own and the blocks' border lines in another; empty
// layers for the notes, felling areas, construction lines, loops and
// annotations.
bool forestModel(TEntity &data, const QString &sampleFolder, QString *reason)
{
    auto *model = new Tgis_ForestModel;
    model->SetName(QStringLiteral("LHC"));
    data.AddElement(model);
    auto *groups = new TRectEntity;
    groups->SetName(QStringLiteral("SkupinyPlochy"));
    data.AddElement(groups);
    auto *borders = new TRectEntity;
    borders->SetName(QStringLiteral("SkupinyLinie"));
    data.AddElement(borders);
    // The forester's notes on the map, placed by the note editor; the
    // felling areas and their construction lines, the loop symbols and the
    // text annotations, which the drawing editors fill.
    for (const char *name : {"Poznamky", "Tezby", "Konstrukce", "SLU", "Anotace"}) {
        auto *layer = new TRectEntity;
        layer->SetName(QString::fromLatin1(name));
        data.AddElement(layer);
    }

    // The blocks' attribute tables are read through the object register
    // the reader keeps in the world's object model: a world of its own
    // when there is none.
    std::unique_ptr<TWorld> world;
    if (!World()) {
        TOldMainTool::NewWithWorld();
        world.reset(World());
    }
    TCreateForestModel build;
    build.SetComment(QStringLiteral("Model lesa"));
    build.SetDirectory(QDir(sampleFolder).absolutePath() + QLatin1Char('/'));
    auto *layers = new TStringListElement;
    build.AddElement(layers);
    layers->AddNameIsValue(QStringLiteral("ARE=MAPA\\POROSTY.BLK"));
    layers->AddNameIsValue(QStringLiteral("LIN=MAPA\\POROSTY.BLK"));
    build.SetDataModel(layers);
    build.SetForestModel(model);
    build.SetAreasLayer(groups);
    build.SetLinesLayer(borders);
    build.SetSkupinaGroup(1);
    build.SetPorostGroup(3);
    build.SetLHCPropertyName(QStringLiteral("LHC"));
    build.SetOddeleniPropertyName(QStringLiteral("ODD"));
    build.SetDilecPropertyName(QStringLiteral("DIL"));
    build.SetPorostPropertyName(QStringLiteral("POR"));
    build.SetSkupinaPropertyName(QStringLiteral("PSK"));
    // The groups' measured area, in hectares as the plan keeps it.
    build.TransferModel()->AddNameIsValue(QStringLiteral("VYMERA=FIXEDAREA"));
    build.DoIt();
    // The plan keeps non-forest land as a row numbered 1 of its stand, and
    // the transfer finds such a row in the map as the stand's group of that
    // number: a non-forest stand area gets a group "1" of the stand's shape,
    // which takes the stand's place in the areas layer.
    model->SetAutoCreate(true);
    for (TElement *e : std::vector<TElement *>(groups->Children())) {
        auto *stand = ElementAs<Tgis_Porost>(e);
        if (!stand || !stand->Geometry())
            continue;
        model->SetActualPorost(stand);
        model->SetSkupina_Name(QStringLiteral("1"));
        Tgis_PorostniSkupina *group = model->ActualSkupina();
        if (!group || group->Get_Porost() != stand)
            continue;
        group->SetGeometry(stand->Geometry());
        groups->RemoveElement(stand);
        groups->AddElement(group);
    }
    model->SetAutoCreate(false);
    model->SetUpdateAll(true);
    if (build.Error() != 0 || groups->GetCount() == 0 || borders->GetCount() == 0) {
        if (reason)
            *reason = QStringLiteral("Model lesa vzorového projektu nelze vytvořit (chyba %1, skupin %2, "
                                     "linií %3, jednotek %4)")
                          .arg(build.Error())
                          .arg(groups->GetCount())
                          .arg(borders->GetCount())
                          .arg(model->GetCount());
        return false;
    }
    return true;
}

// The stand areas the map draws ("Porosty") bordered by the stand-group
// lines the editors move: each area takes the line-bordered ring of its
// stand group (the ring of the same box and area), held by both, so that
// a border moved on the map moves the fills of both stands beside it.
// False, with the reason, for an area without its ring.
bool standAreasOnGroupLines(TEntity &data, QString *reason)
{
    auto *stands = dynamic_cast<TEntity *>(data.FindElementName(QStringLiteral("Porosty")));
    auto *groups = dynamic_cast<TEntity *>(data.FindElementName(QStringLiteral("SkupinyPlochy")));
    if (!stands || !groups)
        return true;
    std::vector<TPolyLineAreaElement *> rings;
    for (TElement *e : groups->Children()) {
        auto *group = ElementAs<TGeometryElement>(e);
        TGeometry *geometry = group ? group->Geometry() : nullptr;
        if (auto *multi = ElementAs<TMultiAreaElement>(geometry)) {
            for (TElement *part : multi->Children())
                if (auto *ring = ElementAs<TPolyLineAreaElement>(part))
                    rings.push_back(ring);
        } else if (auto *ring = ElementAs<TPolyLineAreaElement>(geometry)) {
            rings.push_back(ring);
        }
    }
    auto same = [](double a, double b) { return std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(a)); };
    for (TElement *e : stands->Children()) {
        auto *stand = ElementAs<TGeometryElement>(e);
        auto *own = stand ? ElementAs<TAreaElement>(stand->Geometry()) : nullptr;
        if (!own || ElementAs<TPolyLineAreaElement>(own))
            continue;
        TPolyLineAreaElement *found = nullptr;
        for (TPolyLineAreaElement *ring : rings)
            if (same(ring->MinX(), own->MinX()) && same(ring->MinY(), own->MinY()) &&
                same(ring->MaxX(), own->MaxX()) && same(ring->MaxY(), own->MaxY()) &&
                std::abs(ring->WholeArea() - own->WholeArea()) <= 1e-6 * own->WholeArea()) {
                found = ring;
                break;
            }
        if (!found) {
            if (reason)
                *reason = QStringLiteral("Porost %1 nemá plochu skupiny ohraničenou liniemi").arg(stand->GetName());
            return false;
        }
        stand->SetGeometry(found);
    }
    return true;
}

// One overlay of the stand groups with another layer of "DATA": the
// scripts' names, the collection it builds, the other layer (areas and,
// with "Linie" added, its lines) and what its pieces are.
struct OverlayScripts {
    const char *kind; // "TYP": Prekryv_DET_TYP_Start.qex, …_Finish.qex
    const char *collection;
    const char *layer;
    const char *comment;
    const char *pieces;
    bool finish; // the buttons run a finish script of this overlay
};
const OverlayScripts kOverlays[] = {
    {"TYP", "OVERLAY", kForestTypeLayer, "Překryv s typy lesa", "typem lesa", true},
    {"PAR", "OverlayPAR", kParcelPartLayer, "Překryv s parcelami", "částí parcely", true},
    {"ORGUR", "OVERLAY", kOrgLevelLayer, "Překryv s organizačními úrovněmi", "organizační úrovní", false},
    {"EVL", "OVERLAY", kProtectedSiteLayer, "Překryv s evropsky významnými lokalitami", "lokalitou", false},
};

QString scriptName(const OverlayScripts &o, const char *end)
{
    return QStringLiteral("Prekryv_DET_%1_%2.qex").arg(QLatin1String(o.kind), QLatin1String(end));
}

// Frees the collection when the object model holds it.
QStringList freeingLines(const OverlayScripts &o)
{
    return {QStringLiteral("FOR e IN WORLD.ObjectModel"),
            QStringLiteral("  IF e.Name = '%1' THEN").arg(QLatin1String(o.collection)),
            QStringLiteral("    e.FREE()"), QStringLiteral("  END"), QStringLiteral("END")};
}

// The start script frees an overlay left from before, overlays the stand
// groups with the other layer and puts the result into the object model.
QStringList startScript(const OverlayScripts &o)
{
    const QString layer = QLatin1String(o.layer);
    QStringList lines{
        QStringLiteral("// Překryv porostních skupin mapy lesa s vrstvou %1: sbírka %2 v objektovém modelu,")
            .arg(layer, QLatin1String(o.collection)),
        QStringLiteral("// každý prvek s porostní skupinou (A1) a %1 (A2).").arg(QString::fromUtf8(o.pieces)),
        QStringLiteral("data:TEntity = WORLD.ObjectModel.DATA")};
    lines << freeingLines(o);
    lines << QStringLiteral("prekryv:TCreateOverlayAreas = CREATE(TCreateOverlayAreas, Prekryv%1)")
                 .arg(QLatin1String(o.kind))
          << QStringLiteral("prekryv.Comment = '%1'").arg(QString::fromUtf8(o.comment))
          << QStringLiteral("prekryv.OutputName = '%1'").arg(QLatin1String(o.collection))
          << QStringLiteral("prekryv.A1_Areas = data.SkupinyPlochy")
          << QStringLiteral("prekryv.A1_Lines = data.SkupinyLinie")
          << QStringLiteral("prekryv.A2_Areas = data.%1").arg(layer)
          << QStringLiteral("prekryv.A2_Lines = data.%1Linie").arg(layer) << QStringLiteral("prekryv.DOIT()")
          << QStringLiteral("WORLD.ObjectModel.NextElement = prekryv.Output") << QString();
    return lines;
}

QStringList finishScript(const OverlayScripts &o)
{
    QStringList lines{QStringLiteral("// Uvolní překryv %1 (sbírku %2).")
                          .arg(QString::fromUtf8(o.comment).mid(8), QLatin1String(o.collection))};
    lines << freeingLines(o) << QString();
    return lines;
}

} // namespace

QStringList SampleForestTypes()
{
    QStringList types;
    for (const ForestTypeStrip &s : kStrips)
        types << QString::fromLatin1(s.lt);
    return types;
}

void RegisterSampleMapModelClasses()
{
    RegisterSampleClasses();
    InitGisForestModule();
    InitGisParcelsModule();
    InitForestBuildModule();
    // The overlay's stages: netting and cleaning the lines, areas from them.
    InitTopologyModule();
    InitAreasModule();
    InitCleaningModule();
    InitOverlayModule();
    InitLayoutRastersModule();
}

bool WriteSampleMapModels(const QString &sampleFolder, QString *reason)
{
    RegisterSampleMapModelClasses();
    const QString file = DataFileName(sampleFolder);
    try {
        std::unique_ptr<TElement> root(LoadModelFile(file));
        auto *data = dynamic_cast<TEntity *>(root.get());
        if (!data) {
            if (reason)
                *reason = QStringLiteral("Soubor %1 nemá kořen DATA").arg(file);
            return false;
        }
        if (!forestModel(*data, sampleFolder, reason) || !standAreasOnGroupLines(*data, reason))
            return false;
        forestTypeLayers(*data);
        parcelLayers(*data);
        protectionAndLevelLayers(*data);
        rasterLayer(*data);
        SaveModelFile(data, file, QStringLiteral("Vzorový projekt VOREM"));
    } catch (const std::exception &e) {
        if (reason)
            *reason = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

QStringList SampleLayersNotDrawn()
{
    QStringList names{QStringLiteral("LHC"), QStringLiteral("SkupinyPlochy"), QStringLiteral("Parcely"),
                      QStringLiteral("ModelParcel")};
    for (const char *layer : {kForestTypeLayer, kOrgLevelLayer, kProtectedSiteLayer})
        names << QString::fromLatin1(layer) << QString::fromLatin1(layer) + QStringLiteral("Linie");
    return names;
}

bool WriteSampleMaps(const QString &sampleFolder, const QString &mapsFile, QString *reason)
{
    RegisterLayoutThematicClasses();
    try {
        std::unique_ptr<TEntity> data(dynamic_cast<TEntity *>(LoadModelFile(DataFileName(sampleFolder))));
        if (!data) {
            if (reason)
                *reason = QStringLiteral("Datový soubor vzoru nelze načíst");
            return false;
        }
        TThematicMaps maps;
        maps.SetName(QStringLiteral("MAPS"));
        maps.SetLayersPath(QStringLiteral("WORLD.ObjectModel.DATA"));
        maps.SetNewMap(QStringLiteral("Porostní mapa"));
        maps.SetMapName(QStringLiteral("Porostní mapa"));
        const QStringList hidden = SampleLayersNotDrawn();
        for (TElement *layer : data->Children()) {
            maps.LastMap()->SetNewLayer(layer->GetName());
            if (auto *listed = dynamic_cast<TThematicLayer *>(maps.LastMap()->LastLayer()))
                listed->SetSwitchedOff(hidden.contains(layer->GetName()));
        }
        SaveModelFile(&maps, mapsFile);
    } catch (const std::exception &e) {
        if (reason)
            *reason = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

QStringList SampleOverlayScriptNames()
{
    QStringList names;
    for (const OverlayScripts &o : kOverlays) {
        names << scriptName(o, "Start");
        if (o.finish)
            names << scriptName(o, "Finish");
    }
    return names;
}

bool WriteSampleOverlayScripts(const QString &programFolder, QString *reason)
{
    const QDir folder(QDir(programFolder).filePath(QStringLiteral("KYR/VOREM")));
    if (!QDir().mkpath(folder.path())) {
        if (reason)
            *reason = QStringLiteral("Složku %1 nelze vytvořit").arg(folder.path());
        return false;
    }
    for (const OverlayScripts &o : kOverlays)
        if (!WriteTextLines(folder.filePath(scriptName(o, "Start")), startScript(o), TextEncoding::Utf8,
                            QStringLiteral("\r\n"), reason) ||
            (o.finish && !WriteTextLines(folder.filePath(scriptName(o, "Finish")), finishScript(o),
                                         TextEncoding::Utf8, QStringLiteral("\r\n"), reason)))
            return false;
    return true;
}

} // namespace vorem::sample
