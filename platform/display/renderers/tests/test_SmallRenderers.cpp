// The small renderers shown through a recording device: what each draws,
// with which pen, brush and font, and what it leaves out.

#include "platform/display/tests/DisplayTestSupport.h"

#include "platform/core/condition/e_TextModel.h"
#include "platform/core/testing/TestClasses.h"
#include "platform/display/Colors.h"
#include "platform/display/renderers/RenderersRegistration.h"
#include "platform/display/renderers/t_DeviceTool.h"
#include "platform/display/renderers/t_GeneralInterprets.h"
#include "platform/display/renderers/t_NodeAreaInterprets.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/topology/TopologyRegistration.h"
#include "platform/geometry/topology/e_Node.h"
#include "platform/script/run/ScriptRegistration.h"

#include <QTemporaryDir>
#include <QTextStream>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// A canvas device without a canvas that writes down every drawing call
// with the pen, brush and font in force. Texts measure one model unit per
// character and two units high.
class RecordingDevice : public TCanvasDevice {
public:
    // One string per call in drawing order, so a test compares the order of the calls as well as
    // their contents. Nothing empties it between passes; a test that draws again clears it first.
    QStringList calls;
    QPen pen;
    QBrush brush;
    QFont font;
    quint32 textColour = 0;

    RecordingDevice()
    {
        Page()->SetRect(0, 0, 100, 100);
        Page()->SetResolution(1, 1);
        Projection()->ChangeProjection({50, 50}, Page(), 1); // 1 unit per pixel
    }
    // Renderers change the members through these pointers, and each recording method reads them
    // when it is called. A string therefore shows the tool as it stood at that call, not as it
    // ended up.
    QPen *GetPen() override { return &pen; }
    QBrush *GetBrush() override { return &brush; }
    QFont *GetFont() override { return &font; }
    // While false, the family is left out of the text calls, which keeps the other expectations
    // free of the platform's default font.
    bool fontSet = false; // the test names a font it sets
    void SetTextColor(quint32 c) override { textColour = c; }
    QString penText() const
    {
        return QStringLiteral("pen %1/%2").arg(QColorToRGB(pen.color())).arg(pen.width());
    }
    void MoveTo(double x, double y) override { calls << QStringLiteral("move %1 %2").arg(x).arg(y); }
    void LineTo(double x, double y) override
    {
        calls << QStringLiteral("line %1 %2 %3").arg(x).arg(y).arg(penText());
    }
    void PolyPolygon(TEntity *e) override
    {
        calls << QStringLiteral("area %1 brush %2/%3 %4")
                     .arg(e->GetName())
                     .arg(QColorToRGB(brush.color()))
                     .arg(brush.style() == Qt::NoBrush ? QStringLiteral("clear") : QStringLiteral("solid"))
                     .arg(penText());
    }
    // Both font sizes are written because a QFont keeps only one of them and answers -1 for the
    // other: "10000/-1" was set in pixels, "-1/10" in points.
    void TextOut(const QString &text, double x, double y) override
    {
        calls << QStringLiteral("text [%1] %2 %3 size %4/%5 colour %6%7")
                     .arg(text)
                     .arg(x)
                     .arg(y)
                     .arg(font.pixelSize())
                     .arg(font.pointSize())
                     .arg(textColour)
                     .arg(fontSet ? QStringLiteral(" font ") + font.family() : QString());
    }
    void TextOutDevice(int x, int y, const QString &text) override
    {
        calls << QStringLiteral("pixel text [%1] %2 %3 size %4").arg(text).arg(x).arg(y).arg(font.pixelSize());
    }
    // One pixel per character makes positions countable by hand: a text after the six characters
    // of "Číslo:" starts 6 pixels further right.
    int TextWidth(const QString &text) override { return int(text.size()); }
    double TextModelWidth(const QString &text) override { return text.size(); }
    double TextModelHeight(const QString &) override { return 2; }
};

class SmallRenderers : public DisplayTest {
protected:
    // A new fixture is built for each test, but the static flag lasts for the whole process, so
    // the modules and the test classes are registered by the first test alone.
    void SetUp() override
    {
        DisplayTest::SetUp();
        static bool done = false;
        if (!done) {
            done = true;
            InitTopologyModule();
            InitScriptModule();
            InitDisplayRenderersModule();
            registerTestClasses();
        }
        holder.AddElement(device.get()); // the device outlives the renderers' passes
    }
    // `holder` is declared after `device` and so is destroyed before it. Taking the device out
    // here leaves the unique_ptr as its one owner; otherwise the entity would still hold it when
    // it goes.
    void TearDown() override { holder.RemoveElement(device.get()); }

    // One element drawn as a caller does: NoRect, device, input, DoIt.
    void draw(TInterpret &renderer, TElement *element)
    {
        // With NoRect set, the element is drawn without regard to the view rectangle, so a test
        // may place it freely.
        renderer.SetNoRect(true);
        renderer.Reset(device.get());
        renderer.SetInput(element);
        renderer.DoIt();
        renderer.Close();
    }

    std::unique_ptr<RecordingDevice> device = std::make_unique<RecordingDevice>();
    TOwnerEntity holder;
};

// Count and Ratio are the values the renderers look up by property name, for text, position and
// colour alike. The caller takes the element over, in a unique_ptr or by adding it to an entity.
TTestElement *labelled(int count, double ratio)
{
    auto *e = new TTestElement;
    e->SetCount(count);
    e->SetRatio(ratio);
    return e;
}

} // namespace

// The point is (Ratio, Count) = (30.5, 12). Centring moves the text left by half its width of 7
// and up by half its height of 2: 30.5 - 3.5 = 27 and 12 + 1 = 13.
TEST_F(SmallRenderers, LabelWritesLiteralsAndValuesCentredOnItsPoint)
{
    TGeneralTextInterpret label;
    label.SetProcessClassName(QStringLiteral("TTestElement"));
    label.SetPropText(QStringLiteral("'č. ',Count"));
    label.SetPropX(QStringLiteral("Ratio"));
    label.SetPropY(QStringLiteral("Count"));
    label.SetValHeight(2);
    label.SetValFont(QStringLiteral("Arial"));
    label.SetColor(255);
    std::unique_ptr<TTestElement> e(labelled(12, 30.5));
    device->fontSet = true;
    draw(label, e.get());
    // "č. " + blank + "12" + blank: 7 characters wide, 2 high; at the
    // reference scale of 5000 the text is 10,000 pixels high.
    EXPECT_EQ(device->calls, (QStringList{"text [č.  12 ] 27 13 size 10000/-1 colour 255 font Arial"}));

    device->calls.clear();
    // Without centring the text starts at the point itself, 30.5 and 12. With the scale of 1 in
    // place of 5000, the height of 2 gives 2 pixels.
    label.SetDontCenter(true);
    label.SetAbsSize(true); // the projection's own scale, 1
    // The colour read from the element goes before the fixed one: Count is 12, so 12 is recorded
    // although SetColor(255) still stands.
    label.SetPropColor(QStringLiteral("Count"));
    draw(label, e.get());
    EXPECT_EQ(device->calls, (QStringList{"text [č.  12 ] 30.5 12 size 2/-1 colour 12 font Arial"}));
}

TEST_F(SmallRenderers, LabelWithoutHeightOrWithBadValuesWritesNothing)
{
    TGeneralTextInterpret label;
    label.SetProcessClassName(QStringLiteral("TTestElement"));
    label.SetPropText(QStringLiteral("Count"));
    label.SetPropX(QStringLiteral("Ratio"));
    label.SetPropY(QStringLiteral("Count"));
    std::unique_ptr<TTestElement> e(labelled(1, 2));
    draw(label, e.get()); // ValHeight 0, no PropHeight
    // The height is now valid, which leaves the unreadable Y as the one reason for the second pass
    // to write nothing. The calls of both passes gather in one list, so the single check at the
    // end covers both.
    label.SetValHeight(1);
    label.SetPropY(QStringLiteral("Label")); // empty: not a number
    draw(label, e.get());
    EXPECT_TRUE(device->calls.isEmpty());
}

// No PropX or PropY is set, so each label takes the reference point of its part: x + 5 and 15,
// which gives 15, 45 and 75 for the three parts.
TEST_F(SmallRenderers, LabelOfAMultiAreaIsWrittenAtEveryPart)
{
    TGeneralTextInterpret label;
    label.SetProcessClassName(QStringLiteral("TGeometryElement"));
    label.SetPropText(QStringLiteral("'P'"));
    label.SetValHeight(1);
    label.SetDontCenter(true);
    auto *multi = new TMultiAreaElement;
    for (double x : {10.0, 40.0, 70.0}) {
        TAreaElement *part = makeArea({{x, 10}, {x, 20}, {x + 10, 20}, {x + 10, 10}});
        part->SetAbsRefX(x + 5);
        part->SetAbsRefY(15);
        multi->AddElement(part);
    }
    TGeometryElement object;
    // The object takes the multi-area as its geometry, and the multi-area holds the parts; the
    // test frees none of them itself.
    object.SetGeometry(multi);
    draw(label, &object);
    ASSERT_EQ(device->calls.size(), 3);
    EXPECT_TRUE(device->calls[0].startsWith(QStringLiteral("text [P ] 15 15")));
    EXPECT_TRUE(device->calls[2].startsWith(QStringLiteral("text [P ] 75 15")));
}

// The inside class says which elements are entered, the process class which are handed to the next
// renderer. Children are taken in order and an entity is entered when it is met, so the element in
// `inner` is drawn before the one added to the root after it.
TEST_F(SmallRenderers, GeneralRendererEntersAndHandsOnByClass)
{
    TGeneralInterpret general;
    general.SetInsideClassName(QStringLiteral("TOwnerEntity"));
    general.SetProcessClassName(QStringLiteral("TTestElement"));
    EXPECT_EQ(general.InsideClassName(), QStringLiteral("TOwnerEntity"));
    auto *label = new TGeneralTextInterpret;
    label->SetProcessClassName(QStringLiteral("TTestElement"));
    label->SetPropText(QStringLiteral("Count"));
    label->SetPropX(QStringLiteral("Ratio"));
    label->SetPropY(QStringLiteral("Ratio"));
    label->SetValHeight(1);
    label->SetDontCenter(true);
    general.SetNextInterpret(label);
    TOwnerEntity root;
    auto *inner = new TOwnerEntity;
    root.AddElement(inner);
    inner->AddElement(labelled(1, 5));
    root.AddElement(labelled(2, 6));
    draw(general, &root);
    ASSERT_EQ(device->calls.size(), 2);
    EXPECT_TRUE(device->calls[0].startsWith(QStringLiteral("text [1 ] 5 5")));
    EXPECT_TRUE(device->calls[1].startsWith(QStringLiteral("text [2 ] 6 6")));
    // A name that stands for no class is not kept, and it also drops the earlier one: the getter
    // no longer answers TOwnerEntity.
    general.SetInsideClassName(QStringLiteral("TNeniTakova"));
    EXPECT_EQ(general.InsideClassName(), QString());
}

TEST_F(SmallRenderers, ScriptFileSetsTheGeneralRendererUp)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("popis.qex"));
    {
        // The inner block closes the file before the renderer reads it. The temporary text stream
        // writes its buffer out at the end of its statement, while the file is still open.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QTextStream(&f) << "ProcessClassName = 'TAreaElement'\nSymbolsFile = 'znacky.txt'\n";
    }
    TGeneralInterpret general;
    // Setting the property runs the script at once against this renderer: both values are there on
    // the next lines with no further call.
    general.SetPropertyStringByName(QStringLiteral("FileName"), path);
    EXPECT_EQ(general.ProcessClassName(), QStringLiteral("TAreaElement"));
    EXPECT_EQ(general.SymbolsFile(), QStringLiteral("znacky.txt"));
}

// Four lines meet at (20, 20). The marker is a triangle reaching 5 units from the node, closed by
// a last line back to (15, 15), and its text stands 5 units right and up, at (25, 25).
TEST_F(SmallRenderers, NodeMarkersShowTheirBranches)
{
    TOwnerEntity lines; // owns the lines; the node only holds them
    TNode node;
    // The name differs from the number of branches on purpose of the check: the text shows the 4
    // lines counted, not the 3 of the name.
    node.SetName(QStringLiteral("3"));
    for (TDoubleCoord end : {TDoubleCoord{30, 20}, TDoubleCoord{10, 20}, TDoubleCoord{20, 30}, TDoubleCoord{20, 10}}) {
        auto *line = makeLine({{20, 20}, end});
        lines.AddElement(line);
        node.AddLine(line, true);
    }
    ASSERT_EQ(node.BranchCount(), 4);
    TNodeInterpretEx marker;
    draw(marker, &node);
    EXPECT_EQ(device->calls, (QStringList{"move 15 15", "line 20 25 pen 16711935/3", "line 25 15 pen 16711935/3",
                                          "line 15 15 pen 16711935/3",
                                          "text [ 4 !] 25 25 size -1/10 colour 0"}));
    device->calls.clear();
    node.SetName(QStringLiteral("x"));
    // The plain marker also writes the branch count, but in 8 points instead of 10, with no extra
    // signs around it and with pen colour 255.
    TNodeInterpret plain;
    draw(plain, &node);
    EXPECT_EQ(device->calls.last(), QStringLiteral("text [4] 25 25 size -1/8 colour 0"));
    EXPECT_TRUE(device->calls[1].endsWith(QStringLiteral("pen 255/3")));
}

// The 2 by 2 area leaves no call at all, while the 20 by 20 one and the 10 by 10 parts are drawn.
// A cross with arms of 5 units marks each reference point: (20, 20) gives 15 to 25 both ways.
TEST_F(SmallRenderers, AreasAreFilledByKindAndSmallOnesSkipped)
{
    TAreaElementInterpret fill;
    std::unique_ptr<TAreaElement> tiny(makeArea({{1, 1}, {1, 3}, {3, 3}, {3, 1}}));
    tiny->SetName(QStringLiteral("mala"));
    std::unique_ptr<TAreaElement> single(makeArea({{10, 10}, {10, 30}, {30, 30}, {30, 10}}));
    single->SetName(QStringLiteral("jedna"));
    single->SetAbsRefX(20);
    single->SetAbsRefY(20);
    std::unique_ptr<TMultiAreaElement> multi(new TMultiAreaElement);
    for (double x : {40.0, 60.0}) {
        TAreaElement *part = makeArea({{x, 10}, {x, 20}, {x + 10, 20}, {x + 10, 10}});
        part->SetName(QStringLiteral("cast%1").arg(x));
        part->SetAbsRefX(x);
        part->SetAbsRefY(15);
        multi->AddElement(part);
    }
    multi->Update();
    // One Reset and one Close enclose three inputs, so a renderer can take element after element
    // in a single pass. The helper is not used, hence NoRect is not set here; the areas lie within
    // the page of 100 by 100 units.
    fill.Reset(device.get());
    for (TElement *e : {static_cast<TElement *>(tiny.get()), static_cast<TElement *>(single.get()),
                        static_cast<TElement *>(multi.get())}) {
        fill.SetInput(e);
        fill.DoIt();
    }
    fill.Close();
    EXPECT_EQ(device->calls, (QStringList{
                                 "area jedna brush 16776960/solid pen 0/1",
                                 "move 15 20",
                                 "line 25 20 pen 255/1",
                                 "move 20 15",
                                 "line 20 25 pen 255/1",
                                 "area cast40 brush 255/solid pen 0/1",
                                 "move 35 15",
                                 "line 45 15 pen 255/1",
                                 "move 40 10",
                                 "line 40 20 pen 255/1",
                                 "area cast60 brush 255/solid pen 0/1",
                                 "move 55 15",
                                 "line 65 15 pen 255/1",
                                 "move 60 10",
                                 "line 60 20 pen 255/1",
                             }));
    device->calls.clear();
    TAreaAsLineInterpret outline;
    outline.SetColor(65280);
    draw(outline, multi.get());
    // The colour goes to the pen. The recorder writes the brush colour even when the style is
    // clear, so the 255 seen here paints nothing. No crosses are drawn.
    EXPECT_EQ(device->calls, (QStringList{"area cast40 brush 255/clear pen 65280/1",
                                          "area cast60 brush 255/clear pen 65280/1"}));
}

// The second text follows the first on its line, at 4 + 6 = 10. The next paragraph returns to x =
// 4 and goes one line size down, 6 + 15 = 21, as pixel rows count downwards.
TEST_F(SmallRenderers, TextBlockWritesParagraphsWithElementValues)
{
    TGeneralFormatedTextBlockInterpret block;
    block.SetProcessClassName(QStringLiteral("TTestElement"));
    auto *style = new TParagraphStyle;
    style->SetTextSize(12);
    style->SetLineSize(15);
    style->SetFontName(QStringLiteral("Sans"));
    block.TextBlock()->SetParagraphStyle(style);
    block.SetValX(4);
    block.SetValY(6);
    auto *first = new TParagraph;
    first->SetText(QStringLiteral("Číslo:"));
    auto *value = new TVariableText;
    // The name of a variable text is the property to read from the element: Count gives "42".
    value->SetName(QStringLiteral("Count"));
    first->SetNextText(value);
    block.TextBlock()->SetNextParagraph(first);
    auto *second = new TParagraph;
    second->SetText(QStringLiteral("konec"));
    // A second call adds to the chain and does not replace the first paragraph; both appear in the
    // output.
    block.TextBlock()->SetNextParagraph(second);
    std::unique_ptr<TTestElement> e(labelled(42, 0));
    draw(block, e.get());
    EXPECT_EQ(device->calls, (QStringList{"pixel text [Číslo:] 4 6 size 12", "pixel text [42] 10 6 size 12",
                                          "pixel text [konec] 4 21 size 12"}));
    device->calls.clear();
    style->SetTextSize(0); // neither height nor size: nothing
    draw(block, e.get());
    EXPECT_TRUE(device->calls.isEmpty());
}

// The tool keeps no scale of its own. It passes the value to the projection of its device, so
// without a device it answers 0 and a set value is lost.
TEST_F(SmallRenderers, DeviceToolAnswersTheScaleOfItsDevice)
{
    TDeviceTool tool;
    EXPECT_EQ(tool.Scale(), 0);
    tool.SetScale(100); // ignored
    auto *own = new TBitmapDevice;
    tool.SetDevice(own);
    tool.SetScale(2500);
    EXPECT_EQ(tool.Scale(), 2500);
    EXPECT_EQ(own->Projection()->Scale(), 2500);
    tool.SetDevice(nullptr); // detached, not freed
    EXPECT_EQ(tool.GetCount(), 0);
    // After the detaching the tool no longer holds the device, so the test has to free it.
    delete own;
}
