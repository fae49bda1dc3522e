// The area renderers of the forest and cadastral maps: colour and symbol
// codes of the objects, a collection's overrides, exact class matching,
// areas bounded by shared polylines, symbol codes missing from Srafy.txt
// (drawn plain and reported once), tiny areas, and the forest renderer's
// colours and hatches for a few stand codes.

#include "AreasTestSupport.h"

#include "platform/display/areas/AreaInterprets.h"
#include "platform/display/e_Page.h"

#include "gis/models/forest/e_ForestUnits.h"
#include "gis/models/parcels/e_ParcelModel.h"

#include "platform/core/world/t_OldMainTool.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"

#include <QFile>


using namespace pluvo;
using namespace pluvo::test;

namespace {

const QString kSrafy = QStringLiteral(
    "; Šrafy lesní mapy pro testy\n"
    "[PLOSNAZNACKA]\nKOD = 1001\nNAZEV = Paseka\nPODKLAD = -2\n"
    "[VRSTVASRAF]\nUHEL = 90\n[SRAFA]\nSIRKA = 0.5\nVZDALENOST = 2\nBARVA = 13\n[END]\n[END]\n[END]\n"
    "[PLOSNAZNACKA]\nKOD = 1002\nNAZEV = Holina\nPODKLAD = -1\n"
    "[VRSTVASRAF]\nUHEL = 135\n[SRAFA]\nSIRKA = 0.3\nVZDALENOST = 1.2\nBARVA = -1\n[END]\n[END]\n[END]\n"
    "[PLOSNAZNACKA]\nKOD = 1003\nNAZEV = Kultura\nPODKLAD = 14\n"
    "[VRSTVASRAF]\nUHEL = 0\n[SRAFA]\nSIRKA = 0.3\nVZDALENOST = 1.5\nBARVA = 2\nDELKAVZORU = 1\nD1 = 0.5\nD2 = 0.5\n[END]\n[END]\n"
    "[VRSTVASRAF]\nUHEL = 45\n[SRAFA]\nSIRKA = 0.3\nVZDALENOST = 2.5\nBARVA = 8\n[END]\n[END]\n[END]\n");

class AreaRenderers : public DisplayWorldTest {
protected:
    void SetUp() override
    {
        DisplayWorldTest::SetUp();
        folder = std::make_unique<ServiceFolder>(kSrafy);
        device = makeAreaDevice(200, 120, 4);
        layer = std::make_unique<TAreaCollection>();
    }
    void TearDown() override
    {
        // The layer with its objects is released while the world still stands; the base class
        // takes that down last.
        layer.reset();
        folder.reset();
        DisplayWorldTest::TearDown();
    }

    template <typename Object = Tgis_Porost>
    Object *object(TAreaElement *area, int barva, int znacka)
    {
        auto *o = new Object;
        o->SetGeometry(area);
        o->SetBarva(barva);
        o->SetZnacka(znacka);
        layer->AddElement(o);
        return o;
    }
    // The right and bottom corners lie at x + w and y + h. A fill without outline leaves that
    // column and row out and so covers exactly w * h pixels.
    TAreaElement *box(int x, int y, int w, int h) { return pixelArea(*device, {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}); }

    // The device is set by Reset before the input is given and drawn, and the picture is taken
    // only after Close. Nothing here clears the device: a test that draws twice paints over the
    // first picture unless it calls Clear itself.
    QImage draw(TGeometryAreaElementInterpret &renderer)
    {
        renderer.Reset(device.get());
        renderer.SetInput(layer.get());
        renderer.DoIt();
        renderer.Close();
        return pictureOf(*device);
    }

    QStringList protocol()
    {
        pump();
        return dynamic_cast<TOldMainTool *>(world->MainTool())->Protocol();
    }

    std::unique_ptr<ServiceFolder> folder;
    std::unique_ptr<TBitmapDevice> device;
    std::unique_ptr<TAreaCollection> layer;
};

// The whole pixel value is compared, opaque alpha included, so a blended shade counts as neither
// of the colours it lies between. Tests use this to show that an area holds two pure colours and
// nothing else.
int countColour(const QImage &p, QRect r, QRgb c)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += p.pixel(x, y) == c;
    return n;
}

} // namespace

TEST_F(AreaRenderers, StandCodesChooseFillOutlineHatchOrNothing)
{
    const QRgb red = qRgb(255, 0, 0), black = qRgb(0, 0, 0), white = qRgb(255, 255, 255), cyan = qRgb(0, 255, 255);
    const struct {
        const char *what;
        int barva, znacka;
        QRgb inside; // the middle of the area
        bool outline;
        int protocolLines;
    } cases[] = {
        {"Znacka 0: not drawn", 11, 0, white, false, 0},
        {"Znacka -3: not drawn", 11, -3, white, false, 0},
        {"Znacka 5, Barva 11: red with a black outline", 11, 5, red, true, 0},
        {"Znacka 999: still plain", 10, 999, cyan, true, 0},
        {"a code Srafy.txt lacks: plain, one protocol line", 11, 4242, red, true, 1},
    };
    // The protocol is not emptied between cases, so a case that reports something has to stay
    // last; a following case expecting 0 lines would count its line too.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        layer->FreeAll();
        device->Clear();
        object(box(20, 20, 60, 40), c.barva, c.znacka);
        object(box(120, 20, 60, 40), c.barva, c.znacka); // the same code twice
        Tgis_PorostInterpret renderer;
        const QImage p = draw(renderer);
        EXPECT_EQ(p.pixel(50, 40), c.inside);
        // Column 20 is the left edge of the first box: black when outlined, still white when the
        // area is not drawn.
        EXPECT_EQ(p.pixel(20, 40) == black, c.outline);
        EXPECT_EQ(p.pixel(150, 40), c.inside);
        // Both boxes carry the same code, so the one line expected for 4242 also shows that the
        // second box adds no report.
        EXPECT_EQ(protocol().size(), c.protocolLines);
    }
    EXPECT_EQ(protocol().value(0), QStringLiteral("Plošná značka 4242 není v souboru %1, plocha je vyplněna barvou")
                                       .arg(folder->srafy()));
}

TEST_F(AreaRenderers, WithoutSrafyTxtHatchedAreasAreDrawnPlainAndReportedOnce)
{
    // The file goes after SetUp wrote it but before a renderer is made, so the symbols are missing
    // from the first lookup on.
    QFile::remove(folder->srafy());
    object(box(20, 20, 60, 40), 11, 1001);
    object(box(120, 20, 60, 40), 9, 1001);
    Tgis_PorostInterpret renderer;
    const QImage p = draw(renderer);
    EXPECT_EQ(p.pixel(50, 40), qRgb(255, 0, 0));
    EXPECT_EQ(p.pixel(150, 40), qRgb(0, 255, 0));
    EXPECT_EQ(p.pixel(120, 40), qRgb(0, 0, 0)) << "outlined";
    // The same renderer goes through Reset and Close a second time, and the two passes with two
    // hatched areas each must still leave a single protocol line.
    draw(renderer);
    EXPECT_EQ(protocol().size(), 1);
}

TEST_F(AreaRenderers, HatchCodesAreFilledWithTheSymbolAndTheAreasColour)
{
    object(box(20, 20, 60, 40), 11, 1001); // background in the area's colour, black lines
    object(box(120, 20, 60, 40), 8, 1002); // lines in the area's colour, no background
    Tgis_PorostInterpret renderer;
    const QImage p = draw(renderer);
    // The rectangles lie two pixels inside the boxes, clear of the edges. In the first, columns 22
    // to 77 hold the line columns 29, 30, 39, 40 and so on up to 70: 10 * 36 = 360 black pixels
    // against a bound of 201, and 46 * 36 = 1656 red ones against 1008.
    const QRect first(22, 22, 56, 36), second(122, 22, 56, 36);
    EXPECT_GT(countColour(p, first, qRgb(255, 0, 0)), 56 * 36 / 2);
    EXPECT_GT(countColour(p, first, qRgb(0, 0, 0)), 56 * 36 / 10);
    // The two counts must add up to all 2016 pixels, which leaves no room for a blended or foreign
    // colour.
    EXPECT_EQ(countColour(p, first, qRgb(255, 0, 0)) + countColour(p, first, qRgb(0, 0, 0)), 56 * 36);
    EXPECT_GT(countColour(p, second, qRgb(0, 0, 255)), 56 * 36 / 10);
    EXPECT_EQ(countColour(p, second, qRgb(0, 0, 255)) + countColour(p, second, qRgb(255, 255, 255)), 56 * 36);
    // The vertical lines fall on columns 19, 20, 29, 30 ...: between them
    // the edge shows whether an outline was drawn.
    EXPECT_EQ(p.pixel(25, 20), qRgb(255, 0, 0)) << "no outline around a hatched area";
    // Column 20 is black here because a hatch line runs along it, not because of an outline;
    // column 25 above is the one that tells the two apart.
    EXPECT_EQ(p.pixel(20, 45), qRgb(0, 0, 0));
    EXPECT_TRUE(protocol().isEmpty());
}

TEST_F(AreaRenderers, ACollectionForcingItsColourDrawsWithoutOutlineOrHatch)
{
    object(box(20, 20, 60, 40), 11, 1001);
    object(box(120, 20, 60, 40), 11, 5);
    // The forced colour overrides both the objects' own colour 11 and their symbol codes, so the
    // hatched 1001 and the outlined 5 must come out alike. Pure green has the same value whether
    // red or blue is the lowest byte.
    layer->SetUseColor(true);
    layer->SetColor(0x00FF00);
    Tgis_PorostInterpret renderer;
    const QImage p = draw(renderer);
    // Filled without outline: the right and bottom edges stay out.
    EXPECT_EQ(countColour(p, {20, 20, 61, 41}, qRgb(0, 255, 0)), 60 * 40);
    // The rectangle is 61 by 41 so that it takes in the right and bottom edges: green spilling
    // onto them would raise the count above 2400.
    EXPECT_EQ(countColour(p, {120, 20, 61, 41}, qRgb(0, 255, 0)), 60 * 40);
    EXPECT_EQ(countColour(p, {0, 0, 200, 120}, qRgb(0, 0, 0)), 0);

    // A forced symbol replaces the objects' codes.
    layer->SetUseColor(false);
    // Symbol 0 means not drawn, so the picture stays empty although the objects still carry 1001
    // and 5.
    layer->SetUseSymbol(true);
    layer->SetSymbol(0);
    device->Clear();
    Tgis_PorostInterpret again;
    EXPECT_EQ(inkIn(draw(again), {0, 0, 200, 120}), 0);
}

TEST_F(AreaRenderers, ARendererDrawsExactlyItsOwnClass)
{
    // One object of each class, all with the plain code 5, so only the class decides which of them
    // a renderer draws.
    object(box(20, 20, 60, 40), 11, 5);
    object<Tgis_ForestUnit>(box(120, 20, 60, 40), 9, 5);
    object<Tgis_Parcela>(box(20, 70, 60, 40), 12, 5);
    {
        Tgis_ForestUnitInterpret renderer;
        const QImage p = draw(renderer);
        EXPECT_TRUE(isWhite(p, 50, 40)) << "a stand is no forest unit to this renderer";
        EXPECT_EQ(p.pixel(150, 40), qRgb(0, 255, 0));
        EXPECT_TRUE(isWhite(p, 50, 90));
    }
    device->Clear();
    {
        Tgis_ParcelaInterpret renderer;
        const QImage p = draw(renderer);
        EXPECT_TRUE(isWhite(p, 50, 40));
        EXPECT_EQ(p.pixel(50, 90), qRgb(255, 0, 255));
    }
    // The collection is accepted as well as the stand itself, since a renderer gets the whole
    // layer as input. QGoInside is the opposite for the two objects: the walk stops at an object
    // of the renderer's own class and looks inside one of another class.
    Tgis_PorostInterpret stands;
    EXPECT_TRUE(stands.IsItsClass(layer->Get(0)));
    EXPECT_FALSE(stands.IsItsClass(layer->Get(1)));
    EXPECT_TRUE(stands.IsItsClass(layer.get()));
    EXPECT_FALSE(stands.QGoInside(layer->Get(0)));
    EXPECT_TRUE(stands.QGoInside(layer->Get(1)));
}

TEST_F(AreaRenderers, AnAreaBoundedBySharedLinesIsFilledWithoutOutline)
{
    TPageProjection *pr = device->Projection();
    const auto at = [&](int x, int y) { return TDoubleCoord{pr->GetModelX(x), pr->GetModelY(y)}; };
    // The top line ends at (80, 60) where the bottom one starts, and the bottom line ends at (20,
    // 20) where the top one began, so the two taken in this order close the ring.
    auto *top = makeLine({at(20, 20), at(80, 20), at(80, 60)});
    auto *bottom = makeLine({at(80, 60), at(20, 60), at(20, 20)});
    std::unique_ptr<TEntity> lines(new TRectEntity);
    lines->AddElement(top);
    lines->AddElement(bottom);
    TPolyLineAreaElement *border = makeBorder({{top, true}, {bottom, true}});
    border->RecalculateRect();
    object(border, 11, 5);
    // A single line that returns to its first point bounds the second area alone.
    auto *hatchedLines = makeLine({at(120, 20), at(180, 20), at(180, 60), at(120, 60), at(120, 20)});
    lines->AddElement(hatchedLines);
    TPolyLineAreaElement *hatched = makeBorder({{hatchedLines, true}});
    hatched->RecalculateRect();
    object(hatched, 11, 1001);
    Tgis_PorostInterpret renderer;
    const QImage p = draw(renderer);
    EXPECT_EQ(p.pixel(50, 40), qRgb(255, 0, 0));
    // On a plain area with code 5 this left edge pixel would be black.
    EXPECT_NE(p.pixel(20, 40), qRgb(0, 0, 0)) << "no outline";
    EXPECT_GT(countColour(p, {122, 22, 56, 36}, qRgb(0, 0, 0)), 56 * 36 / 10) << "hatched like a plain area";
}

TEST_F(AreaRenderers, AreasSmallerThanThreePixelsAreNotDrawn)
{
    object(box(20, 20, 2, 2), 11, 5);
    // Three pixels wide and one high is enough to be drawn, so a single side reaching three pixels
    // suffices; the 2 by 2 box has none.
    object(box(40, 20, 3, 1), 11, 5);
    Tgis_PorostInterpret renderer;
    const QImage p = draw(renderer);
    EXPECT_EQ(inkIn(p, {15, 15, 10, 10}), 0);
    EXPECT_GT(inkIn(p, {38, 18, 8, 5}), 0);
}

TEST_F(AreaRenderers, TheSymbolFileIsReadOnceOverResets)
{
    object(box(20, 20, 60, 40), 11, 1003);
    // The counter is shared by all readers and runs on, so only its growth over the four passes is
    // compared.
    const int before = TCteniPlosnychZnacek::OpenCount();
    Tgis_PorostInterpret renderer;
    for (int pass = 0; pass < 4; ++pass)
        draw(renderer);
    EXPECT_LE(TCteniPlosnychZnacek::OpenCount() - before, 1);
}

TEST_F(AreaRenderers, ForestStandColoursAndHatches)
{
    const struct {
        int barva, znacka;
    } stands[] = {{11, 5}, {9, 1001}, {8, 1002}, {10, 1003}, {3, 5}, {12, 1001}};
    int i = 0;
    for (const auto &s : stands) {
        // Three areas to a row, 62 pixels apart, with rows 56 apart. The sixth starts at x = 10 +
        // 2 * 62 = 134 and y = 8 + 56 = 64 and reaches 189 and 112, still inside the 200 by 120
        // picture.
        const int x = 10 + (i % 3) * 62, y = 8 + (i / 3) * 56;
        object(pixelArea(*device, {{x, y}, {x + 55, y + 4}, {x + 50, y + 48}, {x + 3, y + 40}}), s.barva, s.znacka);
        ++i;
    }
    Tgis_PorostInterpret renderer;
    EXPECT_TRUE(matchesGolden(draw(renderer), QStringLiteral("forest_stands"), 10));
}

namespace {

// The same ring kept as values: its coordinates in one block, as the
// readers of whole layers fill areas.
TAreaElement *heldCopy(const TAreaElement &area)
{
    std::vector<double> xy;
    area.WalkVertices([&](double x, double y) {
        xy.push_back(x);
        xy.push_back(y);
        return true;
    });
    auto *copy = new TAreaElement;
    // The block holds x and y in turn, so the number of points is half its length.
    copy->AddXYs(xy.data(), int(xy.size() / 2));
    copy->RecalculateRect();
    // Holes are copied the same way, so no ring of the copy is left built from vertex elements.
    area.ForEachHole([&](TAreaElement *hole) { copy->AddHole(heldCopy(*hole)); });
    return copy;
}

} // namespace

// Areas keeping their coordinates in blocks draw the same pixels as areas
// of vertex elements, filled, outlined and hatched, holes left out, and
// drawing them makes no vertex element.
TEST_F(AreaRenderers, AreasKeepingTheirCoordinatesInBlocksDrawTheSamePixels)
{
    for (int znacka : {5, 1001, 1003}) {
        SCOPED_TRACE(znacka);
        QImage pictures[2];
        for (bool held : {false, true}) {
            layer->FreeAll();
            device->Clear();
            std::unique_ptr<TAreaElement> ring(pixelArea(*device, {{20, 20}, {90, 25}, {80, 90}, {25, 70}},
                                                         {{{40, 40}, {60, 42}, {50, 60}}}));
            // In the block pass the layer gets the copy and the original ring is freed at the end
            // of the pass; otherwise release hands the ring itself to the layer, so it is never
            // deleted twice.
            TAreaElement *area = held ? heldCopy(*ring) : ring.release();
            object(area, 11, znacka);
            std::unique_ptr<TAreaElement> second(box(120, 20, 60, 40));
            object(held ? heldCopy(*second) : second.release(), 11, znacka);
            Tgis_PorostInterpret renderer;
            pictures[held ? 1 : 0] = draw(renderer);
            if (held) {
                // Checked after drawing: an area that had switched to vertex elements while being
                // drawn would fail here even if its pixels were right.
                EXPECT_TRUE(area->HoldsCoords());
                area->ForEachHole([](TAreaElement *hole) { EXPECT_TRUE(hole->HoldsCoords()); });
            }
        }
        // The whole pictures are compared, so a single differing pixel at an edge, a hatch line or
        // the hole fails the code.
        EXPECT_TRUE(pictures[0] == pictures[1]);
        // Something was drawn: the first area's outline.
        EXPECT_FALSE(isWhite(pictures[1], 20, 20));
    }
}
