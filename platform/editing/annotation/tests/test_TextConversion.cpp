// TopoL texts and point symbols turned into lines and shapes with a small
// stroke font and symbol font made here: the lines drawn cover the pixels
// the text renderer draws, strokes come last drawn first as plain lines,
// progress only from 51 elements, texts of the same letters turned,
// slanted and sized differently keep their own strokes, the splitter's pieces, the rhomboid of a
// turned text, Windows texts measured in code page 852, texts switching
// fonts, turns and sizes, glyphs without strokes and empty texts, a layer
// of strokes enough for several blocks of the stroke record, the output's
// box that of its lines (an output given, of a class of its own, a line
// moved meanwhile), symbol boxes named "<kind>:<code>" and a code that
// draws nothing giving no shape.

#include "../../../display/symbology/tests/StrokeFontMaker.h"
#include "../../../display/lines/tests/PlainLineFacts.h"
#include "../../../display/tests/DisplayTestSupport.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/display/lines/CopyAsSimpleLines.h"
#include "platform/display/symbology/StrokeFont.h"
#include "platform/display/symbology/SymbologyRegistration.h"
#include "platform/display/topol/t_TopoLInterprets.h"
#include "platform/editing/annotation/AnnotationRegistration.h"
#include "platform/editing/annotation/t_TextConversion.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"

#include <QTemporaryDir>

#include <cmath>
#include <numbers>
#include <tuple>

using namespace pluvo;
using namespace pluvo::test;

namespace {

class TextConversion : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        RegisterDisplaySymbologyClasses();
        RegisterDisplayTopoLClasses();
        InitAnnotationModule();
        SetProgramFolder(dir.path() + QLatin1Char('/'));
        SetServiceDirectory(dir.path());
        // The letter font stands for code pages 437 and 852 alike.
        ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("Simp.LVF")), makeLetterFont()));
        ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("Simp.CHR")), makeLetterFont()));
        ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("SYMB2.CHR")), makeSymbolFont()));
        ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("Fonty.txt")), "2 SYMB2.CHR M 4 0.1\n"));
        device = makeBitmapDevice(200, 100, {20, 5}, 500);
        device->Projection()->SetVirtualScale(500);
        device->Clear();
    }
    void TearDown() override
    {
        SetServiceDirectory(QString());
        SetProgramFolder(QString());
    }

    static TTopolTextElement *text(const QString &value, double x, double y, TCodePage codePage = cpIBM)
    {
        auto *object = new TTopolTextElement;
        object->SetGeometry(new TTextElement);
        object->SetText(value);
        object->SetCodePage(codePage);
        object->SetTextMode(1); // metres
        object->SetHeight(10.0);
        object->SetWidthCoef(1.0);
        object->SetBarva(13);
        object->SetStartPoint(new T2DCoordinate(x, y));
        return object;
    }
    static TTopolPointElement *point(double x, double y, int druh, int code)
    {
        auto *p = new TTopolPointElement;
        auto *g = new TPointElement;
        g->SetByDoubleRect({x, y, x, y});
        p->SetGeometry(g);
        p->SetDruh(qint16(druh));
        p->SetZnacka(qint16(code));
        return p;
    }
    static std::vector<TDoubleCoord> vertices(TElement *e)
    {
        TGeometry *g = nullptr;
        if (auto *object = dynamic_cast<TGeometryElement *>(e))
            g = object->Geometry();
        auto *poly = dynamic_cast<TPolyElement *>(g ? g : dynamic_cast<TGeometry *>(e));
        // An area: its border line.
        if (auto *area = dynamic_cast<TPolyLineAreaElement *>(poly))
            poly = area->GetCount() > 0 ? dynamic_cast<TPolyElement *>(area->Get(0)) : nullptr;
        std::vector<TDoubleCoord> v;
        for (int i = 0; poly && i < poly->GetCoordsCount(); ++i)
            v.push_back({poly->GetX(i), poly->GetY(i)});
        return v;
    }
    // The lines a tool of its own makes of the layer's texts.
    std::vector<PlainLineFacts> linesOf(TTextCollection &layer)
    {
        TTopolTextToLines tool;
        tool.SetInput(&layer);
        tool.SetDevice(device.get());
        tool.DoIt();
        EXPECT_EQ(tool.Error(), 0);
        return PlainLineFactsOf(*static_cast<TEntity *>(tool.Output()));
    }
    static QSet<QPair<int, int>> inked(const QImage &img)
    {
        QSet<QPair<int, int>> set;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) < 128)
                    set.insert({x, y});
        return set;
    }

    QTemporaryDir dir;
    std::unique_ptr<TBitmapDevice> device;
};

TEST_F(TextConversion, LinesOfATextCoverThePixelsOfTheDrawnText)
{
    TTextCollection layer;
    layer.AddElement(text(QStringLiteral("LES VOR"), 0, 0));
    // The text as the text renderer draws it.
    TInterpretTopTextu renderer;
    renderer.Reset(device.get());
    renderer.SetInput(&layer);
    renderer.DoIt();
    device->Close();
    const auto textPixels = inked(*device->Bitmap());
    ASSERT_GT(textPixels.size(), 100);
    const QPen pen = *device->GetPen();
    renderer.Close();

    TTopolTextToLines tool;
    tool.SetInput(&layer);
    tool.SetDevice(device.get());
    tool.DoIt();
    ASSERT_EQ(tool.Error(), 0);
    auto *lines = dynamic_cast<TEntity *>(tool.Output());
    ASSERT_TRUE(lines);
    // L 1, E 2, S 1, space 0, V 1, O 1, R 1 strokes.
    EXPECT_EQ(lines->GetCount(), 7);
    device->Clear();
    device->SetPen(pen);
    for (TElement *e : lines->Children()) {
        auto *line = dynamic_cast<TTopolLineElement *>(e);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->Druh(), 1);
        EXPECT_EQ(line->Barva(), 13);
        EXPECT_EQ(line->Znacka(), 0);
        const auto v = vertices(line);
        ASSERT_GE(v.size(), 2u);
        device->MoveTo(v[0].X, v[0].Y);
        for (size_t i = 1; i < v.size(); ++i)
            device->LineTo(v[i].X, v[i].Y);
    }
    device->Close();
    EXPECT_EQ(inked(*device->Bitmap()), textPixels);
    // The last stroke drawn (R's) comes first.
    EXPECT_GT(vertices(lines->Get(0))[0].X, vertices(lines->Get(lines->GetCount() - 1))[0].X);
    // The text got its drawn rectangle.
    auto *object = static_cast<TTopolTextElement *>(layer.Get(0));
    EXPECT_NEAR(object->Geometry()->MinX(), 0, 1e-9);
    EXPECT_GT(object->Geometry()->MaxX(), 50);
}

TEST_F(TextConversion, TextsOfTheSameLettersKeepTheirOwnTurnSlantAndSize)
{
    // The same letters turned, slanted, sized and widened differently, and
    // the first again at the end: each text's lines are those its drawing
    // on the collecting device gives, to the bit.
    struct Look {
        double direction, slope, height, width;
    } looks[] = {{0, 0, 10, 1},
                 {std::numbers::pi / 6, 0, 10, 1},
                 {0, 0, 4, 1},
                 {std::numbers::pi / 2, 0, 4, 2},
                 {0, std::numbers::pi / 12, 10, 1},
                 {0, 0, 10, 1}};
    TTextCollection layer;
    double x = 0;
    for (const Look &l : looks) {
        TTopolTextElement *t = text(QStringLiteral("LES"), x, 3);
        t->SetDirection(l.direction);
        t->SetSlope(l.slope);
        t->SetHeight(l.height);
        t->SetWidthCoef(l.width);
        layer.AddElement(t);
        x += 40;
    }
    // The expected lines: each text drawn on the collecting device as the
    // tool draws it, the polylines made lines the last first.
    TOwnerEntity holder;
    auto *collected = new TGeometryElementCollection;
    holder.AddElement(collected);
    TCheckTopolTextRectangle drawer;
    drawer.SetDevice(device.get());
    {
        TPolyLine_Device collector;
        collector.SetDevice(device.get());
        collector.SetLines(collected);
        drawer.BGIF()->SetDevice(&collector);
        collector.Reset();
        for (TElement *e : layer.Children()) {
            drawer.CHeckRectangle(static_cast<TTopolTextElement *>(e));
            drawer.BGIF()->ZobrazText();
        }
        collector.Close();
        drawer.BGIF()->SetDevice(device.get());
    }
    TGeometryElementCollection expected;
    PolylinesToPlainLines(*collected, expected);
    ASSERT_EQ(expected.GetCount(), 4 * int(std::size(looks)));

    TTopolTextToLines tool;
    tool.SetInput(&layer);
    tool.SetDevice(device.get());
    tool.DoIt();
    ASSERT_EQ(tool.Error(), 0);
    const auto got = PlainLineFactsOf(*static_cast<TEntity *>(tool.Output()));
    EXPECT_EQ(got, PlainLineFactsOf(expected));
    // The turned text's strokes are not the upright one's moved: the first
    // text's L (its last line) and the turned one's differ in shape.
    ASSERT_EQ(int(got.size()), expected.GetCount());
    const auto &upright = got[got.size() - 1], &turned = got[got.size() - 5];
    ASSERT_EQ(upright.vertices.size(), 3u);
    ASSERT_EQ(turned.vertices.size(), 3u);
    EXPECT_NE(upright.vertices[1].X - upright.vertices[0].X, turned.vertices[1].X - turned.vertices[0].X);
}

TEST_F(TextConversion, EachTextTakesTheGlyphsOfItsOwnFontTurnAndSize)
{
    // A second family whose L is mirrored and whose E is a single bar; its
    // glyphs are read once per font, so texts switching fonts, turns and
    // sizes must each still get their own strokes. '#' lies in both fonts'
    // range without strokes, 'Z' outside the second one's range.
    std::map<int, GlyphDef> mirrored{
        {'L', GlyphDef{{{6, 10, false}, {6, 0, true}, {0, 0, true}, {8, 0, false}}, 8}},
        {'E', GlyphDef{{{0, 5, false}, {6, 5, true}, {8, 0, false}}, 8}},
    };
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("Sans.CHR")), makeStrokeFont(32, 0x50, 10, mirrored, false)));
    constexpr quint8 kSimp = 8, kSans = 6;
    struct Case {
        const char *what;
        quint8 font;
        const char *value;
        double direction, height;
        int lines;
    } cases[] = {
        {"upright", kSimp, "LE", 0, 10, 3},
        {"other font", kSans, "LE", 0, 10, 2},
        {"turned and smaller", kSimp, "LE", std::numbers::pi / 6, 4, 3},
        {"other font turned and smaller", kSans, "LE", std::numbers::pi / 6, 4, 2},
        {"glyphs without strokes", kSimp, "L#E", 0, 10, 3},
        {"a code outside the font", kSans, "LZ#E", 0, 10, 2},
        {"empty", kSimp, "", 0, 10, 0},
        {"first again", kSimp, "LE", 0, 10, 3},
    };
    auto make = [](const Case &c, double x) {
        TTopolTextElement *t = text(QString::fromLatin1(c.value), x, 3);
        t->SetTopolFont(c.font);
        t->SetDirection(c.direction);
        t->SetHeight(c.height);
        return t;
    };
    auto convert = [this](TTextCollection &layer) { return linesOf(layer); };
    // Each text alone, by a tool of its own: no font read before it.
    TTextCollection layer;
    std::vector<PlainLineFacts> expected;
    double x = 0;
    for (const Case &c : cases) {
        TTextCollection alone;
        alone.AddElement(make(c, x));
        const auto own = convert(alone);
        EXPECT_EQ(int(own.size()), c.lines) << c.what;
        // The whole layer's lines come the last text's first.
        expected.insert(expected.begin(), own.begin(), own.end());
        layer.AddElement(make(c, x));
        x += 100;
    }
    EXPECT_EQ(convert(layer), expected);

    // The glyphs themselves: the upright L of each font (its text's last
    // line) from its first point, in font units times the height.
    TTextCollection both;
    both.AddElement(make(cases[0], 0));
    both.AddElement(make(cases[1], 100));
    const auto got = convert(both);
    ASSERT_EQ(got.size(), 5u);
    auto shape = [](const PlainLineFacts &f) {
        std::vector<TDoubleCoord> relative;
        for (const TDoubleCoord &v : f.vertices)
            relative.push_back({v.X - f.vertices[0].X, v.Y - f.vertices[0].Y});
        return relative;
    };
    const auto simpL = shape(got[4]), sansL = shape(got[1]);
    ASSERT_EQ(simpL.size(), 3u);
    ASSERT_EQ(sansL.size(), 3u);
    const double unit = -simpL[1].Y / 10;
    EXPECT_GT(unit, 0);
    EXPECT_NEAR(simpL[1].X, 0, 1e-9);
    EXPECT_NEAR(simpL[2].X, 6 * unit, 1e-9);
    EXPECT_NEAR(simpL[2].Y, -10 * unit, 1e-9);
    EXPECT_NEAR(sansL[1].X, 0, 1e-9);
    EXPECT_NEAR(sansL[1].Y, -10 * unit, 1e-9);
    EXPECT_NEAR(sansL[2].X, -6 * unit, 1e-9);
    // The mirrored L starts 6 units right of its text's start.
    EXPECT_NEAR(got[1].vertices[0].X, 100 + 6 * unit, 1e-9);
}

TEST_F(TextConversion, ALayerOfSeveralStrokeBlocksGivesTheLinesOfItsTextsOneByOne)
{
    // Strokes enough for several blocks of the stroke record, which the
    // tool lets go one by one as their strokes become lines: the layer's
    // lines are still those of its texts converted each by a tool of its
    // own, the last text's first, with multi-point strokes among them.
    const QString value = QStringLiteral("LESVOR LESVOR LESVOR"); // 21 strokes
    constexpr int kTexts = 300;
    static_assert(kTexts * 21 > 3 * StrokeRecord::kBlockStrokes);
    auto make = [&](int i) {
        TTopolTextElement *t = text(value, (i % 20) * 300.0, (i / 20) * 15.0);
        t->SetDirection((i % 7) * 0.3);
        return t;
    };
    auto convert = [this](TTextCollection &layer) { return linesOf(layer); };
    TTextCollection layer;
    std::vector<std::vector<PlainLineFacts>> own;
    for (int i = 0; i < kTexts; ++i) {
        TTextCollection alone;
        alone.AddElement(make(i));
        own.push_back(convert(alone));
        ASSERT_EQ(own.back().size(), 21u) << i;
        layer.AddElement(make(i));
    }
    std::vector<PlainLineFacts> expected;
    for (auto text = own.rbegin(); text != own.rend(); ++text)
        expected.insert(expected.end(), text->begin(), text->end());
    EXPECT_EQ(convert(layer), expected);
}

namespace {

// A turn of the messages during a conversion that moves the first vertex of
// the output's first line far off, once (the box of its polyline brought up
// to date, as whoever moves a vertex does).
WeakRef<TEntity> g_movedOutput;
bool g_moved = false;

void moveFirstLineOnce()
{
    TEntity *output = g_movedOutput.get();
    if (g_moved || !output || output->GetCount() == 0)
        return;
    auto *line = dynamic_cast<TTopolLineElement *>(output->Get(0));
    auto *polyline = line ? dynamic_cast<TPolyLineElement *>(line->Geometry()) : nullptr;
    if (!polyline)
        return;
    polyline->SetX(0, -90000.0);
    polyline->SetY(0, 70000.0);
    polyline->RecalculateRect();
    g_moved = true;
}

} // namespace

TEST_F(TextConversion, TheOutputsBoxIsTheOneItsLinesGive)
{
    // The box the conversion leaves on its output is what the output's
    // children give it (its Update after a reset), whichever road the box
    // takes: an output the tool makes, one given that holds a line of its
    // own already, one of a class of its own, and one whose line a turn of
    // the messages moves while the lines go in.
    struct Case {
        const char *what;
        int texts;
        bool given, ownLine, otherClass, moved;
    } cases[] = {
        {"the tool's own output", 80, false, false, false, false},
        {"a few texts, no progress", 3, false, false, false, false},
        {"an output holding a line far off", 80, true, true, false, false},
        {"an output of a class of its own", 80, true, false, true, false},
        {"a line moved by a turn of the messages", 80, true, false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TTextCollection layer;
        for (int i = 0; i < c.texts; ++i)
            layer.AddElement(text(QStringLiteral("LES"), (i % 10) * 40.0, (i / 10) * 15.0));
        std::unique_ptr<TEntity> given;
        if (c.given) {
            given.reset(c.otherClass ? new TPolyLineCollection : new TGeometryElementCollection);
            if (c.ownLine) {
                auto *polyline = new TPolyLineElement;
                polyline->AddXY(5000, -3000);
                polyline->AddXY(5010, -2990);
                polyline->RecalculateRect();
                auto *line = new TTopolLineElement;
                line->SetGeometry(polyline);
                given->AddElement(line);
            }
        }
        TTopolTextToLines tool;
        tool.SetInput(&layer);
        tool.SetDevice(device.get());
        if (given)
            tool.SetOutput(given.get());
        g_moved = false;
        if (c.moved) {
            g_movedOutput = given.get();
            SetMessagePump(&moveFirstLineOnce);
        }
        tool.DoIt();
        SetMessagePump(nullptr);
        g_movedOutput = nullptr;
        EXPECT_EQ(g_moved, c.moved);
        auto *output = dynamic_cast<TRectEntity *>(tool.Output());
        ASSERT_TRUE(output);
        ASSERT_GT(output->GetCount(), c.texts);
        const TDoubleRect left = output->GetRect()->DoubleRect();
        output->ResetAndUpdate();
        const TDoubleRect whole = output->GetRect()->DoubleRect();
        EXPECT_EQ(std::tuple(left.MinX, left.MinY, left.MaxX, left.MaxY),
                  std::tuple(whole.MinX, whole.MinY, whole.MaxX, whole.MaxY));
        if (c.ownLine) {
            EXPECT_EQ(std::tuple(whole.MaxX, whole.MinY), std::tuple(5010.0, -3000.0));
        }
        if (c.moved) {
            EXPECT_EQ(std::tuple(whole.MinX, whole.MaxY), std::tuple(-90000.0, 70000.0));
        }
        tool.SetOutput(nullptr);
    }
}

TEST_F(TextConversion, ProgressFromFiftyOneTextsAndRefusedRuns)
{
    for (int count : {50, 51}) {
        TTextCollection layer;
        for (int i = 0; i < count; ++i)
            layer.AddElement(text(QStringLiteral("L"), i * 20, 0));
        TTopolTextToLines tool;
        tool.SetInput(&layer);
        tool.SetDevice(device.get());
        tool.DoIt();
        EXPECT_EQ(tool.InProgress(), count == 51) << count;
        EXPECT_EQ(static_cast<TEntity *>(tool.Output())->GetCount(), count);
    }
    TTextCollection layer;
    TNameElement notAnEntity;
    struct Case {
        const char *what;
        bool device;
        TElement *input, *output;
    } cases[] = {{"no device", false, &layer, nullptr},
                 {"no input", true, nullptr, nullptr},
                 {"input not an entity", true, &notAnEntity, nullptr},
                 {"output not an entity", true, &layer, &notAnEntity}};
    for (const Case &c : cases) {
        TTopolTextToLines lines;
        TTopolPointToShapes shapes;
        for (TTool *tool : {static_cast<TTool *>(&lines), static_cast<TTool *>(&shapes)}) {
            tool->SetInput(c.input);
            tool->SetOutput(c.output);
        }
        if (c.device) {
            lines.SetDevice(device.get());
            shapes.SetDevice(device.get());
        }
        lines.DoIt();
        shapes.DoIt();
        EXPECT_EQ(lines.Error(), 1) << c.what;
        EXPECT_EQ(shapes.Error(), 1) << c.what;
    }
}

TEST_F(TextConversion, TheSplitterScansDashesLettersAndNumbers)
{
    struct Case {
        const char *text;
        const char *prefix, *letters, *number, *suffix;
    } cases[] = {
        {"-12a-", "-", "", "12a", "-"},
        {"ab12", "ab", "", "12", ""}, // letters first: see below
        {"ab", "", "ab", "", ""},
        {"_ab 7 __", "_", "ab", "7", "__"},
    };
    // The second case's pieces in the order of the scan.
    cases[1] = {"ab12", "", "ab", "12", ""};
    for (const Case &c : cases) {
        const auto p = TSeparateNoNumberTexts::Scan(QString::fromLatin1(c.text));
        EXPECT_EQ(p.prefix, QString::fromLatin1(c.prefix)) << c.text;
        EXPECT_EQ(p.letters, QString::fromLatin1(c.letters)) << c.text;
        EXPECT_EQ(p.number, QString::fromLatin1(c.number)) << c.text;
        EXPECT_EQ(p.suffix, QString::fromLatin1(c.suffix)) << c.text;
    }
}

TEST_F(TextConversion, TheSplitterPlacesItsPieces)
{
    TTextCollection layer;
    auto *digits = text(QStringLiteral("125"), 0, 0);
    auto *dashed = text(QStringLiteral("-12a-"), 0, 100);
    auto *mixed = text(QStringLiteral("ES12"), 0, 200);
    auto *letters = text(QStringLiteral("LES"), 0, 300);
    auto *dashOnly = text(QStringLiteral("--"), 0, 400);
    auto *other = text(QStringLiteral("ROV"), 0, 500);
    for (TTopolTextElement *t : {digits, dashed, mixed, letters, dashOnly, other}) {
        t->SetDruh(5);
        layer.AddElement(t);
    }
    other->SetDruh(9);
    const WeakRef<TTopolTextElement> gone(dashOnly);
    TSeparateNoNumberTexts tool;
    tool.Style = 5;
    tool.NStyle = 6;
    tool.LinkDistance = 2;
    tool.SetInput(&layer);
    tool.SetDevice(device.get());
    tool.DoIt();
    ASSERT_EQ(tool.Error(), 0);
    EXPECT_EQ(tool.NModify(), 4);
    EXPECT_TRUE(tool.InfoByDruh());
    // Digits only: untouched; another kind: untouched.
    EXPECT_EQ(digits->Text(), QStringLiteral("125"));
    EXPECT_EQ(other->Text(), QStringLiteral("ROV"));
    // Letters alone keep their place and take the letter kind.
    EXPECT_EQ(letters->Druh(), 6);
    EXPECT_EQ(letters->StartPoint()->GetX(), 0);
    // The dashes go to Lins; the number stays, after the prefix and the gap.
    EXPECT_EQ(dashed->Text(), QStringLiteral("12a"));
    TEntity *lins = tool.Lins();
    ASSERT_EQ(lins->GetCount(), 3); // "-", "-" and the "--" prefix
    auto *prefix = static_cast<TTopolTextElement *>(lins->Get(0));
    EXPECT_EQ(prefix->Text(), QStringLiteral("-"));
    EXPECT_NEAR(dashed->StartPoint()->GetX(), prefix->Geometry()->MaxX() + 2, 1e-9);
    // Letters before a number: a letter piece in the layer, the number after it.
    EXPECT_EQ(mixed->Text(), QStringLiteral("12"));
    TTopolTextElement *piece = nullptr;
    for (TElement *e : layer.Children())
        if (auto *t = dynamic_cast<TTopolTextElement *>(e); t && t->Text() == QStringLiteral("ES"))
            piece = t;
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->Druh(), 6);
    EXPECT_NEAR(mixed->StartPoint()->GetX(), piece->Geometry()->MaxX(), 1e-9);
    // A text left without a number is gone from the layer.
    EXPECT_FALSE(gone);
    EXPECT_EQ(layer.GetCount(), 6);
}

TEST_F(TextConversion, AShapeIsTheClosedRhomboidOfTheTurnedText)
{
    TTextCollection layer;
    auto *turned = text(QStringLiteral("LES"), 10, 10);
    turned->SetDirection(std::numbers::pi / 6);
    layer.AddElement(turned);
    layer.AddElement(text(QStringLiteral("OV"), 0, 0));
    TTopolTextToShapes tool;
    tool.SetInput(&layer);
    tool.SetDevice(device.get());
    tool.DoIt();
    auto *output = dynamic_cast<TEntity *>(tool.Output());
    ASSERT_TRUE(output);
    ASSERT_EQ(output->GetCount(), 2);
    auto *area = dynamic_cast<TPolyLineAreaElement *>(output->Get(0));
    ASSERT_TRUE(area);
    EXPECT_EQ(area->GetName(), QStringLiteral("LES"));
    const auto v = vertices(area);
    ASSERT_EQ(v.size(), 5u);
    EXPECT_EQ(v.front(), v.back());
    // The base edge runs along the text's direction.
    EXPECT_NEAR(std::atan2(v[1].Y - v[0].Y, v[1].X - v[0].X), std::numbers::pi / 6, 1e-9);

    TGeometryElementCollection wrapped;
    TTopolTextToShapes elements;
    elements.SetCreateGeometryElements(true);
    elements.SetInput(&layer);
    elements.SetOutput(&wrapped);
    elements.SetDevice(device.get());
    elements.DoIt();
    ASSERT_EQ(wrapped.GetCount(), 2);
    auto *element = dynamic_cast<TPropertyGeometryElement *>(wrapped.Get(1));
    ASSERT_TRUE(element);
    EXPECT_EQ(element->GetName(), QStringLiteral("OV"));
    EXPECT_EQ(element->GetPropertyStringByName(QStringLiteral("Barva")), QStringLiteral("13"));
}

TEST_F(TextConversion, AWindowsTextIsMeasuredInCodePage852)
{
    // "Ž" has a glyph only at its code-page-852 code.
    TTextCollection layer;
    auto *windows = text(QStringLiteral("Ž"), 0, 0, cpWindows);
    auto *ibm = text(QStringLiteral("Ž"), 0, 0, cpIBM);
    layer.AddElement(windows);
    layer.AddElement(ibm);
    TCheckTopolTextRectangle tool;
    tool.SetInput(&layer);
    tool.SetDevice(device.get());
    tool.DoIt();
    EXPECT_GT(windows->Geometry()->MaxY() - windows->Geometry()->MinY(), 10);
    TTopolTextToLines lines;
    TTextCollection one;
    one.AddElement(text(QStringLiteral("Ž"), 0, 0, cpWindows));
    lines.SetInput(&one);
    lines.SetDevice(device.get());
    lines.DoIt();
    // The caron and the letter: two strokes.
    EXPECT_EQ(static_cast<TEntity *>(lines.Output())->GetCount(), 2);
}

TEST_F(TextConversion, SymbolsBecomeStrokesAndNamedBoxes)
{
    TPointCollection layer;
    layer.AddElement(point(0, 0, 3, 2066));  // the crossed square: two strokes
    layer.AddElement(text(QStringLiteral("L"), 0, 0)); // not a point
    layer.AddElement(point(50, 0, 3, 5012)); // a font the library lacks: nothing
    auto *turned = point(100, 0, 4, 2065);   // the triangle, turned
    turned->Geometry()->SetAngle(std::numbers::pi / 4);
    layer.AddElement(turned);

    TTopolPointToLines lines;
    lines.SetInput(&layer);
    lines.SetDevice(device.get());
    lines.DoIt();
    ASSERT_EQ(lines.Error(), 0);
    auto *strokes = dynamic_cast<TEntity *>(lines.Output());
    ASSERT_TRUE(strokes);
    EXPECT_EQ(strokes->GetCount(), 3);
    // The triangle, drawn last, comes first.
    EXPECT_GT(vertices(strokes->Get(0))[0].X, 80);

    TTopolPointToShapes shapes;
    shapes.SetInput(&layer);
    shapes.SetDevice(device.get());
    shapes.DoIt();
    auto *boxes = dynamic_cast<TEntity *>(shapes.Output());
    ASSERT_TRUE(boxes);
    ASSERT_EQ(boxes->GetCount(), 2);
    EXPECT_EQ(boxes->Get(0)->GetName(), QStringLiteral("3:2066"));
    EXPECT_EQ(boxes->Get(1)->GetName(), QStringLiteral("4:2065"));
    const auto box = vertices(boxes->Get(1));
    ASSERT_EQ(box.size(), 5u);
    // Axis-parallel even for the turned symbol.
    EXPECT_EQ(box[0].Y, box[1].Y);
    EXPECT_EQ(box[1].X, box[2].X);
    EXPECT_EQ(box[0], box[4]);
    EXPECT_EQ(QStringLiteral("%1:%2").arg(3).arg(5012), QStringLiteral("3:5012"));
}

} // namespace
