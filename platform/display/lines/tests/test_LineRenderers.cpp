// The TopoL line renderer (signature or plain line, pen widths, invisible
// colour code 0, simple lines, vertex marks, the line's point symbol, the
// libraries of each reset, linzn.txt read once per drawing) and the plain
// polyline renderer; golden pictures of a signature of 2.5 patterns round
// a corner and of chains offset to both sides.

#include "LineTestSupport.h"

#include "../../symbology/tests/StrokeFontMaker.h"

#include "platform/display/Colors.h"
#include "platform/display/lines/LineInterprets.h"
#include "platform/display/symbology/SymbologyRegistration.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include <QTemporaryDir>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Fixture for the renderer tests. Each test gets a fresh object, so service files written into its
// temporary directory never reach the next test. Tests write the files a renderer needs first,
// then let render or walk play the part of the drawing loop against a logging or bitmap device,
// and compare what the device recorded.
class LineRenderers : public DisplayTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then the symbology, TopoL and line classes are
        // registered. The service directory points at this test's own folder, which starts empty,
        // so a test that writes no linzn.txt runs without signatures.
        DisplayTest::SetUp();
        RegisterDisplaySymbologyClasses();
        RegisterDisplayTopoLClasses();
        RegisterDisplayLinesClasses();
        SetServiceDirectory(dir.path());
    }
    // The service directory is set by a free function and outlives the fixture, so it is cleared
    // before the temporary folder disappears with the member dir.
    void TearDown() override { SetServiceDirectory(QString()); }

    void writeService(const char *name, const QByteArray &bytes)
    {
        // A fatal assertion in a void helper leaves only the helper: the test is marked failed but
        // goes on without the file, so later failures may merely follow from this one.
        ASSERT_TRUE(writeFile(dir.filePath(QString::fromLatin1(name)), bytes));
    }
    // A line object through the vertices with its signature and colour codes.
    static TTopolLineElement *line(const std::vector<TDoubleCoord> &v, int code, int colour = 13,
                                   int symbol = 0)
    {
        return topolLine(v, code, colour, symbol);
    }
    // Draws the layer with a renderer reset on the device, as the drawing
    // loop does: the layer first (its overrides), then each line when the
    // renderer lets the loop inside.
    static void render(TInterpretTopLinii &renderer, TDevice *device, TPolyLineCollection *layer)
    {
        // Reset binds the renderer to the device and has to come before the walk. Options such as
        // SimpleLines, LinePoints or the background fill are set by the tests before this call.
        renderer.Reset(device);
        walk(renderer, layer);
    }
    // Repeats the drawing pass without a Reset, so a test can change the layer or an option and
    // draw again with the libraries already loaded. It visits one level of children only.
    static void walk(TInterpretTopLinii &renderer, TPolyLineCollection *layer)
    {
        layer->ResetAndUpdate();
        renderer.SetInput(layer);
        renderer.DoIt();
        // When the renderer refuses to go inside, the layer has been processed but none of its
        // lines are.
        if (!renderer.CanUniGoInside(layer))
            return;
        for (TElement *e : layer->Children()) {
            renderer.SetInput(e);
            renderer.DoIt();
        }
    }

    QTemporaryDir dir;
};

// Signature 1500: one chain holding one article, a 2 mm dash followed by a 1 mm gap, so the
// pattern repeats every 3 mm. The three END marks close the article, the chain and the signature,
// in that order.
const QByteArray kDashes =
    "[LINIOVAZNACKA]\nKOD=1500\n[RETEZ]\nSILA=0.2\n[CLANEK]\nVELIKOST=2\nVZDALENOST=1\n[END]\n"
    "[END]\n[END]\n";

} // namespace

// The log tells the two ways of drawing apart: a plain line counts in polylines, while a signature
// leaves strokes in drawn and no polyline. A width of 0 in the table is a filler for cases that
// expect no polyline.
TEST_F(LineRenderers, PlainLinesAndTheirPens)
{
    writeService("linzn.txt", kDashes);
    auto device = makePenLog(400, 400, {0, 0}, 1000);
    device->Projection()->SetVirtualScale(1000);
    struct Case {
        const char *name;
        int code;
        bool simple;
        int polylines;
        int width; // of the polyline
    } cases[] = {
        {"code 0: thin", 0, false, 1, 1},
        {"code 3: thin", 3, false, 1, 1},
        {"code 4: thick", 4, false, 1, 3},
        {"a code without signature: thick", 1234, false, 1, 3},
        {"a signature", 1500, false, 0, 0},
        {"a negative code hides the line", -2, false, 0, 0},
        {"simple lines: one pixel, no signature", 1500, true, 1, 1},
        {"simple lines: one pixel", 7, true, 1, 1},
    };
    for (const Case &c : cases) {
        std::unique_ptr<TPolyLineCollection> layer(new TPolyLineCollection);
        layer->AddElement(line({{-10, 0}, {20, 0}, {20, 30}}, c.code));
        TInterpretTopLinii renderer;
        renderer.SimpleLines = c.simple;
        // One device serves all cases, so the log is emptied to make the counts belong to this
        // case alone.
        device->clearLog();
        render(renderer, device.get(), layer.get());
        renderer.Close();
        EXPECT_EQ(renderer.ThickLine, 3) << "0.7 mm at 1 : 1000 is 2.6 pixels";
        EXPECT_EQ(renderer.ThinLine, 1);
        EXPECT_EQ(device->polylines, c.polylines) << c.name;
        // The recorded count is tested as well as the expected one, so a failed count above does
        // not lead to reading the first pen of an empty list.
        if (c.polylines && device->polylines) {
            EXPECT_EQ(device->polylinePens[0].second, c.width) << c.name;
            EXPECT_EQ(device->polylinePens[0].first, ColorCodeToColor(13)) << c.name;
        }
        EXPECT_EQ(!device->drawn.empty(), c.code == 1500 && !c.simple) << c.name;
    }
}

// The layer's symbol replaces the codes of both lines in either direction: 1500 turns the plain
// code 2 into a signature, then 3 turns the line with code 1500 into a plain one.
TEST_F(LineRenderers, TheLayersSymbolOverridesTheLinesCode)
{
    writeService("linzn.txt", kDashes);
    auto device = makePenLog(400, 400, {0, 0}, 1000);
    std::unique_ptr<TPolyLineCollection> layer(new TPolyLineCollection);
    layer->AddElement(line({{-10, 0}, {20, 0}}, 2));
    layer->AddElement(line({{-10, 5}, {20, 5}}, 1500));
    layer->SetUseSymbol(true);
    layer->SetSymbol(1500);
    TInterpretTopLinii renderer;
    render(renderer, device.get(), layer.get());
    EXPECT_EQ(device->polylines, 0) << "both lines take the layer's signature";
    // Kept now because the log is cleared before the second drawing.
    const size_t both = device->drawn.size();
    layer->SetSymbol(3);
    device->clearLog();
    // Walks without another Reset: the layer is processed again before its lines, and that is
    // enough for its new symbol to take effect.
    walk(renderer, layer.get());
    renderer.Close();
    EXPECT_EQ(device->polylines, 2) << "both lines plain";
    EXPECT_TRUE(device->drawn.empty());
    // Two dashes on 30 m mean a pattern of at least 15 m, so 1 mm of the 3 mm pattern stands for 5
    // m or more. This test leaves the virtual scale unset, unlike the tests that set it to 1000,
    // where the same pattern would be 3 m long.
    EXPECT_EQ(both, 4u) << "two dashes on each 30 m line";
}

// Colour code 0 draws nothing by itself. Filling the background makes the line appear in the
// colour of code 0, and a layer colour makes it appear in that colour. The layer always carries
// 0x00AA00, so the first two cases also show that the colour is ignored until SetUseColor turns it
// on.
TEST_F(LineRenderers, ColourCodeZeroIsInvisibleUnlessOverridden)
{
    auto device = makePenLog(400, 400, {0, 0}, 1000);
    struct Case {
        bool useColor, fillBackground, drawn;
        quint32 colour;
    } cases[] = {
        {false, false, false, 0},
        {false, true, true, ColorCodeToColor(0)},
        {true, false, true, 0x00AA00},
    };
    for (const Case &c : cases) {
        std::unique_ptr<TPolyLineCollection> layer(new TPolyLineCollection);
        layer->AddElement(line({{-10, 0}, {20, 0}}, 1, 0));
        layer->SetUseColor(c.useColor);
        layer->SetColor(0x00AA00);
        TInterpretTopLinii renderer;
        renderer.SetFillBackGround(c.fillBackground);
        device->clearLog();
        render(renderer, device.get(), layer.get());
        renderer.Close();
        EXPECT_EQ(device->polylines, c.drawn ? 1 : 0) << c.useColor << c.fillBackground;
        if (c.drawn && device->polylines) {
            EXPECT_EQ(device->polylinePens[0].first, c.colour);
        }
    }
}

// The line has four vertices. Middle scale gives one rectangle for each, 4 in all; large scale
// adds one more at each end, 4 + 2 = 6; at 1 : 20000 there are none. An overriding layer colour
// 0x123456 is inverted for the marks to 0xEDCBA9, except with simple lines, where it is used as it
// is.
TEST_F(LineRenderers, VertexMarksAndThePointSymbol)
{
    writeService("SYMB2.CHR", makeSymbolFont());
    writeService("Fonty.txt", "2 SYMB2.CHR M 4 0.1\n");
    const std::vector<TDoubleCoord> v{{-10, 0}, {0, 5}, {10, 0}, {20, 5}};
    struct Case {
        const char *name;
        double scale;
        bool useColor, simple;
        int rectangles;
        quint32 colour;
    } cases[] = {
        {"large scale: ends marked too", 2000, false, false, 6, 0x0000FF},
        {"middle scale", 5000, false, false, 4, 0x0000FF},
        {"small scale: no marks", 20000, false, false, 0, 0},
        {"override colour inverted", 5000, true, false, 4, 0x123456 ^ 0xFFFFFF},
        {"override colour with simple lines", 5000, true, true, 4, 0x123456},
    };
    for (const Case &c : cases) {
        // Each case has its own scale and therefore its own device, which also starts with an
        // empty log.
        auto device = makePenLog(400, 400, {0, 0}, c.scale);
        std::unique_ptr<TPolyLineCollection> layer(new TPolyLineCollection);
        layer->AddElement(line(v, 1, 13));
        layer->SetUseColor(c.useColor);
        layer->SetColor(0x123456);
        TInterpretTopLinii renderer;
        renderer.LinePoints = true;
        renderer.SimpleLines = c.simple;
        render(renderer, device.get(), layer.get());
        renderer.Close();
        EXPECT_EQ(device->rectangles, c.rectangles) << c.name;
        if (c.rectangles && device->rectangles) {
            EXPECT_EQ(device->rectanglePens[0].first, c.colour) << c.name;
            EXPECT_EQ(device->rectanglePens[0].second, 1) << c.name;
        }
        EXPECT_TRUE(device->drawn.empty()) << "no symbol on the line";
    }
    // The line's point symbol is drawn, with simple lines too.
    for (bool simple : {false, true}) {
        auto device = makePenLog(400, 400, {0, 0}, 1000);
        std::unique_ptr<TPolyLineCollection> layer(new TPolyLineCollection);
        layer->AddElement(line(v, 1, 13, 2065));
        TInterpretTopLinii renderer;
        renderer.SimpleLines = simple;
        render(renderer, device.get(), layer.get());
        // Has to be asked before Close, which drops the symbol library.
        EXPECT_TRUE(renderer.Symbols());
        renderer.Close();
        // The line itself is still one polyline, so the symbol comes in addition to it and its
        // strokes are found in drawn.
        EXPECT_EQ(device->polylines, 1);
        EXPECT_GE(device->drawn.size(), 3u) << "the triangle's strokes";
    }
}

// Follows the signature library through its life: loaded by a reset, kept by a later reset that
// finds no file, dropped by Close, and absent after a reset that has neither a file nor an earlier
// library.
TEST_F(LineRenderers, SignaturesReadOncePerResetAndLibrariesOfResets)
{
    writeService("linzn.txt", kDashes);
    auto device = makePenLog(400, 400, {0, 0}, 1000);
    std::unique_ptr<TPolyLineCollection> layer(new TPolyLineCollection);
    // Even rows take code 4711 and odd rows 1500, 25 of each. The rows run from y = -25 to 24 and
    // x from -50 to 50, which fits in the view of 400 pixels, about 106 m at this scale.
    for (int i = 0; i < 50; ++i)
        layer->AddElement(line({{-50, i - 25.0}, {50, i - 25.0}}, i % 2 ? 1500 : 4711));
    TInterpretTopLinii renderer;
    // The counter is static and may already hold reads of earlier tests, so only the difference
    // counts.
    const int opens = TCteniLiniovychZnacek::OpenCount();
    render(renderer, device.get(), layer.get());
    EXPECT_EQ(TCteniLiniovychZnacek::OpenCount() - opens, 1)
        << "one read for 50 lines, a missing code included";
    EXPECT_EQ(device->polylines, 25) << "code 4711 is not in the file: plain";
    EXPECT_FALSE(device->drawn.empty());
    TLinioveZnacky *first = renderer.LinioveZnacky();
    EXPECT_TRUE(first);

    // A missing file leaves the library of the earlier reset.
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("linzn.txt"))));
    render(renderer, device.get(), layer.get());
    // Comparing the pointers shows that it is the very same library object, not an equal one
    // loaded again.
    EXPECT_EQ(renderer.LinioveZnacky(), first);
    renderer.Close();
    EXPECT_EQ(renderer.LinioveZnacky(), nullptr);
    EXPECT_EQ(renderer.Symbols(), nullptr);

    // Without linzn.txt every line is plain.
    device->clearLog();
    render(renderer, device.get(), layer.get());
    EXPECT_EQ(renderer.LinioveZnacky(), nullptr);
    renderer.Close();
    EXPECT_EQ(device->polylines, 50);
    EXPECT_TRUE(device->drawn.empty());
}

// The view reaches about 13 m from the centre, so the line from -5 to 5 is inside and the one from
// 500 to 600 is far outside.
TEST_F(LineRenderers, LinesOutsideTheViewAreSkipped)
{
    writeService("linzn.txt", kDashes);
    auto device = makePenLog(100, 100, {0, 0}, 1000); // about 26 m square
    std::unique_ptr<TPolyLineCollection> layer(new TPolyLineCollection);
    layer->AddElement(line({{-5, 0}, {5, 0}}, 1));
    layer->AddElement(line({{500, 0}, {600, 0}}, 1));
    TInterpretTopLinii renderer;
    render(renderer, device.get(), layer.get());
    EXPECT_EQ(device->polylines, 1);
    // This answer is the one walk relies on to reach the lines. QGoInside answers false for the
    // same layer, so the two must not be swapped in a loop.
    EXPECT_TRUE(renderer.CanUniGoInside(layer.get()));
    EXPECT_TRUE(renderer.IsItsClass(layer.get()));
    EXPECT_FALSE(renderer.QGoInside(layer.get()));
    // With NoRect every line is drawn.
    device->clearLog();
    // Set after the Reset and followed by a bare walk, so the option takes effect without
    // resetting the renderer.
    renderer.SetNoRect(true);
    walk(renderer, layer.get());
    renderer.Close();
    EXPECT_EQ(device->polylines, 2);
}

// Calls the renderer's steps directly instead of going through DoIt. QProcessBefore is the view
// test and Process does the drawing, so a caller of Process has to ask first.
TEST_F(LineRenderers, PlainPolylineRenderer)
{
    auto device = makePenLog(100, 100, {0, 0}, 1000);
    TPolyLineElementInterpret renderer;
    renderer.Reset(device.get());
    renderer.Color = 0x00FF00;
    std::unique_ptr<TPolyLineElement> inside(new TPolyLineElement), outside(new TPolyLineElement);
    for (TDoubleCoord p : {TDoubleCoord{-5, 0}, TDoubleCoord{0, 5}, TDoubleCoord{5, 0}})
        inside->AddXY(p.X, p.Y);
    inside->RecalculateRect();
    outside->AddXY(500, 0);
    outside->AddXY(600, 0);
    outside->RecalculateRect();
    EXPECT_TRUE(renderer.IsItsClass(inside.get()));
    EXPECT_TRUE(renderer.QProcessBefore(inside.get()));
    EXPECT_FALSE(renderer.QProcessBefore(outside.get()));
    renderer.Process(inside.get());
    // The second Process draws into the same log, so the results of the first pass are copied
    // before vertex marks are turned on.
    const int polylines = device->polylines;
    const auto pens = device->polylinePens;
    EXPECT_EQ(device->rectangles, 0);
    renderer.LinePoints = true;
    renderer.Process(inside.get());
    // Closed before the fatal assertion below, which would otherwise leave the test with the
    // renderer still open.
    renderer.Close();
    ASSERT_EQ(polylines, 1);
    EXPECT_EQ(pens[0], (std::pair<quint32, int>{0x00FF00, 1}));
    // One mark for each of the three vertices, with no extra marks at the ends.
    EXPECT_EQ(device->rectangles, 3);
    EXPECT_EQ(device->rectanglePens[0].first, 0x0000FFu);
}

// ------------------------------------------------------------ pictures

TEST_F(LineRenderers, GoldenSignatureOfTwoAndAHalfPatternsRoundACorner)
{
    // At 1 : 1000 for the signature (1 mm = 1 m): a 4 m dash, 1 m gap, a
    // 1.5 m tick, 1 m gap: 7.5 m a pattern; the line is 18.75 m long,
    // turning left after 10 m, where the second dash is split: 2.5 m of it
    // before the corner, 1.5 m after. The last dash is cut by the line's
    // end.
    writeService("linzn.txt", "[LINIOVAZNACKA]\nKOD=1600\n[RETEZ]\nSILA=0.3\n"
                              "[CLANEK]\nVELIKOST=4\nVZDALENOST=1\n[END]\n"
                              "[CLANEK]\nVELIKOST=1.5\nUHEL=90\nVZDALENOST=1\n[END]\n[END]\n[END]\n");
    auto device = makeBitmapDevice(200, 160, {-5, -1.5}, 500);
    // The picture is at 1 : 500 but the signature is sized for 1 : 1000, so 1 mm of signature
    // stays 1 m on the ground and takes about 7.6 pixels. One 7.5 m pattern is then some 57 pixels
    // long.
    device->Projection()->SetVirtualScale(1000);
    device->Clear();
    std::unique_ptr<TPolyLineCollection> layer(new TPolyLineCollection);
    // 10 m along the bottom and 8.75 m up make 18.75 m, or 2.5 patterns. The third pattern starts
    // at 15 m, so its 4 m dash loses the last 0.25 m.
    layer->AddElement(line({{-10, -6}, {0, -6}, {0, 2.75}}, 1600, 13));
    TInterpretTopLinii renderer;
    render(renderer, device.get(), layer.get());
    renderer.Close();
    // Renderer first, then device: both are closed before the bitmap is read for the comparison.
    device->Close();
    EXPECT_TRUE(matchesGolden(*device->Bitmap(), QStringLiteral("signature_corner"), 30));
}

// The first chain has no article and so runs solid. In the right-hand chain an article of zero
// size only adds its 1 mm gap, which moves the tick away from the start; with the tick's 1.2 mm
// and the 0.2 mm gap the pattern repeats every 2.4 mm.
TEST_F(LineRenderers, GoldenChainsOffsetToBothSides)
{
    // A solid centre line, dashes 1.5 mm to the left, ticks pointing away
    // 1.5 mm to the right in colour code 4, along a zigzag.
    writeService("linzn.txt", "[LINIOVAZNACKA]\nKOD=1700\n"
                              "[RETEZ]\nSILA=0.35\n[END]\n"
                              "[RETEZ]\nVZDALENOST=1.5\nSTRANA=L\nSILA=0.25\n"
                              "[CLANEK]\nVELIKOST=2\nVZDALENOST=1\n[END]\n[END]\n"
                              "[RETEZ]\nVZDALENOST=1.5\nSTRANA=P\nBARVA=4\nSILA=0.25\n"
                              "[CLANEK]\nVELIKOST=0\nVZDALENOST=1\n[END]\n"
                              "[CLANEK]\nVELIKOST=1.2\nUHEL=270\nVZDALENOST=0.2\n[END]\n[END]\n[END]\n");
    auto device = makeBitmapDevice(240, 200, {0, 0}, 500);
    device->Projection()->SetVirtualScale(1000);
    device->Clear();
    std::unique_ptr<TPolyLineCollection> layer(new TPolyLineCollection);
    // The zigzag turns right at (-4, 4) and left at (4, -4), so each offset chain passes once on
    // the inside and once on the outside of a corner.
    layer->AddElement(line({{-12, -8}, {-4, 4}, {4, -4}, {12, 6}}, 1700, 13));
    TInterpretTopLinii renderer;
    render(renderer, device.get(), layer.get());
    renderer.Close();
    device->Close();
    EXPECT_TRUE(matchesGolden(*device->Bitmap(), QStringLiteral("signature_offsets"), 30));
}
