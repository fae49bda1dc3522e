// A rendered layer turned into plain lines: the collecting device (moves
// start lines, draws add vertices, a lone point is dropped, whole vertex
// lists are lines of their own, a finished stroke has the box and label
// point of its vertices, a stroke being drawn stays when the device goes),
// and the tool: signatures become their dashes as plain TopoL lines, a
// named renderer is used, the wrong inputs set Error 1, a name that is no
// renderer does nothing. The listing renderer writes a line per element on
// a text file and nothing elsewhere. The stroke recorder gives, through
// StrokesToPlainLines and through BlockToPlainLines of each block as it
// fills (its room then taken by the next block), the very lines the
// collecting device and PolylinesToPlainLines give.

#include "LineTestSupport.h"
#include "PlainLineFacts.h"
#include "../../symbology/tests/StrokeFontMaker.h"

#include "platform/display/drawing/DrawingRegistration.h"
#include "platform/display/lines/CopyAsSimpleLines.h"
#include "platform/display/lines/LineInterprets.h"
#include "platform/display/symbology/SymbologyRegistration.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include "platform/display/output/e_TextDevices.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <tuple>

using namespace pluvo;
using namespace pluvo::test;

namespace {

class CopyAsSimpleLines : public DisplayWorldTest {
protected:
    void SetUp() override
    {
        DisplayWorldTest::SetUp();
        RegisterDisplayDrawingClasses();
        RegisterDisplaySymbologyClasses();
        RegisterDisplayTopoLClasses();
        RegisterDisplayLinesClasses();
        SetServiceDirectory(dir.path());
        // One model metre to a pixel; a signature millimetre is a metre.
        device = makeBitmapDevice(200, 100, {100, 50}, 3779.527559055);
        device->Projection()->SetVirtualScale(1000 * device->Projection()->GetModelLengthHoriz(1.0));
        device->Clear();
    }
    void TearDown() override
    {
        SetServiceDirectory(QString());
        DisplayWorldTest::TearDown();
    }
    static TTopolLineElement *line(const std::vector<TDoubleCoord> &v, int code) { return topolLine(v, code); }
    static std::vector<TDoubleCoord> vertices(TElement *object)
    {
        std::vector<TDoubleCoord> v;
        auto *g = dynamic_cast<TPolyElement *>(static_cast<TGeometryElement *>(object)->Geometry());
        for (int i = 0; g && i < g->CoordsCount(); ++i)
            v.push_back({g->GetX(i), g->GetY(i)});
        return v;
    }

    QTemporaryDir dir;
    std::unique_ptr<TBitmapDevice> device;
};

TEST_F(CopyAsSimpleLines, TheDeviceCollectsMovesAndDrawsAsPolylines)
{
    TPolyLine_Device collector;
    collector.SetDevice(device.get());
    auto *lines = new TPolyLineCollection;
    collector.SetLines(lines);
    collector.Reset();
    collector.MoveTo(0, 0);
    collector.LineTo(10, 0);
    collector.LineTo(10, 10);
    collector.MoveTo(50, 50); // a lone point: dropped
    collector.MoveTo(20, 20);
    collector.LineTo(30, 20);
    TPolyLineElement whole;
    whole.AddXY(1, 2);
    whole.AddXY(3, 4);
    whole.AddXY(5, 6);
    collector.Polyline(&whole);
    collector.Close();
    ASSERT_EQ(lines->GetCount(), 3);
    auto coords = [&](int i) {
        auto *p = static_cast<TPolyLineElement *>(lines->Get(i));
        std::vector<TDoubleCoord> v;
        for (int k = 0; k < p->CoordsCount(); ++k)
            v.push_back({p->GetX(k), p->GetY(k)});
        return v;
    };
    EXPECT_EQ(coords(0), (std::vector<TDoubleCoord>{{0, 0}, {10, 0}, {10, 10}}));
    EXPECT_EQ(coords(1), (std::vector<TDoubleCoord>{{20, 20}, {30, 20}}));
    EXPECT_EQ(coords(2), (std::vector<TDoubleCoord>{{1, 2}, {3, 4}, {5, 6}}));
    // Close updated the rectangle of the collection.
    EXPECT_EQ(lines->GetRect()->DoubleRect().MaxX, 30);
}

TEST_F(CopyAsSimpleLines, ASignatureBecomesItsDashesAsPlainLines)
{
    // Dashes of 10 m with gaps of 10 m along a straight line of 100 m.
    ASSERT_TRUE(writeFile(dir.filePath(QStringLiteral("linzn.txt")),
                          "[LINIOVAZNACKA]\nKOD=1001\n[RETEZ]\n[CLANEK]\nVELIKOST=10\nVZDALENOST=10\n[END]\n[END]\n[END]\n"));
    TPolyLineCollection layer;
    layer.AddElement(line({{50, 50}, {150, 50}}, 1001));
    TCopyAsSimpleLines tool;
    tool.SetInput(&layer);
    tool.SetDevice(device.get());
    tool.DoIt();
    EXPECT_EQ(tool.Error(), 0);
    auto *output = dynamic_cast<TEntity *>(tool.Output());
    ASSERT_TRUE(output);
    ASSERT_GE(output->GetCount(), 4);
    double total = 0;
    for (TElement *e : output->Children()) {
        auto *object = dynamic_cast<TTopolLineElement *>(e);
        ASSERT_TRUE(object);
        EXPECT_EQ(object->Druh(), 1);
        EXPECT_EQ(object->Barva(), 13);
        EXPECT_EQ(object->Znacka(), 0);
        const auto v = vertices(object);
        ASSERT_EQ(v.size(), 2u);
        EXPECT_NEAR(v[0].Y, 50, 1e-6);
        total += std::abs(v[1].X - v[0].X);
    }
    // Half the line is dashes.
    EXPECT_NEAR(total, 50, 10.01);
    // The last drawn comes first.
    EXPECT_GT(vertices(output->Get(0))[0].X, vertices(output->Get(output->GetCount() - 1))[0].X);
}

TEST_F(CopyAsSimpleLines, ANamedRendererDrawsTheLineAsItIs)
{
    TPolyLineCollection layer;
    layer.AddElement(line({{10, 10}, {60, 10}, {60, 40}}, 0));
    TGeometryElementCollection output;
    TCopyAsSimpleLines tool;
    tool.SetInput(&layer);
    tool.SetOutput(&output);
    tool.SetDevice(device.get());
    tool.InterpretName = QStringLiteral("TInterpretTopLinii");
    tool.DoIt();
    ASSERT_EQ(output.GetCount(), 1);
    EXPECT_EQ(vertices(output.Get(0)), (std::vector<TDoubleCoord>{{10, 10}, {60, 10}, {60, 40}}));
    EXPECT_TRUE(dynamic_cast<TInterpretTopLinii *>(tool.Interpret()));
}

TEST_F(CopyAsSimpleLines, WrongInputsAndANameThatIsNoRenderer)
{
    TPolyLineCollection layer;
    layer.AddElement(line({{10, 10}, {60, 10}}, 0));
    TNameElement notAnEntity;
    struct Case {
        const char *what;
        bool withDevice;
        TElement *input;
        TElement *output;
    } cases[] = {
        {"no device", false, &layer, nullptr},
        {"no input", true, nullptr, nullptr},
        {"output not an entity", true, &layer, &notAnEntity},
    };
    for (const Case &c : cases) {
        TCopyAsSimpleLines tool;
        tool.SetInput(c.input);
        tool.SetOutput(c.output);
        if (c.withDevice)
            tool.SetDevice(device.get());
        tool.DoIt();
        EXPECT_EQ(tool.Error(), 1) << c.what;
    }
    TGeometryElementCollection output;
    TCopyAsSimpleLines tool;
    tool.SetInput(&layer);
    tool.SetOutput(&output);
    tool.SetDevice(device.get());
    tool.InterpretName = QStringLiteral("TPolyLineElement");
    tool.DoIt();
    EXPECT_EQ(tool.Error(), 0);
    EXPECT_EQ(output.GetCount(), 0);
    EXPECT_EQ(tool.NumberToPropertyName(0), QStringLiteral("Device"));
    EXPECT_EQ(tool.NumberToPropertyName(3), QStringLiteral("InterpretName"));
}

// The capture device's rules, call by call: each case is a list of calls,
// the vertex lists left in Lines and whether the inner picture stayed blank.
TEST_F(CopyAsSimpleLines, TheDeviceRecordsOnlyFromAMoveAndNeverDrawsItself)
{
    enum Op { Move, Line, Reset, Close, NoLines };
    struct Call {
        Op op;
        double x = 0, y = 0;
    };
    using Lines = std::vector<std::vector<TDoubleCoord>>;
    struct Case {
        const char *what;
        std::vector<Call> calls;
        Lines expected;
    } cases[] = {
        {"a draw before any move records nothing", {{Line, 5, 5}, {Line, 6, 6}, {Close}}, {}},
        {"a move without Lines records nothing", {{NoLines}, {Move, 1, 1}, {Line, 2, 2}, {Close}}, {}},
        {"two moves in a row drop the first point",
         {{Move, 1, 1}, {Move, 2, 2}, {Line, 3, 3}, {Close}},
         {{{2, 2}, {3, 3}}}},
        {"a stroke of three vertices", {{Move, 0, 0}, {Line, 4, 0}, {Line, 4, 3}, {Close}}, {{{0, 0}, {4, 0}, {4, 3}}}},
        {"a lone point left by Close is dropped", {{Move, 0, 0}, {Line, 1, 0}, {Move, 9, 9}, {Close}}, {{{0, 0}, {1, 0}}}},
        {"Reset keeps a one-vertex polyline and forgets it", {{Move, 7, 7}, {Reset}, {Line, 8, 8}, {Close}}, {{{7, 7}}}},
        {"a draw after Close extends the closed polyline",
         {{Move, 0, 0}, {Line, 1, 0}, {Close}, {Line, 2, 0}},
         {{{0, 0}, {1, 0}, {2, 0}}}},
    };
    for (const Case &c : cases) {
        device->Clear();
        const QImage blank = device->Bitmap()->copy();
        TPolyLine_Device collector;
        collector.SetDevice(device.get());
        auto *lines = new TPolyLineCollection;
        collector.SetLines(lines);
        collector.Reset();
        for (const Call &call : c.calls) {
            switch (call.op) {
            case Move: collector.MoveTo(call.x, call.y); break;
            case Line: collector.LineTo(call.x, call.y); break;
            case Reset: collector.Reset(); break;
            case Close: collector.Close(); break;
            case NoLines: collector.SetLines(nullptr); break;
            }
        }
        Lines got;
        if (TEntity *held = collector.Lines()) {
            for (TElement *e : held->Children()) {
                auto *p = static_cast<TPolyLineElement *>(e);
                std::vector<TDoubleCoord> v;
                for (int k = 0; k < p->CoordsCount(); ++k)
                    v.push_back({p->GetX(k), p->GetY(k)});
                got.push_back(v);
            }
        }
        EXPECT_EQ(got, c.expected) << c.what;
        EXPECT_EQ(*device->Bitmap(), blank) << c.what << ": the inner device was drawn on";
    }
}

TEST_F(CopyAsSimpleLines, TheBoxOfAStrokeIsSetByTheNextMoveOrClose)
{
    TPolyLine_Device collector;
    collector.SetDevice(device.get());
    auto *lines = new TPolyLineCollection;
    collector.SetLines(lines);
    collector.MoveTo(0, 0);
    collector.LineTo(4, 0);
    collector.LineTo(4, 3);
    auto *stroke = collector.ActiveLine();
    ASSERT_TRUE(stroke);
    collector.MoveTo(10, 10);
    EXPECT_EQ(stroke->GetRect()->DoubleRect().MaxX, 4);
    EXPECT_EQ(stroke->GetRect()->DoubleRect().MaxY, 3);
    // Pen settings go on to the inner device.
    collector.SetPen(QPen(QColor(1, 2, 3), 7));
    EXPECT_EQ(device->GetPen()->color(), QColor(1, 2, 3));
    // Without an inner device the other calls do nothing.
    TPolyLine_Device alone;
    alone.SetPen(QPen(Qt::red));
    alone.FillRect(TDoubleRect{0, 0, 1, 1});
}

TEST_F(CopyAsSimpleLines, AFinishedStrokeHasTheBoxAndLabelPointOfItsVertices)
{
    // Each stroke drawn on the device against the same vertices made a
    // polyline by hand: box, reference point and angle agree to the bit.
    const std::vector<std::vector<TDoubleCoord>> strokes = {
        {{0, 0}, {6, 0}},
        {{6, 8}, {0, 8}},
        {{1.25, -3.5}, {-7.75, 11.125}},
        {{2, 2}, {2, 2}},
        {{0.1, 0.2}, {0.3, 0.7}, {-0.4, 0.9}},
        {{5, 5}, {5, 9}, {9, 9}, {9, 5}},
    };
    TPolyLine_Device collector;
    auto *lines = new TPolyLineCollection;
    collector.SetLines(lines);
    for (const auto &stroke : strokes) {
        collector.MoveTo(stroke[0].X, stroke[0].Y);
        for (size_t i = 1; i < stroke.size(); ++i)
            collector.LineTo(stroke[i].X, stroke[i].Y);
    }
    collector.Close();
    ASSERT_EQ(lines->GetCount(), int(strokes.size()));
    for (size_t k = 0; k < strokes.size(); ++k) {
        TPolyLineElement byHand;
        for (const TDoubleCoord &c : strokes[k])
            byHand.AddXY(c.X, c.Y);
        byHand.RecalculateRect();
        byHand.CalculateLabelProps();
        auto *made = static_cast<TPolyLineElement *>(lines->Get(int(k)));
        EXPECT_EQ(made->GetRect()->DoubleRect(), byHand.GetRect()->DoubleRect()) << k;
        EXPECT_EQ(made->AbsRefX(), byHand.AbsRefX()) << k;
        EXPECT_EQ(made->AbsRefY(), byHand.AbsRefY()) << k;
        EXPECT_EQ(made->Angle(), byHand.Angle()) << k;
    }
}

TEST_F(CopyAsSimpleLines, AStrokeBeingDrawnStaysInLinesWhenTheDeviceGoes)
{
    TPolyLineCollection kept;
    for (bool freed : {false, true}) {
        auto *lines = new TPolyLineCollection;
        kept.AddElement(lines);
        auto draw = [lines](TPolyLine_Device &collector) {
            collector.SetLines(lines);
            collector.MoveTo(1, 1);
            collector.LineTo(2, 1);
            collector.LineTo(2, 3);
        };
        if (freed) {
            auto *collector = new TPolyLine_Device;
            draw(*collector);
            delete collector;
        } else {
            TPolyLine_Device collector;
            draw(collector);
        }
        ASSERT_EQ(lines->GetCount(), 1) << freed;
        EXPECT_EQ(static_cast<TPolyLineElement *>(lines->Get(0))->CoordsCount(), 3) << freed;
    }
}

TEST_F(CopyAsSimpleLines, TheRecorderGivesTheLinesOfTheCollectingDevice)
{
    // The same calls on both devices; the recorder's strokes are made lines
    // in runs, the collector's polylines all at once. Every line agrees to
    // the bit: vertices, box, reference point, angle and codes.
    enum Op { Move, Line, Reset, Close, Whole, Free };
    struct Call {
        Op op;
        double x = 0, y = 0;
    };
    struct Case {
        const char *what;
        std::vector<Call> calls;
        int lines;
        int run = 2;
    };
    std::vector<Case> cases = {
        {"strokes of two points, as a font draws",
         {{Move, 0, 0}, {Line, 6, 0}, {Move, 6, 8}, {Line, 0, 8}, {Move, 1.25, -3.5}, {Line, -7.75, 11.125}, {Close}},
         3},
        {"a stroke of one point twice", {{Move, 2, 2}, {Line, 2, 2}, {Close}}, 1},
        {"two moves in a row, a longer stroke, a lone point at the end",
         {{Move, 1, 1}, {Move, 0.1, 0.2}, {Line, 0.3, 0.7}, {Line, -0.4, 0.9}, {Move, 9, 9}, {Close}},
         1},
        {"a draw before any move", {{Line, 5, 5}, {Line, 6, 6}, {Move, 0, 0}, {Line, 1, 1}, {Close}}, 1},
        {"Reset keeps the strokes being drawn unfinished",
         {{Move, 7, 7}, {Reset}, {Move, 0, 0}, {Line, 3, 1}, {Line, 4, 4}, {Reset}, {Line, 8, 8}, {Close}},
         2},
        {"a whole vertex list between strokes",
         {{Move, 0, 0}, {Line, 1, 0}, {Whole}, {Move, 3, 3}, {Line, 3, 4}, {Close}},
         3},
        {"the device goes while a stroke is drawn", {{Move, 0, 0}, {Line, 1, 0}, {Move, 2, 2}, {Line, 5, 1}, {Free}}, 2},
    };
    // Strokes over several blocks of the record, made in runs of 50 that
    // cross from one block into the one before.
    Case many{"strokes over several blocks", {}, 2 * StrokeRecord::kBlockStrokes + 100, 50};
    for (int i = 0; i < many.lines; ++i) {
        many.calls.push_back({Move, i * 0.5, i % 7 * 1.0});
        for (int k = 0; k <= i % 3; ++k)
            many.calls.push_back({Line, i * 0.5 + k + 1, i % 5 * 2.0 - k});
    }
    many.calls.push_back({Close});
    cases.push_back(many);
    TPolyLineElement whole;
    for (double x : {10.0, 12.5, 11.0})
        whole.AddXY(x, x / 2);
    for (const Case &c : cases) {
        device->Clear();
        const QImage blank = device->Bitmap()->copy();
        TPolyLineCollection expected, got;
        // The collector becomes an owner of its Lines: they have another.
        TOwnerEntity holder;
        auto *collected = new TPolyLineCollection;
        holder.AddElement(collected);
        auto *collector = new TPolyLine_Device;
        collector->SetDevice(device.get());
        collector->SetLines(collected);
        auto *recorder = new TStrokeRecorder_Device;
        recorder->SetDevice(device.get());
        const std::shared_ptr<StrokeRecord> record = recorder->Record();
        // A third recorder's blocks become lines as soon as they are full
        // and give their room to the next block (as the text tools use
        // it): at no time more than two blocks hold memory.
        auto *recycling = new TStrokeRecorder_Device;
        recycling->SetDevice(device.get());
        const std::shared_ptr<StrokeRecord> recycled = recycling->Record();
        std::vector<std::vector<TElement *>> blockLines;
        TBoxRun boxes;
        int mostBlocksHeld = 0;
        auto makeBlocks = [&](int upTo) {
            while (int(blockLines.size()) < upTo) {
                blockLines.emplace_back();
                BlockToPlainLines(recycled->blocks[blockLines.size() - 1], blockLines.back(), &boxes);
                recycled->Recycle(int(blockLines.size()) - 1);
            }
            int held = recycled->spare.xy.capacity() > 0;
            for (const StrokeRecord::Block &b : recycled->blocks)
                held += b.xy.capacity() > 0;
            mostBlocksHeld = std::max(mostBlocksHeld, held);
        };
        for (TDevice *d : {static_cast<TDevice *>(collector), static_cast<TDevice *>(recorder),
                           static_cast<TDevice *>(recycling)}) {
            d->Reset();
            for (const Call &call : c.calls) {
                switch (call.op) {
                case Move: d->MoveTo(call.x, call.y); break;
                case Line: d->LineTo(call.x, call.y); break;
                case Reset: d->Reset(); break;
                case Close: d->Close(); break;
                case Whole: d->Polyline(&whole); break;
                case Free: break;
                }
                if (d == recycling)
                    makeBlocks(int(recycled->blocks.size()) - 1);
            }
        }
        delete collector;
        delete recorder;
        delete recycling;
        const int recycledStrokes = recycled->Count();
        makeBlocks(int(recycled->blocks.size()));
        PolylinesToPlainLines(*collected, expected);
        for (int last = record->Count() - 1; last >= 0;)
            last -= StrokesToPlainLines(*record, last, c.run, got);
        EXPECT_EQ(expected.GetCount(), c.lines) << c.what;
        EXPECT_EQ(PlainLineFactsOf(got), PlainLineFactsOf(expected)) << c.what;
        // The blocks' lines, the last block first, are the same lines, and
        // their boxes gathered are those the collected lines give.
        TPolyLineCollection byBlocks;
        for (auto b = blockLines.rbegin(); b != blockLines.rend(); ++b)
            byBlocks.AddElementsRun(b->data(), int(b->size()));
        EXPECT_EQ(recycledStrokes, c.lines) << c.what;
        EXPECT_EQ(PlainLineFactsOf(byBlocks), PlainLineFactsOf(expected)) << c.what;
        EXPECT_LE(mostBlocksHeld, 2) << c.what;
        expected.ResetAndUpdate();
        boxes.PutOn(byBlocks);
        EXPECT_EQ(byBlocks.GetRect()->DoubleRect(), expected.GetRect()->DoubleRect()) << c.what;
        for (const PlainLineFacts &f : PlainLineFactsOf(got))
            EXPECT_EQ(std::tuple(f.druh, f.barva, f.znacka), std::tuple(1, 13, 0)) << c.what;
        // A whole vertex list is drawn on the inner device too, by both.
        const bool drawsWhole =
            std::any_of(c.calls.begin(), c.calls.end(), [](const Call &k) { return k.op == Whole; });
        if (!drawsWhole) {
            EXPECT_EQ(*device->Bitmap(), blank) << c.what << ": the inner device was drawn on";
        }
    }
    // Asking past the strokes makes nothing.
    TPolyLineCollection none;
    EXPECT_EQ(StrokesToPlainLines(StrokeRecord{}, 5, 3, none), 0);
    EXPECT_EQ(none.GetCount(), 0);
}

TEST_F(CopyAsSimpleLines, TheListingRendererWritesOneLinePerElementOnATextFileOnly)
{
    TPolyLineCollection layer;
    layer.SetName(QStringLiteral("Vrstva"));
    layer.AddElement(line({{1, 1}, {2, 2}}, 0));
    layer.Get(0)->SetName(QStringLiteral("Cesta"));
    const QString path = dir.filePath(QStringLiteral("pruchod.txt"));
    auto *file = new TTextFileDevice;
    file->SetFileName(path);
    TTextDeviceInterpret listing;
    listing.SetDevice(file);
    listing.SetInput(&layer);
    listing.DoIt();
    file->Close();
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The layer, its line object, then what the walk finds inside it.
    const QList<QByteArray> rows = written.readAll().split('\n');
    ASSERT_GE(rows.size(), 3);
    EXPECT_EQ(rows[0], "TDI: Vrstva\r");
    EXPECT_EQ(rows[1], "TDI: Cesta\r");
    for (int i = 0; i + 1 < rows.size(); ++i)
        EXPECT_TRUE(rows[i].startsWith("TDI: ")) << rows[i].constData();

    device->Clear();
    const QImage blank = device->Bitmap()->copy();
    TTextDeviceInterpret onScreen;
    onScreen.SetDevice(device.get());
    onScreen.SetInput(&layer);
    onScreen.DoIt();
    onScreen.SetDevice(nullptr);
    EXPECT_EQ(*device->Bitmap(), blank);
}

} // namespace
