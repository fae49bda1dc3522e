// The viewer on the offscreen platform: a script shows a model and saves
// its picture; keys, the rubber band and the scale dialog change the view
// once per request; a batch print prints once and the viewer ends.

#include "app/shell/controls/tests/ControlsTestSupport.h"
#include "app/shell/map/MapRegistration.h"
#include "app/shell/core/e_Options.h"
#include "app/shell/map/t_Viewer.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/core/tools/t_Technology.h"
#include "platform/core/world/e_World.h"
#include "platform/display/Colors.h"
#include "platform/display/areas/AreaInterprets.h"
#include "platform/display/e_InterpretScript.h"
#include "platform/display/e_Page.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GeometryElement.h"

#include "gis/models/forest/e_ForestUnits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

namespace pluvo::test {
namespace {

// The picture test pairs the four entries with its counters by index, so their order is part of
// its expectations: 0 and 1 share a row, as do 2 and 3, while 0 and 2 share a column.
struct Stand {
    double x, y;    // lower left corner of a 400 × 400 m square
    quint32 rgb;    // red in the lowest byte
};
// Red lower left, green lower right, blue upper left, yellow upper right.
const Stand kStands[] = {{0, 0, 0x0000FF}, {500, 0, 0x00FF00}, {0, 500, 0xFF0000}, {500, 500, 0x00FFFF}};

// Gives each test a world with the map module registered and a message pump that drains it.
// Viewers and the print owner are tracked in made, so a test may leave them behind even when it
// fails halfway.
class ViewerTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        InitShellMapModule();
        // Code that waits for messages gets the world's own queue here. The world is looked up at
        // each call and not captured, so the pump also copes with there being none.
        SetMessagePump([] {
            if (World())
                World()->ProcessMessages();
        });
    }
    void TearDown() override
    {
        // A viewer that has already ended itself reads as null here, and deleting null does
        // nothing. The rest must go before the base class takes its environment down.
        for (const WeakRef<TElement> &e : made)
            delete e.get();
        ControlsTest::TearDown();
    }
    // The four stands in a layer and a script that draws them by their
    // colours, both in the object model (as "Porosty" and "Skript").
    void modelInObjectModel()
    {
        auto *layer = new TRectEntity;
        layer->SetName(QStringLiteral("Porosty"));
        for (const Stand &s : kStands) {
            auto *area = new TAreaElement;
            area->AddXY(s.x, s.y);
            area->AddXY(s.x + 400, s.y);
            area->AddXY(s.x + 400, s.y + 400);
            area->AddXY(s.x, s.y + 400);
            // The bounds are recalculated once the four corners are in, so that they cover the
            // whole square.
            area->RecalculateRect();
            auto *stand = new Tgis_Porost;
            stand->SetGeometry(area);
            // The colour passes through a 15-bit form. The picture test compares channels exactly,
            // which is why the stands use just 0 and 255 per channel.
            stand->SetBarva(RGBToColor15(s.rgb));
            stand->SetZnacka(1); // below 1000: filled plain
            layer->AddAndUpdateRect(stand);
        }
        auto *script = new TInterpretScript;
        script->SetName(QStringLiteral("Skript"));
        script->SetPassesCount(1);
        script->SetPass(0);
        // Pairs the stand class with its drawing class. The pass count and the current pass are
        // set before this call.
        script->CreateAndAddClass(&Tgis_Porost::staticClass(), new Tgis_PorostInterpret);
        // The tests find both elements again by name through the object model, so they are not
        // added to made.
        World()->ObjectModel()->AddElement(layer);
        World()->ObjectModel()->AddElement(script);
    }
    TFormToolManager *viewer()
    {
        auto *v = new TFormToolManager;
        made.push_back(v);
        return v;
    }
    // Weak references, because a viewer can end by itself before the test does.
    std::vector<WeakRef<TElement>> made;
};

TEST_F(ViewerTest, AScriptShowsAModelAndSavesItsPictureInItsColours)
{
    modelInObjectModel();
    const QString png = programFolder() + QStringLiteral("porosty.png");
    // The page colour 16777215 is 0xFFFFFF, the white the test later looks for between the
    // squares. DOIT comes before SaveToFile, so the picture is drawn when it is saved.
    const QString script = writeProgramFile(QStringLiteral("zobraz.qex"),
                                            QStringLiteral("v:TFormToolManager = CREATE(TFormToolManager, Zobrazovac)\n"
                                                           "v.InterpretScript = WORLD.ObjectModel.Skript\n"
                                                           "v.PageColor = '16777215'\n"
                                                           "v.Input = WORLD.ObjectModel.Porosty\n"
                                                           "v.DOIT()\n"
                                                           "v.SaveToFile = '%1'\n")
                                                .arg(png));
    mainTool->SetExecuteScript(script);
    pump();
    ASSERT_TRUE(QFileInfo::exists(png)) << "the script saved no picture";
    const QImage picture(png);
    // Setting the variable to a path keeps a copy of the picture. This happens before the checks
    // on its content, so a picture that fails them can still be looked at.
    if (qEnvironmentVariableIsSet("VOREM_KEEP_PICTURE"))
        picture.save(qEnvironmentVariable("VOREM_KEEP_PICTURE"));
    ASSERT_FALSE(picture.isNull());
    // Each stand's colour fills a block of the picture, placed as the
    // stands lie: red left of green and below blue, yellow upper right.
    struct Found {
        // Counts the pixels that match the stand's colour exactly; sx and sy first add up their
        // positions and later hold the mean, which is the centre of the colour's block.
        qint64 count = 0;
        double sx = 0, sy = 0;
    } found[4];
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            for (int i = 0; i < 4; ++i) {
                const quint32 rgb = kStands[i].rgb;
                // Red sits in the lowest byte: for 0x00FF00 the three parts are red 0, green 255
                // and blue 0. Pixels blended at an edge match no stand and are not counted.
                if (qRed(p) == int(rgb & 0xFF) && qGreen(p) == int((rgb >> 8) & 0xFF) &&
                    qBlue(p) == int((rgb >> 16) & 0xFF)) {
                    ++found[i].count;
                    found[i].sx += x;
                    found[i].sy += y;
                }
            }
        }
    // The product is formed in 64 bits, as are the counts it is compared with.
    const qint64 total = qint64(picture.width()) * picture.height();
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Each square covers some 16 % of the model's 900 × 900 m (less
        // when the picture is wider than the model).
        EXPECT_GT(found[i].count, total / 20);
        found[i].sx /= double(found[i].count);
        found[i].sy /= double(found[i].count);
    }
    EXPECT_LT(found[0].sx, found[1].sx);     // red left of green
    EXPECT_GT(found[0].sy, found[2].sy);     // red below blue (pixel rows grow downwards)
    EXPECT_NEAR(found[0].sy, found[1].sy, 2); // on one row
    EXPECT_NEAR(found[0].sx, found[2].sx, 2); // in one column
    EXPECT_NEAR(found[3].sx, found[1].sx, 2);
    EXPECT_NEAR(found[3].sy, found[2].sy, 2);
    // Between the squares the page's white shows.
    const QRgb gap = picture.pixel(int((found[0].sx + found[1].sx) / 2), int(found[0].sy));
    // The red and green centres lie at 200 m and 700 m, so their midpoint is 450 m, in the middle
    // of the empty strip from 400 to 500 m. The mask drops the alpha byte.
    EXPECT_EQ(gap & 0xFFFFFF, 0xFFFFFFu);
}

// Each input of the viewer asks for the installation's transparency check
// "$SCRIPT\\FormTool_CheckTransparency.qex": taken from the script folder
// (the option ScriptDirectory, else the program's folder); an installation
// without it runs nothing and hears of nothing.
TEST_F(ViewerTest, TheTransparencyCheckComesFromTheScriptFolderAndIsOptional)
{
    modelInObjectModel();
    TElement *layer = World()->ObjectModel()->FindElementName(QStringLiteral("Porosty"));
    TFormToolManager *v = viewer();
    v->SetInput(layer);
    pump();
    // At this point no check script has been written, so setting the input must neither show a
    // message nor log a file as not found.
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(mainTool->Protocol().filter(QStringLiteral("nenalezen")).isEmpty());

    struct Case {
        QString option;
        QString folder;
    };
    // No option means the program's folder; a plain name is a folder below it; backslashes and a
    // closing separator are accepted as well.
    const Case cases[] = {
        {QString(), programFolder()},
        {QStringLiteral("skripty"), programFolder() + QStringLiteral("skripty/")},
        {QStringLiteral("Skripty\\Mapy\\"), programFolder() + QStringLiteral("Skripty/Mapy/")},
    };
    // The check script writes this file, so its presence proves that the script ran.
    const QString mark = programFolder() + QStringLiteral("zkontrolovano.txt");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.option.toStdString());
        mainTool->Options()->SetPropertyStringByName(QStringLiteral("ScriptDirectory"), c.option);
        ASSERT_TRUE(QDir().mkpath(c.folder));
        const QString script = c.folder + QStringLiteral("FormTool_CheckTransparency.qex");
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("z:TStringListElement = CREATE(TStringListElement, z)\n"
                                  "z.NextName = 'ano'\n"
                                  "z.SaveToFile = '%1'\n")
                       .arg(mark)
                       .toUtf8());
        file.close();
        // Without this the mark left by the previous case would make the next one pass.
        QFile::remove(mark);
        // The layer is the same as before, yet setting it again must ask for the check again.
        v->SetInput(layer);
        pump();
        EXPECT_TRUE(QFileInfo::exists(mark)) << "the check did not run";
        EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(QLatin1Char('\n')).toStdString();
        // A script left behind could be found by a later case that looked in the wrong folder.
        QFile::remove(script);
    }
}

TEST_F(ViewerTest, EachKeyChangesTheScaleOnce)
{
    modelInObjectModel();
    struct Case {
        int key;
        double after;
    };
    // F5 halves the scale, F6 doubles it and Escape leaves it. A key handled twice would give 250
    // or 4000 instead of 500 or 2000.
    for (const Case c : {Case{vkF5, 500}, Case{vkF6, 2000}, Case{vkEscape, 1000}}) {
        SCOPED_TRACE(c.key);
        TFormToolManager *v = viewer();
        v->SetInput(World()->ObjectModel()->FindElementName(QStringLiteral("Porosty")));
        v->SetScale(1000);
        // The expected scales hold for this tool, so the test stops here if another one is active.
        ASSERT_EQ(v->ActiveToolName(), QStringLiteral("Prohlížeč"));
        TPluvoKeyEvent::Create(tm_Keydown, v, v, c.key, 0)->Post();
        pump();
        EXPECT_DOUBLE_EQ(v->Scale(), c.after);
    }
}

TEST_F(ViewerTest, TheRubberBandZoomsToItsRectangleOrCentresOnAClick)
{
    modelInObjectModel();
    struct Case {
        QPoint from, to;
        bool zooms;
    };
    const Case cases[] = {{{100, 50}, {300, 150}, true},
                          {{100, 50}, {102, 52}, false},   // 2 × 2 pixels: a click
                          {{300, 150}, {100, 50}, false}}; // towards the upper left
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x() << "," << c.from.y() << " to " << c.to.x() << "," << c.to.y());
        TFormToolManager *v = viewer();
        // The picture gets its size before the input, so that the pixel positions of the cases lie
        // inside a known 400 × 300 area.
        v->ImageDevice()->ResizeBitmap(400, 300);
        v->SetInput(World()->ObjectModel()->FindElementName(QStringLiteral("Porosty")));
        TPageProjection *projection = v->Projection();
        // The band and the release point are turned into model coordinates before the events,
        // because the events change the projection they are measured with.
        const TDoubleRect band =
            projection->GetModelRect(c.from.x(), c.from.y(), c.to.x(), c.to.y());
        const TDoubleCoord release = projection->GetModelPoint(c.to.x(), c.to.y());
        // One event at a time, as a person's hand gives them.
        TPluvoMouseEvent::Create(tm_MouseDown, v, v, mbLeft, ssLeft, c.from.x(), c.from.y(), true)->Post();
        pump();
        TPluvoMouseEvent::Create(tm_MouseMove, v, v, 0, ssLeft, c.to.x(), c.to.y(), true)->Post();
        pump();
        TPluvoMouseEvent::Create(tm_MouseUp, v, v, mbLeft, ssLeft, c.to.x(), c.to.y(), true)->Post();
        pump();
        const TDoubleRect view = projection->GetModelView();
        if (c.zooms) {
            EXPECT_NEAR((view.MinX + view.MaxX) / 2, (band.MinX + band.MaxX) / 2, 1e-6);
            EXPECT_NEAR((view.MinY + view.MaxY) / 2, (band.MinY + band.MaxY) / 2, 1e-6);
            // The band of 200 × 100 pixels is flatter than the 400 × 300 picture, so the width is
            // the tight direction. The view may be larger than the band but must not cut it.
            EXPECT_LE(view.MinX, band.MinX + 1e-6);
            EXPECT_GE(view.MaxX, band.MaxX - 1e-6);
        } else {
            // The view centres on where the button was released, not where it was pressed:
            // dragging from 300,150 to 100,50 centres on the model point that lay under 100,50.
            EXPECT_NEAR(projection->Center_X(), release.X, 1e-6);
            EXPECT_NEAR(projection->Center_Y(), release.Y, 1e-6);
        }
    }
}

TEST_F(ViewerTest, ScaleTextsAndPrintTitles)
{
    // Below 10 the text has three decimals, from 10 on none. The choice is made before rounding,
    // so 9.9996 counts as below 10 and becomes "10.000".
    for (auto [scale, text] : {std::pair{2.5, "2.500"}, {2500.4, "2500"}, {10.0, "10"}, {9.9996, "10.000"}})
        EXPECT_EQ(TFormToolManager::ScaleText(scale), QString::fromLatin1(text)) << scale;
    TFormToolManager *v = viewer();
    v->SetCaption(QStringLiteral("Zobrazovač"));
    // The caption serves as the title until a print file is set; then the file's name without its
    // folders takes its place.
    EXPECT_EQ(v->PrintTitle(), QStringLiteral(" Zobrazovač"));
    v->SetPrintToFileName(QStringLiteral("C:\\tisky\\view.bmp"));
    EXPECT_EQ(v->PrintTitle(), QStringLiteral(" view.bmp"));
}

TEST_F(ViewerTest, TheScaleDialogSetsANumberOrFitsWithoutRedrawing)
{
    modelInObjectModel();
    TFormToolManager *v = viewer();
    v->ImageDevice()->ResizeBitmap(400, 300);
    v->SetInput(World()->ObjectModel()->FindElementName(QStringLiteral("Porosty")));
    const double fitted = v->Scale();
    QString answer;
    // Stands in for the user at modal forms. It captures answer by reference, so the test changes
    // the reply simply by assigning before each message.
    TPLUVOForm::SetModalAnswerer([&answer](TPLUVOForm &form) {
        if (auto *dialog = dynamic_cast<Tf_SetScale *>(&form))
            dialog->SetText(answer);
        return 1;
    });
    // A decimal comma must be read as 2500.5.
    answer = QStringLiteral("2500,5");
    v->PostMsg(tm_NewScale, v, nullptr, false);
    pump();
    EXPECT_DOUBLE_EQ(v->Scale(), 2500.5);
    // Taken after the first dialog has been handled, so any drawing caused by the second one would
    // show as a difference.
    const int drawings = v->Drawings();
    answer = QStringLiteral("Zobraz vše");
    v->PostMsg(tm_NewScale, v, nullptr, false);
    pump();
    EXPECT_DOUBLE_EQ(v->Scale(), fitted);
    EXPECT_EQ(v->Drawings(), drawings) << "fitting by the dialog redrew";
    // The answerer refers to a local variable and must not outlive this test.
    TPLUVOForm::SetModalAnswerer(nullptr);
}

// Counts the ends of printing its viewers report.
class PrintOwner : public TTechnology {
public:
    void HandleMessage(TPluvoMessage *&message, bool &handled) override
    {
        // Counted before the base class sees the message, since it receives the pointer by
        // reference and may change it.
        if (message && message->Message() == tm_EndOfPrint)
            ++endsOfPrint;
        TTechnology::HandleMessage(message, handled);
    }
    int endsOfPrint = 0;
};

TEST_F(ViewerTest, CloseAfterPrintingPrintsOnceAndTheViewerEnds)
{
    modelInObjectModel();
    auto *owner = new PrintOwner;
    made.push_back(owner);
    // Not made through viewer(): this one belongs to the owner's tools and is expected to end by
    // itself, which the weak reference observes.
    auto *v = new TFormToolManager;
    owner->AddTool(v);
    const WeakRef<TFormToolManager> held(v);
    const QString pdf = programFolder() + QStringLiteral("tisk.pdf");
    v->SetInterpretScript(
        dynamic_cast<TInterpretScript *>(World()->ObjectModel()->FindElementName(QStringLiteral("Skript"))));
    v->SetInput(World()->ObjectModel()->FindElementName(QStringLiteral("Porosty")));
    v->SetPrintToFileName(pdf);
    v->SetSilentMode(true);
    v->SetCloseAfterPrinting(true);
    v->DoIt();
    // Further drawing requests while it draws and prints.
    v->PostMsg(tm_Review, v, nullptr, false);
    // Both requests are queued before the pump runs, so they arrive while the print job is still
    // pending. They must not cause a second print.
    v->PostMsg(tm_BreakAndReview, v, nullptr, false);
    pump();
    EXPECT_EQ(owner->endsOfPrint, 1);
    EXPECT_FALSE(held) << "the viewer did not end";
    EXPECT_TRUE(QFileInfo::exists(pdf));
    EXPECT_GT(QFileInfo(pdf).size(), 0);
}

} // namespace
} // namespace pluvo::test
