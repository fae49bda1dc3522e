#include "app/sample/SampleProject.h"

#include "platform/exchange/export/ExportRegistration.h"
#include "platform/exchange/topol/TopolRegistration.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/display/DisplayRegistration.h"
#include "platform/display/rasters/RastersRegistration.h"
#include "platform/display/rasters/e_Raster.h"
#include "platform/display/rasters/t_RasterInterpret.h"
#include "platform/display/renderers/RenderersRegistration.h"
#include "platform/display/symbology/SymbologyRegistration.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/export/ExportRegistration.h"
#include "platform/exchange/topol/TopolRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/joining/JoiningRegistration.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/text/TextFile.h"
#include "platform/display/Colors.h"
#include "platform/display/e_Device.h"
#include "platform/display/e_InterpretScript.h"
#include "platform/display/e_Page.h"
#include "platform/display/lines/LineInterprets.h"
#include "platform/display/renderers/t_GeneralInterprets.h"
#include "platform/display/symbology/StrokeFont.h"
#include "platform/display/symbology/StrokeFontWriter.h"
#include "platform/display/topol/t_TopoLInterprets.h"
#include "platform/editing/dialogs/e_TopolDruhy.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_Properties.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>

#include <algorithm>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace vorem::sample {

using namespace pluvo;

namespace {

// The unit: 12 × 9 cells of 100 m, compartments of 3 × 3 cells. Model
// coordinates are the national ones negated, as the program keeps them.
constexpr int kCellsX = 12;
constexpr int kCellsY = 9;
constexpr double kCell = 100.0;
constexpr double kOriginX = -745000.0;
constexpr double kOriginY = -1046000.0;

// Palette entries of the sample's PALETA.TXT (see paletteLines).
enum Colour : int {
    cWhite = 0,
    cBlack = 1,
    cLine = 2,
    cRed = 3,
    cWater = 4,
    cRoad = 5,
    cAgeFirst = 6, // six age classes, light to dark
    cClearing = 12,
    cNonForest = 13,
};

// Area symbols of Srafy.txt and line signatures of linzn.txt.
constexpr int kClearingHatch = 1001;
constexpr int kPlantationHatch = 1002;
constexpr int kCompartmentLine = 1001;
constexpr int kRoadLine = 1002;
constexpr int kStreamLine = 1003;
// Point symbols: font 1 of Fonty.txt, characters 65 (survey point) and
// 66 (remarkable tree).
constexpr int kSurveyPoint = 1065;
constexpr int kTree = 1066;

// A small deterministic hash of two integers in [0, 1).
double jitter(int i, int j, int salt)
{
    quint32 h = quint32(i) * 73856093u ^ quint32(j) * 19349663u ^ quint32(salt) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return double(h % 10000) / 10000.0;
}

// The grid's nodes, moved a little inside the unit so the stand borders
// are not straight; compartment corners stay on their grid lines' crossing
// only along the unit's outer border.
TDoubleCoord node(int i, int j)
{
    double x = kOriginX + i * kCell;
    double y = kOriginY + j * kCell;
    if (i > 0 && i < kCellsX)
        x += (jitter(i, j, 1) - 0.5) * 36.0;
    if (j > 0 && j < kCellsY)
        y += (jitter(i, j, 2) - 0.5) * 36.0;
    return {x, y};
}

// The polyline along grid nodes from (i0, j0) in steps (di, dj), n steps,
// each grid edge bent once at its middle so lines are not straight.
std::vector<TDoubleCoord> gridPath(int i0, int j0, int di, int dj, int n)
{
    std::vector<TDoubleCoord> points;
    for (int k = 0; k <= n; ++k) {
        points.push_back(node(i0 + k * di, j0 + k * dj));
        if (k < n) {
            const TDoubleCoord a = node(i0 + k * di, j0 + k * dj), b = node(i0 + (k + 1) * di, j0 + (k + 1) * dj);
            // The unit's outer border stays straight.
            const bool border = (dj == 0 && (j0 == 0 || j0 == kCellsY)) || (di == 0 && (i0 == 0 || i0 == kCellsX));
            const double bend = border ? 0.0 : (jitter(i0 + k * di, j0 + k * dj, 3 + di) - 0.5) * 14.0;
            points.push_back({(a.X + b.X) / 2 + bend * dj, (a.Y + b.Y) / 2 + bend * di});
        }
    }
    return points;
}

// The cell's ring: its four edges, each with its bent middle point,
// shared with the neighbouring cell's ring. Points 0, 2, 4, 6 are the
// cell's corners from the south-west one anticlockwise, 1, 3, 5, 7 the
// middles of its south, east, north and west edges.
std::array<TDoubleCoord, 8> cellRing(int i, int j)
{
    const std::vector<TDoubleCoord> bottom = gridPath(i, j, 1, 0, 1), right = gridPath(i + 1, j, 0, 1, 1),
                                    top = gridPath(i, j + 1, 1, 0, 1), left = gridPath(i, j, 0, 1, 1);
    return {bottom[0], bottom[1], right[0], right[1], top[2], top[1], left[2], left[1]};
}

// The stands whose cell the parcel groups' border cuts, from the middle of
// its south edge to the middle of its north edge.
bool cutByParcelBorder(int i, int j)
{
    return i == 5 && j < 3;
}

// The pieces a cell's stand is drawn as: ring points (of cellRing) and the
// stand group of each. A gap is the cell's south-west corner, cut off
// between the middles of its west and south edges.
struct CellPiece {
    std::vector<int> points;
    int group;
};
std::vector<CellPiece> cellPieces(int i, int j)
{
    const bool gap = SampleStandAt(i, j).hasSecondGroup(), cut = cutByParcelBorder(i, j);
    std::vector<CellPiece> pieces;
    if (gap)
        pieces.push_back({{7, 0, 1}, 2});
    if (cut) {
        pieces.push_back({gap ? std::vector<int>{1, 5, 6, 7} : std::vector<int>{0, 1, 5, 6, 7}, 1});
        pieces.push_back({{1, 2, 3, 4, 5}, 1});
    } else if (gap) {
        pieces.push_back({{1, 2, 3, 4, 5, 6, 7}, 1});
    } else {
        pieces.push_back({{0, 1, 2, 3, 4, 5, 6, 7}, 1});
    }
    return pieces;
}

TAreaElement *closedArea(const std::vector<TDoubleCoord> &ring)
{
    auto *area = new TAreaElement;
    for (const TDoubleCoord &p : ring)
        area->AddXY(p.X, p.Y);
    area->AddXY(ring.front().X, ring.front().Y);
    area->RecalculateRect();
    return area;
}

// The centre of gravity of a simple polygon.
TDoubleCoord centroidOf(const std::vector<TDoubleCoord> &ring)
{
    double a = 0, x = 0, y = 0;
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const TDoubleCoord &p = ring[k], &q = ring[(k + 1) % ring.size()];
        const double cross = p.X * q.Y - q.X * p.Y;
        a += cross;
        x += (p.X + q.X) * cross;
        y += (p.Y + q.Y) * cross;
    }
    return {x / (3 * a), y / (3 * a)};
}

void addStandAreas(TAreaCollection *stands, int i, int j)
{
    const std::array<TDoubleCoord, 8> cell = cellRing(i, j);
    const std::vector<CellPiece> pieces = cellPieces(i, j);
    const SampleStandArea stand = SampleStandAt(i, j);
    for (const CellPiece &piece : pieces) {
        std::vector<TDoubleCoord> ring;
        for (int k : piece.points)
            ring.push_back(cell[std::size_t(k)]);
        auto *area = new TTopolAreaElement;
        area->SetGeometry(closedArea(ring));
        area->SetName(stand.designation());
        int colour = cAgeFirst + stand.ageClass;
        int symbol = 1;
        switch (stand.cover) {
        case SampleStandArea::Cover::Clearing:
            colour = cClearing;
            symbol = kClearingHatch;
            break;
        case SampleStandArea::Cover::Plantation:
            colour = cAgeFirst;
            symbol = kPlantationHatch;
            break;
        case SampleStandArea::Cover::NonForest:
            colour = cNonForest;
            break;
        case SampleStandArea::Cover::Forest:
            break;
        }
        // The regenerated gap: a young plantation.
        if (piece.group == 2) {
            colour = cAgeFirst;
            symbol = kPlantationHatch;
        }
        area->SetBarva(qint16(colour));
        area->SetZnacka(qint16(symbol));
        area->SetCislo((stand.compartment * 10 + (stand.subCompartment.unicode() - u'A')) * 10 + stand.stand);
        const bool nonForest = stand.cover == SampleStandArea::Cover::NonForest;
        area->SetDruh(qint16(nonForest ? kNonForestAreaKind : kStandAreaKind));
        auto *values = new TDynamicProperties;
        values->SetPropertyStringByName(QStringLiteral("PSK"), nonForest ? QString() : QString::number(piece.group));
        area->SetProperties(values);
        // The label point: the middle of the cell's corners for a whole
        // cell, the piece's centre of gravity for a piece.
        TDoubleCoord c{0, 0};
        if (pieces.size() == 1) {
            for (int k : {0, 2, 4, 6}) {
                c.X += cell[std::size_t(k)].X / 4;
                c.Y += cell[std::size_t(k)].Y / 4;
            }
        } else {
            c = centroidOf(ring);
        }
        area->SetAbsRefX(c.X);
        area->SetAbsRefY(c.Y);
        stands->AddElement(area);
    }
}

TTopolLineElement *lineObject(const std::vector<TDoubleCoord> &points, int signature, int colour)
{
    auto *polyline = new TPolyLineElement;
    for (const TDoubleCoord &p : points)
        polyline->AddXY(p.X, p.Y);
    polyline->RecalculateRect();
    auto *line = new TTopolLineElement;
    line->SetGeometry(polyline);
    line->SetZnacka(qint16(signature));
    line->SetBarva(qint16(colour));
    return line;
}

TTopolPointElement *pointObject(TDoubleCoord at, int symbol, int colour, const QString &name = QString())
{
    auto *point = new TPointElement;
    point->SetByDoubleRect({at.X, at.Y, at.X, at.Y});
    auto *object = new TTopolPointElement;
    object->SetGeometry(point);
    object->SetZnacka(qint16(symbol));
    object->SetBarva(qint16(colour));
    if (!name.isEmpty())
        object->SetName(name);
    object->SetAbsRefX(at.X);
    object->SetAbsRefY(at.Y);
    return object;
}

// A gentle curve across the unit from west to east (the road) or from
// south to north (the stream).
std::vector<TDoubleCoord> curve(bool eastward)
{
    std::vector<TDoubleCoord> points;
    for (int k = 0; k <= 24; ++k) {
        const double t = k / 24.0;
        if (eastward)
            points.push_back({kOriginX + t * kCellsX * kCell, kOriginY + 430 + std::sin(t * 5.2) * 120});
        else
            points.push_back({kOriginX + 610 + std::sin(t * 4.0) * 90 + t * 60, kOriginY + t * kCellsY * kCell});
    }
    return points;
}

QStringList paletteLines()
{
    // Red, green and blue in sixty-fourths, then the colour's name.
    struct Entry {
        int r, g, b;
        const char *name;
    };
    static const Entry entries[] = {
        {63, 63, 63, "Bílá"},           {0, 0, 0, "Černá"},
        {10, 10, 10, "Hranice"},        {56, 6, 6, "Červená"},
        {10, 30, 58, "Voda"},           {40, 22, 8, "Cesta"},
        {57, 62, 42, "I. věková třída"}, {48, 58, 34, "II. věková třída"},
        {40, 53, 27, "III. věková třída"}, {31, 47, 21, "IV. věková třída"},
        {23, 40, 16, "V. věková třída"}, {16, 33, 12, "VI. věková třída"},
        {62, 58, 40, "Holina"},         {52, 50, 44, "Bezlesí"},
    };
    QStringList lines;
    for (const Entry &e : entries)
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(e.r, 3)
                     .arg(e.g, 3)
                     .arg(e.b, 3)
                     .arg(QString::fromUtf8(e.name));
    return lines;
}

// Srafy.txt: the clearing hatched with upright lines on its pale colour,
// the plantation with dashed rows and a diagonal.
const char kSrafy[] = "; Plošné značky vzorového projektu\n"
                      "[PLOSNAZNACKA]\nKOD = 1001\nNAZEV = Holina\nPODKLAD = 12\n"
                      "[VRSTVASRAF]\nUHEL = 90\n[SRAFA]\nSIRKA = 0.25\nVZDALENOST = 1.6\nBARVA = 5\n[END]\n[END]\n[END]\n"
                      "[PLOSNAZNACKA]\nKOD = 1002\nNAZEV = Kultura\nPODKLAD = 6\n"
                      "[VRSTVASRAF]\nUHEL = 0\n[SRAFA]\nSIRKA = 0.25\nVZDALENOST = 1.5\nBARVA = 9\n"
                      "DELKAVZORU = 1\nD1 = 0.5\nD2 = 0.5\n[END]\n[END]\n"
                      "[VRSTVASRAF]\nUHEL = 45\n[SRAFA]\nSIRKA = 0.2\nVZDALENOST = 3\nBARVA = 9\n[END]\n[END]\n[END]\n";

// linzn.txt: the compartment line a long dash and a dot, the road two
// parallel lines, the stream a dashed blue line.
const char kLinzn[] = "; Liniové značky vzorového projektu\n"
                      "[LINIOVAZNACKA]\nKOD=1001\nNAZEV=Hranice oddělení\n"
                      "[RETEZ]\nSILA=0.5\nBARVA=2\n"
                      "[CLANEK]\nVELIKOST=5\nVZDALENOST=1\n[END]\n"
                      "[CLANEK]\nVELIKOST=0.4\nVZDALENOST=1\n[END]\n[END]\n[END]\n"
                      "[LINIOVAZNACKA]\nKOD=1002\nNAZEV=Lesní cesta\n"
                      "[RETEZ]\nSILA=0.3\nBARVA=5\nVZDALENOST=0.6\nSTRANA=L\n[CLANEK]\nVELIKOST=10\n[END]\n[END]\n"
                      "[RETEZ]\nSILA=0.3\nBARVA=5\nVZDALENOST=0.6\nSTRANA=P\n[CLANEK]\nVELIKOST=10\n[END]\n[END]\n[END]\n"
                      "[LINIOVAZNACKA]\nKOD=1003\nNAZEV=Potok\n"
                      "[RETEZ]\nSILA=0.4\nBARVA=4\n[CLANEK]\nVELIKOST=3\nVZDALENOST=0.8\n[END]\n[END]\n[END]\n";

// Fonty.txt: font 1 is the sample's symbol font, sized in millimetres.
const char kFonty[] = "1 VZOR.CHR M 3 0.2\n";

// The symbol font: a stroke font file (a 128-byte header with the symbol
// fonts' "PK" mark, then the data block) with two glyphs drawn around the
// symbol's point: 65 a triangle with its centre dot (a survey point), 66 a
// tree (a crown of eight strokes on a trunk).
QByteArray symbolFont()
{
    std::vector<StrokeFontStroke> tree{{0, -6, false}, {0, -1, true}};
    for (int k = 0; k <= 8; ++k) {
        const double a = k * 3.14159265358979 / 4;
        tree.push_back({int(std::lround(std::cos(a) * 4)), int(std::lround(2 + std::sin(a) * 4)), k > 0});
    }
    const std::map<int, StrokeFontGlyph> glyphs{
        {65, {{{-5, -4, false}, {5, -4, true}, {0, 6, true}, {-5, -4, true}, {0, 0, false}, {0, 1, true}}, 0}},
        {66, {tree, 0}},
    };
    return MakeStrokeFontFile(65, 66, 10, glyphs);
}

// Hands one layer to a renderer the way the drawing loop does: the layer
// first, then each of its objects when the renderer lets the walk inside.
void drawLayer(TInterpret &renderer, TEntity *layer)
{
    if (!layer)
        return;
    renderer.SetInput(layer);
    renderer.DoIt();
    if (!renderer.CanUniGoInside(layer))
        return;
    for (TElement *e : layer->Children()) {
        renderer.SetInput(e);
        renderer.DoIt();
    }
}

// Stand designations small and black, compartment numbers larger and red
// (heights in metres at the reference scale).
constexpr double kStandLabelHeight = 0.0022;
constexpr quint32 kStandLabelColour = 0x000000;
constexpr double kNumberLabelHeight = 0.0035;
constexpr quint32 kNumberLabelColour = 0x0000B0;
constexpr double kParcelLabelHeight = 0.0025;
constexpr quint32 kParcelLabelColour = 0x30508A;

// The texts of a layer's objects: their names at their label points.
void setUpLabels(TGeneralTextInterpret &labels, double height, quint32 rgb)
{
    labels.SetNoRect(true);
    labels.SetPropText(QStringLiteral("Name"));
    labels.SetPropX(QStringLiteral("AbsRefX"));
    labels.SetPropY(QStringLiteral("AbsRefY"));
    labels.SetValHeight(height);
    labels.SetValFont(QStringLiteral("DejaVu Sans"));
    labels.SetColor(int(rgb));
}

void drawLabels(TEntity *layer, TDevice *device, double height, quint32 rgb)
{
    if (!layer)
        return;
    TGeneralTextInterpret labels;
    labels.SetDevice(device);
    setUpLabels(labels, height, rgb);
    labels.Reset(device);
    for (TElement *e : layer->Children()) {
        labels.SetInput(e);
        labels.Process(e);
    }
    labels.Close();
}

bool writeBytes(const QString &path, const QByteArray &bytes, QString *reason)
{
    return WriteFileSafely(path, bytes, reason);
}

} // namespace

QString SampleStandArea::designation() const
{
    return QString::number(compartment) + subCompartment + QString::number(stand);
}

bool SampleStandArea::hasSecondGroup() const
{
    return cover == Cover::Forest && ageClass >= 4 && variation > 0.6;
}

double SampleStandArea::drawnArea(int group) const
{
    // The pieces' rings as addStandAreas draws them, by the shoelace.
    const std::array<TDoubleCoord, 8> cell = cellRing(column, row);
    double squareMetres = 0;
    for (const CellPiece &piece : cellPieces(column, row)) {
        if (piece.group != group)
            continue;
        double twice = 0;
        for (std::size_t k = 0; k < piece.points.size(); ++k) {
            const TDoubleCoord &p = cell[std::size_t(piece.points[k])];
            const TDoubleCoord &q = cell[std::size_t(piece.points[(k + 1) % piece.points.size()])];
            twice += p.X * q.Y - q.X * p.Y;
        }
        squareMetres += std::abs(twice) / 2;
    }
    return squareMetres / 10000.0;
}

SampleStandArea SampleStandAt(int i, int j)
{
    SampleStandArea cell;
    cell.column = i;
    cell.row = j;
    cell.compartment = (j / 3) * 4 + i / 3 + 1;
    cell.subCompartment = QChar(u'A' + (2 - j % 3));
    cell.stand = i % 3 + 1;
    // The age class by a smooth pattern over the unit; a few clearings,
    // plantations and non-forest patches.
    cell.ageClass = int(std::floor((std::sin(i * 0.9) + std::cos(j * 1.1) + 2.0) / 4.0 * 5.999));
    const double pick = jitter(i, j, 7);
    if (pick < 0.08)
        cell.cover = SampleStandArea::Cover::Clearing;
    else if (pick < 0.16)
        cell.cover = SampleStandArea::Cover::Plantation;
    else if (pick > 0.96)
        cell.cover = SampleStandArea::Cover::NonForest;
    cell.variation = jitter(i, j, 8);
    return cell;
}

std::vector<SampleStandArea> SampleStandAreas()
{
    std::vector<SampleStandArea> all;
    for (int j = kCellsY - 1; j >= 0; --j)
        for (int i = 0; i < kCellsX; ++i)
            all.push_back(SampleStandAt(i, j));
    std::stable_sort(all.begin(), all.end(), [](const SampleStandArea &a, const SampleStandArea &b) {
        return std::tie(a.compartment, a.subCompartment, a.stand) < std::tie(b.compartment, b.subCompartment, b.stand);
    });
    return all;
}

QString DataFileName(const QString &folder)
{
    return QDir(folder).filePath(QString::fromLatin1(kProjectName) + QStringLiteral(".zuk"));
}

QMap<QString, QString> SampleLayerRoles()
{
    QMap<QString, QString> roles;
    for (const auto &[role, layer] : {std::pair{"LinieSkupin", "SkupinyLinie"}, std::pair{"PlochySkupin", "SkupinyPlochy"},
                                      std::pair{"CastiParcelLinie", "ParcelyCastiLinie"},
                                      std::pair{"CastiParcel", "ParcelyCasti"}, std::pair{"Poznamky", "Poznamky"},
                                      std::pair{"Rastry", "Rastry"}, std::pair{"Body", "Body"}, std::pair{"Popisy", "Popisy"},
                                      std::pair{"Linie", "Linie"}, std::pair{"Tezby", "Tezby"},
                                      std::pair{"Konstrukce", "Konstrukce"}, std::pair{"Slucky", "SLU"},
                                      std::pair{"Anotace", "Anotace"},
                                      std::pair{"ModelParcel", "ModelParcel"}})
        roles.insert(QString::fromLatin1(role), QStringLiteral("ObjectModel.DATA.") + QString::fromLatin1(layer));
    return roles;
}

TOwnerEntity *BuildSampleData()
{
    auto *data = new TOwnerEntity;
    data->SetName(QStringLiteral("DATA"));

    auto *stands = new TAreaCollection;
    stands->SetName(QStringLiteral("Porosty"));
    for (int j = kCellsY - 1; j >= 0; --j)
        for (int i = 0; i < kCellsX; ++i)
            addStandAreas(stands, i, j);
    data->AddElement(stands);

    auto *lines = new TPolyLineCollection;
    lines->SetName(QStringLiteral("Linie"));
    // Compartment lines: the unit's border and the grid lines between
    // compartments, each a line object from one compartment corner to the
    // next.
    for (int j = 0; j <= kCellsY; j += 3)
        for (int i = 0; i < kCellsX; i += 3)
            lines->AddElement(lineObject(gridPath(i, j, 1, 0, 3), kCompartmentLine, cLine));
    for (int i = 0; i <= kCellsX; i += 3)
        for (int j = 0; j < kCellsY; j += 3)
            lines->AddElement(lineObject(gridPath(i, j, 0, 1, 3), kCompartmentLine, cLine));
    lines->AddElement(lineObject(curve(true), kRoadLine, cRoad));
    lines->AddElement(lineObject(curve(false), kStreamLine, cWater));
    data->AddElement(lines);

    auto *points = new TPointCollection;
    points->SetName(QStringLiteral("Body"));
    // Survey points at the compartment corners inside the unit, a few
    // remarkable trees inside stands.
    for (int j = 3; j < kCellsY; j += 3)
        for (int i = 3; i < kCellsX; i += 3)
            points->AddElement(pointObject(node(i, j), kSurveyPoint, cRed));
    for (int k = 0; k < 9; ++k) {
        const int i = int(jitter(k, 0, 11) * kCellsX), j = int(jitter(k, 1, 12) * kCellsY);
        const TDoubleCoord a = node(i, j), b = node(i + 1, j + 1);
        points->AddElement(pointObject({a.X * 0.7 + b.X * 0.3, a.Y * 0.3 + b.Y * 0.7}, kTree, cBlack));
    }
    data->AddElement(points);

    auto *texts = new TPointCollection;
    texts->SetName(QStringLiteral("Popisy"));
    // The compartment numbers near each compartment's middle, above its
    // central stand's label.
    for (int cj = 0; cj < kCellsY / 3; ++cj)
        for (int ci = 0; ci < kCellsX / 3; ++ci) {
            const TDoubleCoord a = node(ci * 3 + 1, cj * 3 + 1), b = node(ci * 3 + 2, cj * 3 + 2);
            const TDoubleCoord at{(a.X + b.X) / 2, (a.Y + b.Y) / 2 + 36};
            texts->AddElement(pointObject(at, 0, cRed, QString::number(cj * 4 + ci + 1)));
        }
    data->AddElement(texts);
    return data;
}

TPolyLineCollection *BuildSampleStandBorders()
{
    // A grid edge whose middle point a piece's cut ends at is two lines, so
    // that every border line ends where other lines meet it.
    auto hasGap = [](int i, int j) { return i >= 0 && j >= 0 && i < kCellsX && j < kCellsY && SampleStandAt(i, j).hasSecondGroup(); };
    auto cut = [](int i, int j) { return j >= 0 && j < kCellsY && cutByParcelBorder(i, j); };
    auto *borders = new TPolyLineCollection;
    borders->SetName(QStringLiteral("Hranice"));
    auto addEdge = [borders](const std::vector<TDoubleCoord> &edge, bool split) {
        if (split) {
            borders->AddAndUpdateRect(lineObject({edge[0], edge[1]}, 0, cLine));
            borders->AddAndUpdateRect(lineObject({edge[1], edge[2]}, 0, cLine));
        } else {
            borders->AddAndUpdateRect(lineObject(edge, 0, cLine));
        }
    };
    for (int j = 0; j <= kCellsY; ++j)
        for (int i = 0; i < kCellsX; ++i)
            addEdge(gridPath(i, j, 1, 0, 1), hasGap(i, j) || cut(i, j) || cut(i, j - 1));
    for (int i = 0; i <= kCellsX; ++i)
        for (int j = 0; j < kCellsY; ++j)
            addEdge(gridPath(i, j, 0, 1, 1), hasGap(i, j));
    // The cuts inside the cells.
    for (int j = 0; j < kCellsY; ++j)
        for (int i = 0; i < kCellsX; ++i) {
            const std::array<TDoubleCoord, 8> cell = cellRing(i, j);
            if (hasGap(i, j))
                borders->AddAndUpdateRect(lineObject({cell[7], cell[1]}, 0, cLine));
            if (cut(i, j))
                borders->AddAndUpdateRect(lineObject({cell[1], cell[5]}, 0, cLine));
        }
    return borders;
}

namespace {

// Appends a path, leaving out its first point when the ring ends there.
void appendPath(std::vector<TDoubleCoord> &to, const std::vector<TDoubleCoord> &path, bool reversed = false)
{
    std::vector<TDoubleCoord> points = path;
    if (reversed)
        std::reverse(points.begin(), points.end());
    for (const TDoubleCoord &p : points)
        if (to.empty() || to.back().X != p.X || to.back().Y != p.Y)
            to.push_back(p);
}

// The parcel groups' borders: the common one from the middle of the south
// edge of the cut stands north to the unit's north border, the west
// group's outer border and the east group's (which leaves compartment 12
// out).
std::vector<TDoubleCoord> commonParcelBorder()
{
    std::vector<TDoubleCoord> line;
    for (int j = 0; j <= 3; ++j)
        appendPath(line, {gridPath(5, j, 1, 0, 1)[1]});
    appendPath(line, {gridPath(5, 3, 1, 0, 1)[2]});
    appendPath(line, gridPath(6, 3, 0, 1, kCellsY - 3));
    return line;
}
std::vector<TDoubleCoord> westParcelBorder()
{
    std::vector<TDoubleCoord> line;
    appendPath(line, gridPath(0, kCellsY, 1, 0, 6), true);
    appendPath(line, gridPath(0, 0, 0, 1, kCellsY), true);
    appendPath(line, gridPath(0, 0, 1, 0, 5));
    appendPath(line, {gridPath(5, 0, 1, 0, 1)[1]});
    return line;
}
std::vector<TDoubleCoord> eastParcelBorder()
{
    std::vector<TDoubleCoord> line;
    appendPath(line, {gridPath(5, 0, 1, 0, 1)[1], gridPath(5, 0, 1, 0, 1)[2]});
    appendPath(line, gridPath(6, 0, 1, 0, 6));
    appendPath(line, gridPath(kCellsX, 0, 0, 1, 6));
    appendPath(line, gridPath(9, 6, 1, 0, 3), true);
    appendPath(line, gridPath(9, 6, 0, 1, 3));
    appendPath(line, gridPath(6, kCellsY, 1, 0, 3), true);
    return line;
}

TTopolAreaElement *parcelGroupArea(const std::vector<TDoubleCoord> &ring, int number)
{
    auto *area = new TTopolAreaElement;
    area->SetGeometry(closedArea(ring));
    area->SetName(QString::number(number));
    area->SetBarva(qint16(cLine));
    area->SetZnacka(1);
    area->SetCislo(number);
    auto *values = new TDynamicProperties;
    values->SetPropertyIntByName(QStringLiteral("KU_KOD"), kSampleKatastr);
    values->SetPropertyIntByName(QStringLiteral("SKP"), number);
    area->SetProperties(values);
    // A label point well inside: a stand's middle in the group.
    const std::array<TDoubleCoord, 8> cell = cellRing(number == 1 ? 1 : 10, 1);
    area->SetAbsRefX((cell[0].X + cell[4].X) / 2);
    area->SetAbsRefY((cell[0].Y + cell[4].Y) / 2);
    return area;
}

QStringList sortedGroups(const std::function<bool(int, int, int)> &take)
{
    QStringList out;
    for (int j = 0; j < kCellsY; ++j)
        for (int i = 0; i < kCellsX; ++i)
            for (const CellPiece &piece : cellPieces(i, j)) {
                const QString name = SampleStandAt(i, j).designation() + QLatin1Char('/') + QString::number(piece.group);
                if (take(i, j, piece.group) && !out.contains(name))
                    out << name;
            }
    out.sort();
    return out;
}

} // namespace

TAreaCollection *BuildSampleParcelGroups()
{
    auto *groups = new TAreaCollection;
    groups->SetName(QStringLiteral("SkupinyParcel"));
    std::vector<TDoubleCoord> west = commonParcelBorder();
    appendPath(west, westParcelBorder());
    west.pop_back(); // closed by closedArea
    std::vector<TDoubleCoord> east = eastParcelBorder();
    appendPath(east, commonParcelBorder(), true);
    east.pop_back();
    groups->AddAndUpdateRect(parcelGroupArea(west, 1));
    groups->AddAndUpdateRect(parcelGroupArea(east, 2));
    return groups;
}

TPolyLineCollection *BuildSampleParcelGroupBorders()
{
    auto *borders = new TPolyLineCollection;
    borders->SetName(QStringLiteral("HraniceSkupinParcel"));
    for (const auto &line : {commonParcelBorder(), westParcelBorder(), eastParcelBorder()})
        borders->AddAndUpdateRect(lineObject(line, 0, cLine));
    return borders;
}

namespace {

// The parcel parts south of the forest: six columns by two rows of 100 m
// squares, the three western columns in the cadastral area
// kSampleKatastr, the three eastern in kSampleKatastr2.
struct SampleParcelPart {
    const char *parcela; // the parcel number in one text ("*" a building parcel)
    int skp;
    const char *vlastnik;
    const char *olh;
    const char *olhTitle;
    const char *vymera;
};
constexpr SampleParcelPart kSampleParcelParts[2][6] = {
    {{"101/1", 1, "105", "L1", "Ing.", "1"},
     {"101/2", 1, "105", "", "", "0.8"},
     {"*57", 2, "207", "L2", "", "0.12"},
     {"201", 1, "301", "L3", "Bc.", "1"},
     {"202/5", 1, "", "L3", "", "0.95"},
     {"*12", 1, "301", "", "", "0.1"}},
    {{"102", 2, "0", "", "", "2"},
     {"102", 2, "207", "L1", "", "2"},
     {"103/1", 1, "", "L1", "", "1.05"},
     {"203", 3, "302", "", "", "0.6"},
     {"203", 4, "302", "", "", "0.4"},
     {"204", 3, "", "L3", "", "1"}},
};

TDoubleCoord sampleParcelCorner(int column, int row)
{
    const TDoubleCoord origin = cellRing(0, 0)[0];
    return {origin.X + 100.0 * column, origin.Y - 300.0 + 100.0 * row};
}

} // namespace

TAreaCollection *BuildSampleParcels()
{
    auto *parts = new TAreaCollection;
    parts->SetName(QStringLiteral("ParcelyMapy"));
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 6; ++column) {
            const SampleParcelPart &p = kSampleParcelParts[row][column];
            const TDoubleCoord a = sampleParcelCorner(column, row), c = sampleParcelCorner(column + 1, row + 1);
            auto *area = new TTopolAreaElement;
            area->SetGeometry(closedArea({a, {c.X, a.Y}, c, {a.X, c.Y}}));
            area->SetName(QString::fromUtf8(p.parcela));
            area->SetBarva(qint16(cLine));
            area->SetZnacka(1);
            area->SetCislo(row * 6 + column + 1);
            auto *values = new TDynamicProperties;
            values->SetPropertyIntByName(QStringLiteral("KU_KOD"), column < 3 ? kSampleKatastr : kSampleKatastr2);
            values->SetPropertyIntByName(QStringLiteral("SKP"), p.skp);
            values->SetPropertyStringByName(QStringLiteral("PARCELA"), QString::fromUtf8(p.parcela));
            values->SetPropertyStringByName(QStringLiteral("VLASTNIK"), QString::fromUtf8(p.vlastnik));
            values->SetPropertyStringByName(QStringLiteral("OLH_ID"), QString::fromUtf8(p.olh));
            values->SetPropertyStringByName(QStringLiteral("OLH_PR_TIT"), QString::fromUtf8(p.olhTitle));
            values->SetPropertyStringByName(QStringLiteral("VYMERA"), QString::fromUtf8(p.vymera));
            area->SetProperties(values);
            area->SetAbsRefX((a.X + c.X) / 2);
            area->SetAbsRefY((a.Y + c.Y) / 2);
            parts->AddAndUpdateRect(area);
        }
    return parts;
}

TPolyLineCollection *BuildSampleParcelBorders()
{
    auto *borders = new TPolyLineCollection;
    borders->SetName(QStringLiteral("HraniceParcel"));
    for (int row = 0; row <= 2; ++row)
        for (int column = 0; column < 6; ++column)
            borders->AddAndUpdateRect(
                lineObject({sampleParcelCorner(column, row), sampleParcelCorner(column + 1, row)}, 0, cLine));
    for (int column = 0; column <= 6; ++column)
        for (int row = 0; row < 2; ++row)
            borders->AddAndUpdateRect(
                lineObject({sampleParcelCorner(column, row), sampleParcelCorner(column, row + 1)}, 0, cLine));
    return borders;
}

QStringList SampleGroupsOnTwoParcelGroups()
{
    return sortedGroups([](int i, int j, int group) { return cutByParcelBorder(i, j) && group == 1; });
}

QStringList SampleGroupsWithoutParcelGroup()
{
    return sortedGroups([](int i, int j, int) { return SampleStandAt(i, j).compartment == 12; });
}

namespace {

// The sample's kinds: every kind, colour and symbol its lines, points and
// areas carry.
QList<TopolDruhRecord> sampleKinds()
{
    const QString lines = QStringLiteral("L"), points = QStringLiteral("B"), areas = QStringLiteral("P");
    return {
        {QStringLiteral("Hranice porostu"), 0, cLine, 0, lines, QStringLiteral("hranice"), 0},
        {QStringLiteral("Hranice oddělení"), 10, cLine, kCompartmentLine, lines, QStringLiteral("hranice"), 0},
        {QStringLiteral("Cesta"), 11, cRoad, kRoadLine, lines, QStringLiteral("komunikace"), 0},
        {QStringLiteral("Potok"), 12, cWater, kStreamLine, lines, QStringLiteral("voda"), 0},
        {QStringLiteral("Měřický bod"), 20, cRed, kSurveyPoint, points, QStringLiteral("body"), 0},
        {QStringLiteral("Památný strom"), 21, cBlack, kTree, points, QStringLiteral("body"), 0},
        {QStringLiteral("Porost"), kStandAreaKind, cAgeFirst, 0, areas, QStringLiteral("plochy"), 0},
        {QStringLiteral("Skupina parcel"), kParcelGroupAreaKind, cLine, 1, areas, QStringLiteral("plochy"), 0},
        {QStringLiteral("Bezlesí"), kNonForestAreaKind, cNonForest, 0, areas, QStringLiteral("plochy"), 0},
    };
}

} // namespace

bool WriteSampleSymbology(const QString &folder, QString *reason)
{
    try {
        WriteTopolDruhyTable(QDir(folder).filePath(QStringLiteral("znacky.dbf")), sampleKinds());
    } catch (const std::exception &e) {
        if (reason)
            *reason = QString::fromUtf8(e.what());
        return false;
    }
    QDir dir(folder);
    return WriteTextLines(dir.filePath(QStringLiteral("PALETA.TXT")), paletteLines(), TextEncoding::Windows1250,
                          QStringLiteral("\r\n"), reason) &&
           writeBytes(dir.filePath(QStringLiteral("Srafy.txt")), QString::fromUtf8(kSrafy).toUtf8(), reason) &&
           writeBytes(dir.filePath(QStringLiteral("linzn.txt")), QByteArray(kLinzn), reason) &&
           writeBytes(dir.filePath(QStringLiteral("Fonty.txt")), QByteArray(kFonty), reason) &&
           writeBytes(dir.filePath(QStringLiteral("VZOR.CHR")), symbolFont(), reason);
}

bool WriteSampleProject(const QString &folder, QString *reason)
{
    if (!QDir().mkpath(folder)) {
        if (reason)
            *reason = QStringLiteral("Složku %1 nelze vytvořit").arg(folder);
        return false;
    }
    if (!WriteSampleSymbology(folder, reason))
        return false;
    std::unique_ptr<TOwnerEntity> data(BuildSampleData());
    try {
        SaveModelFile(data.get(), DataFileName(folder), QStringLiteral("Vzorový projekt VOREM"));
    } catch (const std::exception &e) {
        if (reason)
            *reason = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

void DrawSampleData(TElement *data, TDevice *device)
{
    auto *layers = dynamic_cast<TEntity *>(data);
    if (!layers || !device)
        return;
    auto layer = [layers](const char *name) {
        return dynamic_cast<TEntity *>(layers->FindElementName(QString::fromLatin1(name)));
    };
    TEntity *stands = layer("Porosty");
    TEntity *lines = layer("Linie");
    TEntity *points = layer("Body");
    {
        TInterpretTopPloch areas;
        areas.Reset(device);
        areas.SetNoRect(true);
        drawLayer(areas, stands);
        areas.Close();
    }
    {
        TInterpretTopLinii signatures;
        signatures.Reset(device);
        signatures.SetNoRect(true);
        // The stand borders: the stand-group lines that border the stand
        // areas once the map models are in the data (the areas are then
        // filled without an outline of their own).
        if (TEntity *borders = layer("SkupinyLinie"))
            for (TElement *e : borders->Children()) {
                signatures.SetInput(e);
                signatures.DoIt();
            }
        drawLayer(signatures, lines);
        signatures.Close();
    }
    {
        TInterpretTopBodu symbols;
        symbols.Reset(device);
        symbols.SetNoRect(true);
        drawLayer(symbols, points);
        symbols.Close();
    }
    drawLabels(stands, device, kStandLabelHeight, kStandLabelColour);
    drawLabels(layer("Popisy"), device, kNumberLabelHeight, kNumberLabelColour);
}

namespace {

// Point objects with a symbol are survey points and trees; those without
// one carry a text (the compartment numbers).
bool hasSymbol(TElement *element)
{
    auto *point = dynamic_cast<TTopolPointElement *>(element);
    return point && point->Znacka() != 0;
}

class SymbolRenderer : public TInterpretTopBodu {
public:
    void Process(TElement *element) override
    {
        if (hasSymbol(element))
            TInterpretTopBodu::Process(element);
    }
};

class NumberRenderer : public TGeneralTextInterpret {
public:
    void Process(TElement *element) override
    {
        if (!hasSymbol(element))
            TGeneralTextInterpret::Process(element);
    }
};

} // namespace

TInterpretScript *BuildSampleInterpretScript()
{
    auto *script = new TInterpretScript;
    script->SetName(QStringLiteral("Vzor"));
    script->SetPassesCount(5);
    auto bind = [script](int pass, const ClassInfo &c, TInterpret *renderer) {
        script->SetPass(pass);
        renderer->SetNoRect(true);
        script->CreateAndAddClass(&c, renderer);
    };
    bind(0, TTopolAreaElement::staticClass(), new TInterpretTopPloch);
    // Rasters of a raster layer (a scanned sheet placed on the map) lie
    // over the stands' fills and under their borders, so that the lines of
    // the scan can be compared with the compartment lines. The raster
    // renderer draws only the visible part of a raster.
    auto *rasters = new TRasterInterpret;
    script->SetPass(1);
    script->CreateAndAddClass(&TRaster::staticClass(), rasters);
    bind(2, TTopolLineElement::staticClass(), new TInterpretTopLinii);
    bind(3, TTopolPointElement::staticClass(), new SymbolRenderer);
    // The last pass writes the stands' designations and the compartment
    // numbers.
    auto *standLabels = new TGeneralTextInterpret;
    setUpLabels(*standLabels, kStandLabelHeight, kStandLabelColour);
    standLabels->SetProcessClassName(TTopolAreaElement::staticClass().name);
    bind(4, TTopolAreaElement::staticClass(), standLabels);
    auto *numberLabels = new NumberRenderer;
    setUpLabels(*numberLabels, kNumberLabelHeight, kNumberLabelColour);
    numberLabels->SetProcessClassName(TTopolPointElement::staticClass().name);
    bind(4, TTopolPointElement::staticClass(), numberLabels);
    // Parcel parts (of a cadastral import, or the sample's own) are drawn
    // as their numbers only: their borders are the parcel lines, and a fill
    // would hide the stands under them. A number is written as the
    // cadastre writes it, a building parcel "st. 45" (its name is "-45").
    if (const ClassInfo *parts = GetRegisteredClass(QStringLiteral("Tgis_ParcelaCast"))) {
        auto *parcelLabels = new TGeneralTextInterpret;
        setUpLabels(*parcelLabels, kParcelLabelHeight, kParcelLabelColour);
        parcelLabels->SetPropText(QStringLiteral("NameKN"));
        parcelLabels->SetProcessClassName(parts->name);
        bind(4, *parts, parcelLabels);
    }
    script->SetPass(0);
    return script;
}

void UseSampleSymbology(const QString &folder)
{
    LoadGlobalPalette(QDir(folder).filePath(QStringLiteral("PALETA.TXT")));
    SetServiceDirectory(folder);
}

namespace {

// The sample's palette and symbology while it is drawn; the program's
// palette and service directory come back afterwards.
class SampleSymbology {
public:
    explicit SampleSymbology(const QString &folder)
        : m_palette(GlobalPaletteEntries()), m_paletteFile(GlobalPaletteFileName()), m_service(ServiceDirectory())
    {
        UseSampleSymbology(folder);
    }
    ~SampleSymbology()
    {
        SetServiceDirectory(m_service);
        SetGlobalPaletteEntries(m_palette);
        SetGlobalPaletteFileName(m_paletteFile);
    }
    SampleSymbology(const SampleSymbology &) = delete;
    SampleSymbology &operator=(const SampleSymbology &) = delete;

private:
    std::vector<PaletteEntry> m_palette;
    QString m_paletteFile;
    QString m_service;
};

} // namespace

QImage RenderSampleMap(const QString &folder, int width, int height, QString *reason)
{
    return RenderSampleMapOver(folder, width, height, 1, {}, reason);
}

void SampleUnitBox(double &minX, double &minY, double &maxX, double &maxY)
{
    minX = kOriginX;
    minY = kOriginY;
    maxX = kOriginX + kCellsX * kCell;
    maxY = kOriginY + kCellsY * kCell;
}

QImage RenderSampleMapOver(const QString &folder, int width, int height, double zoom,
                           const std::function<void(TDevice *)> &underlay, QString *reason)
{
    SampleSymbology symbology(folder);
    std::unique_ptr<TElement> data(LoadModelFile(DataFileName(folder)));
    if (!data) {
        if (reason)
            *reason = QStringLiteral("Datový soubor %1 nelze načíst").arg(DataFileName(folder));
        return QImage();
    }
    TBitmapDevice device;
    device.Page()->SetColor(0xFFFFFF);
    device.SetBitmapWidth(width);
    device.SetBitmapHeight(height);
    // The unit with a margin of half a cell, at a reference scale of
    // 1 : 10 000 so texts and symbols keep their map sizes; a zoom keeps
    // the centre and shows a part of it.
    const double margin = kCell / 2;
    const double halfW = (kCellsX * kCell / 2 + margin) / std::max(zoom, 1e-6);
    const double halfH = (kCellsY * kCell / 2 + margin) / std::max(zoom, 1e-6);
    const double cx = kOriginX + kCellsX * kCell / 2, cy = kOriginY + kCellsY * kCell / 2;
    device.Projection()->ChangeProjectionByRect({cx - halfW, cy - halfH, cx + halfW, cy + halfH}, device.Page());
    device.Projection()->SetVirtualScale(kSampleVirtualScale);
    device.Clear();
    if (underlay)
        underlay(&device);
    DrawSampleData(data.get(), &device);
    device.Close();
    return device.Bitmap()->copy();
}

bool RenderSampleMapToPng(const QString &folder, const QString &pngFile, int width, int height, QString *reason)
{
    const QImage picture = RenderSampleMap(folder, width, height, reason);
    if (picture.isNull())
        return false;
    if (!picture.save(pngFile, "PNG")) {
        if (reason)
            *reason = QStringLiteral("Obrázek %1 nelze zapsat").arg(pngFile);
        return false;
    }
    return true;
}

void RegisterSampleClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterCoreClasses();
    InitGeometryModule();
    InitJoiningModule();
    InitExchangeModule();
    InitDisplayModule();
    RegisterDisplaySymbologyClasses();
    RegisterDisplayTopoLClasses();
    RegisterDisplayLinesClasses();
    RegisterSmallRendererClasses();
    InitTopolModule();
    InitExportModule();
    InitDisplayRastersModule();
}

QString SampleFolderBesideProgram()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kSampleFolderName));
}

} // namespace vorem::sample
