// The sample project opened as the program opens it: the project becomes
// the main tool's, its map data is drawn in a map window with the sample's
// symbology (stand colours where the stands are), back and forward through
// the window's views restore them, the monitors in the window's tool bar
// show the cursor's coordinates and the scale; the main tool opens a
// viewer on an add-view request; and the view is exported as rasters.

#include "app/sample/SampleMapModels.h"
#include "app/sample/SampleProject.h"
#include "app/shell/MenuBar.h"
#include "app/shell/controls/ExtendedForm.h"
#include "app/shell/controls/t_ExtendedTools.h"
#include "app/shell/controls/tests/ControlsTestSupport.h"
#include "app/shell/core/MonitorTexts.h"
#include "app/shell/core/e_Project.h"
#include "app/shell/map/LayerImportDialog.h"
#include "app/shell/map/MapRegistration.h"
#include "app/shell/map/ProjectMapWindow.h"
#include "app/shell/map/t_GraphicForm.h"
#include "app/shell/map/t_Viewer.h"
#include "app/shell/map/testing/InstalledTools.h"
#include "app/shell/tools/t_ViewFrames.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/tools/t_Technology.h"
#include "platform/core/world/e_World.h"
#include "platform/display/Colors.h"
#include "platform/display/drawing/t_UniversalInterpret.h"
#include "platform/display/e_InterpretScript.h"
#include "platform/display/e_Page.h"
#include "platform/display/rasters/e_Raster.h"
#include "platform/display/scripts/ScriptsRegistration.h"
#include "platform/display/symbology/StrokeFont.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/shapefile/e_ShapeElements.h"
#include "platform/forms/e_InputEvents.h"
#include "platform/forms/ui/MapImage.h"
#include "platform/layout/printing/t_ExportToBitmap.h"
#include "platform/layout/rasters/LayoutRastersRegistration.h"
#include "platform/layout/rasters/e_RasterCollections.h"
#include "platform/layout/rasters/ui/LayoutRastersUiRegistration.h"
#include "platform/layout/rasters/ui/t_RasterManipulator.h"
#include "platform/layout/rasters/ui/t_RasterTransformer.h"
#include "platform/port/raster/RasterSource.h"
#include "platform/port/raster/RasterWriting.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QStatusBar>
#include <QLabel>
#include <QStandardPaths>
#include <QAction>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace pluvo::test {
namespace {

using namespace vorem::shell;

class SampleMapWindow : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        vorem::sample::RegisterSampleClasses();
        InitShellMapModule();
        QLocale::setDefault(QLocale::c());
        palette = GlobalPaletteEntries();
        service = ServiceDirectory();
        // The sample folder as the build writes it: the data, the
        // symbology and the project file.
        ASSERT_TRUE(vorem::sample::WriteSampleProject(sample.path()));
        TVOZIRUVEProject project;
        project.SetName(QStringLiteral("Vzor"));
        SaveModelFile(&project, QDir(sample.path()).filePath(QStringLiteral("Vzor.ZPR")));
    }
    void TearDown() override
    {
        SetGlobalPaletteEntries(palette);
        SetServiceDirectory(service);
        ControlsTest::TearDown();
    }
    // Opens the sample and lets the first drawing finish.
    TGraphicForm *open()
    {
        TGraphicForm *window = OpenSampleProject(*mainTool, sample.path());
        if (window)
            settle(window);
        return window;
    }
    void settle(TGraphicForm *window)
    {
        for (int i = 0; i < 50 && (window->Drawing() || i < 3); ++i)
            pump();
    }
    template <typename T> T *monitor(TGraphicForm *window)
    {
        TTechnology *monitors = window->Monitors();
        for (int i = 0; monitors && i < monitors->ToolCount(); ++i)
            if (auto *found = dynamic_cast<T *>(monitors->GetTool(i)))
                return found;
        return nullptr;
    }
    void key(TGraphicForm *window, int code, int shift = 0)
    {
        TPluvoKeyEvent::Create(tm_Keydown, window, window, code, shift)->Post();
        settle(window);
    }
    struct View {
        double x, y, scale;
    };
    static View viewOf(TGraphicForm *window)
    {
        TPageProjection *p = window->Projection();
        return {p->Center_X(), p->Center_Y(), p->Scale()};
    }
    static void expectView(TGraphicForm *window, const View &expected, const char *step)
    {
        const View v = viewOf(window);
        EXPECT_NEAR(v.x, expected.x, 1e-6) << step;
        EXPECT_NEAR(v.y, expected.y, 1e-6) << step;
        EXPECT_NEAR(v.scale, expected.scale, 1e-6) << step;
    }

    // Each plain stand of the layer shows its palette colour a little off
    // its label point (the designation is written over the point itself).
    static void expectStandsInTheirColours(TGraphicForm *window, TEntity *stands)
    {
        const QImage *picture = window->ImageDevice()->Bitmap();
        ASSERT_TRUE(picture);
        TPageProjection *p = window->Projection();
        int checked = 0, matching = 0;
        for (TElement *e : stands->Children()) {
            auto *stand = static_cast<TTopolAreaElement *>(e);
            if (stand->Znacka() != 1)
                continue;
            const QPoint at = p->GetPagePoint(stand->AbsRefX(), stand->AbsRefY() - 25);
            if (!picture->rect().contains(at))
                continue;
            const quint32 expected = ColorCodeToColor(stand->Barva());
            const QRgb got = picture->pixel(at);
            ++checked;
            matching += qRed(got) == int(expected & 0xFF) && qGreen(got) == int((expected >> 8) & 0xFF) &&
                        qBlue(got) == int((expected >> 16) & 0xFF);
        }
        ASSERT_GT(checked, 80);
        EXPECT_GE(matching, checked - 3); // a stream or road may cross a probe
    }

    QTemporaryDir sample;
    std::vector<PaletteEntry> palette;
    QString service;
};

TEST_F(SampleMapWindow, TheSampleIsTheProjectAndItsMapIsDrawnInItsColours)
{
    TGraphicForm *window = open();
    ASSERT_TRUE(window);
    ASSERT_TRUE(mainTool->Project());
    EXPECT_EQ(mainTool->Project()->GetName(), QStringLiteral("Vzor"));
    EXPECT_EQ(window->GetOwnerEntity(0), mainTool->GetTools());
    // The window shows the model's "DATA" inside its envelope.
    auto *data = dynamic_cast<TOwnerEntity *>(World()->ObjectModel()->FindElementName(QStringLiteral("DATA")));
    ASSERT_TRUE(data);
    ASSERT_TRUE(window->Envelope());
    EXPECT_EQ(window->Envelope()->IndexOf(data), 0);
    EXPECT_GE(window->Drawings(), 1);
    EXPECT_FALSE(window->Drawing());

    const QImage *picture = window->ImageDevice()->Bitmap();
    ASSERT_TRUE(picture);
    ASSERT_GT(picture->width(), 100);
    QSet<QRgb> colours;
    for (int y = 0; y < picture->height(); y += 3)
        for (int x = 0; x < picture->width(); x += 3)
            colours.insert(picture->pixel(x, y));
    EXPECT_GE(colours.size(), 8);

    // Each plain stand shows its palette colour a little off its label
    // point (the designation is written over the point itself).
    auto *stands = dynamic_cast<TEntity *>(data->FindElementName(QStringLiteral("Porosty")));
    ASSERT_TRUE(stands);
    expectStandsInTheirColours(window, stands);
}

// Data brought into the project while its map is open, replacing its data
// or merged into them, are drawn in the window without a redraw asked for.
TEST_F(SampleMapWindow, ImportedDataAreDrawnInTheOpenMap)
{
    TGraphicForm *window = open();
    ASSERT_TRUE(window);
    for (const port::MsgButton answer : {port::MsgButton::No, port::MsgButton::Yes}) {
        SCOPED_TRACE(answer == port::MsgButton::Yes ? "replaced" : "merged");
        // The sample's stands again, as new objects, in data of their own.
        TOwnerEntity *imported = vorem::sample::BuildSampleData();
        const std::vector<TElement *> layers = imported->Children();
        for (TElement *layer : layers)
            if (layer->GetName() != QLatin1String("Porosty"))
                imported->FreeElement(layer);
        auto *stands = dynamic_cast<TEntity *>(imported->FindElementName(QStringLiteral("Porosty")));
        ASSERT_TRUE(stands);
        const int drawings = window->Drawings();
        host.answers = {answer};
        mainTool->ImportDataElement(imported);
        settle(window);
        auto *data =
            dynamic_cast<TOwnerEntity *>(World()->ObjectModel()->FindElementName(QStringLiteral("DATA")));
        ASSERT_TRUE(data);
        EXPECT_EQ(data->FindElementName(QStringLiteral("Porosty")), stands);
        EXPECT_EQ(data == imported, answer == port::MsgButton::Yes);
        ASSERT_TRUE(window->Envelope());
        EXPECT_EQ(window->Envelope()->IndexOf(data), 0);
        EXPECT_GT(window->Drawings(), drawings);
        EXPECT_FALSE(window->Drawing());
        expectStandsInTheirColours(window, stands);
    }
}

// A layer brought in from the menu's import (its dialog choosing a block of
// the sample's lines) goes into the open project's data and is drawn.
TEST_F(SampleMapWindow, ALayerImportedFromTheMenuIsDrawn)
{
    InitDisplayScriptsModule();
    TGraphicForm *window = open();
    ASSERT_TRUE(window);
    QTemporaryDir blocks;
    ASSERT_TRUE(vorem::sample::WriteSampleBlocks(blocks.path(), blocks.path()));
    const QString block = QDir(blocks.path()).filePath(QStringLiteral("MAPA/LINIE.BLK"));
    auto *data = dynamic_cast<TOwnerEntity *>(World()->ObjectModel()->FindElementName(QStringLiteral("DATA")));
    ASSERT_TRUE(data);
    const int layers = data->GetCount();
    const int drawings = window->Drawings();
    bool driven = false;
    QTimer::singleShot(0, [&] {
        auto *form = dynamic_cast<TF_layimpForm *>(QApplication::activeModalWidget());
        ASSERT_TRUE(form);
        form->SetFolder(block);
        const QList<QListWidgetItem *> items = form->InFile->findItems(QStringLiteral("*.LIN"), Qt::MatchWildcard);
        ASSERT_EQ(items.size(), 1);
        emit form->InFile->itemDoubleClicked(items[0]);
        form->findChild<QPushButton *>(QStringLiteral("BitBtn1"))->click();
        driven = true;
    });
    host.answers = {port::MsgButton::No};
    mainTool->ImportBlocks();
    settle(window);
    ASSERT_TRUE(driven);
    // The imported data reached the project: it asked how to take them.
    int asked = 0;
    for (const auto &call : host.calls)
        asked += call.kind == QLatin1String("ask") && call.text.startsWith(QStringLiteral("Projekt již obsahuje data"));
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(World()->ObjectModel()->FindElementName(QStringLiteral("DATA")), data);
    EXPECT_GE(data->GetCount(), layers);
    ASSERT_TRUE(window->Envelope());
    EXPECT_EQ(window->Envelope()->IndexOf(data), 0);
    EXPECT_GT(window->Drawings(), drawings);
    EXPECT_FALSE(window->Drawing());
}

// A layer of a kind the sample's script was not made for (a shapefile's
// areas) merged into the data is drawn, not only fitted into the view: its
// areas outlined over the stands, whose look stays inside them.
TEST_F(SampleMapWindow, AMergedLayerOfAnotherKindIsDrawn)
{
    TGraphicForm *window = open();
    ASSERT_TRUE(window);
    TPageProjection *p = window->Projection();
    const QImage *picture = window->ImageDevice()->Bitmap();
    ASSERT_TRUE(picture);
    const QPoint centre(picture->width() / 2, picture->height() / 2);
    const double x = p->GetModelX(centre.x()), y = p->GetModelY(centre.y()), half = p->GetModelLength(15);
    const QRgb before = picture->pixel(centre);
    // A point of the area's left side, where no border of the stand lies.
    const QPoint side = centre - QPoint(15, 0);
    const QRgb beforeSide = picture->pixel(side);

    auto *area = new TAreaElement;
    for (auto [dx, dy] : {std::pair{-1, -1}, {-1, 1}, {1, 1}, {1, -1}, {-1, -1}})
        area->AddXY(x + dx * half, y + dy * half);
    area->RecalculateRect();
    auto *shape = new TSHPAreaElement;
    shape->SetGeometry(area);
    shape->SetBarva(qint16(RGBToColor15(before == qRgb(255, 0, 255) ? 0x00FF00 : 0xFF00FF)));
    shape->SetZnacka(1); // filled
    auto *layer = new TRectEntity;
    layer->SetName(QStringLiteral("les.shp"));
    layer->AddAndUpdateRect(shape);
    auto *data = new TOwnerEntity;
    data->AddElement(layer);
    host.answers = {port::MsgButton::No};
    mainTool->ImportDataElement(data);
    settle(window);

    TInterpretScript *script = window->InterpretScript();
    ASSERT_TRUE(script);
    bool byElement = false;
    bool drawn = false;
    for (int pass = 0; pass < script->PassesCount() && !drawn; ++pass) {
        script->SetPass(pass);
        drawn = script->InterpretForClass(TSHPAreaElement::staticClass(), byElement) != nullptr;
    }
    EXPECT_TRUE(drawn) << "the window's script has no renderer for the shapefile's areas";
    const QImage *after = window->ImageDevice()->Bitmap();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->pixel(centre), before) << "the merged area hides the stand under it";
    bool outlined = false;
    for (int dx = -1; dx <= 1; ++dx)
        outlined = outlined || after->pixel(side + QPoint(dx, 0)) != beforeSide;
    EXPECT_TRUE(outlined) << "the merged area is not drawn at " << side.x() << "," << side.y();
}

TEST_F(SampleMapWindow, BackAndForwardRestoreTheViews)
{
    TGraphicForm *window = open();
    ASSERT_TRUE(window);
    auto *views = monitor<TProjectionsFrame>(window);
    ASSERT_TRUE(views);
    ASSERT_TRUE(views->Projections());
    const View whole = viewOf(window);
    window->SetZoom(QStringLiteral("IN"));
    settle(window);
    const View closer = viewOf(window);
    window->SetShiftView(QStringLiteral("RIGHT"));
    settle(window);
    const View shifted = viewOf(window);
    ASSERT_NE(closer.scale, whole.scale);
    ASSERT_NE(shifted.x, closer.x);
    EXPECT_TRUE(views->PreviousButton()->isEnabled());
    EXPECT_FALSE(views->NextButton()->isEnabled());

    // Each step redraws the window at the view it restores.
    const int drawings = window->Drawings();
    key(window, 119); // F8
    expectView(window, closer, "back");
    EXPECT_GT(window->Drawings(), drawings);
    key(window, 119);
    expectView(window, whole, "back to the whole map");
    key(window, 119);
    expectView(window, whole, "nothing older");
    EXPECT_FALSE(views->PreviousButton()->isEnabled());
    key(window, 119, ssShift);
    expectView(window, closer, "forward");
    key(window, 119, ssShift);
    expectView(window, shifted, "forward again");
    EXPECT_FALSE(views->NextButton()->isEnabled());

    // A new view after a step back drops the views ahead of it.
    key(window, 119);
    window->SetZoom(QStringLiteral("OUT"));
    settle(window);
    const View last = viewOf(window);
    EXPECT_FALSE(views->NextButton()->isEnabled());
    key(window, 119, ssShift);
    expectView(window, last, "no forward after a new view");
    key(window, 119);
    expectView(window, closer, "back from the new view");
}

TEST_F(SampleMapWindow, MonitorsInTheToolBarShowTheCursorAndTheScale)
{
    TGraphicForm *window = open();
    ASSERT_TRUE(window);
    auto *coordinates = monitor<TCoordMonitorFrame>(window);
    auto *scale = monitor<TScaleMonitorFrame>(window);
    ASSERT_TRUE(coordinates);
    ASSERT_TRUE(scale);
    // The three frames sit in the window's own tool bar.
    auto *bar = window->GraphicForm()->ExtendedWindow()->findChild<QToolBar *>(QStringLiteral("tb_Monitors"));
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisibleTo(window->GraphicForm()->ExtendedWindow()));
    for (TPluvoFrame *frame : {static_cast<TPluvoFrame *>(monitor<TProjectionsFrame>(window)),
                               static_cast<TPluvoFrame *>(coordinates), static_cast<TPluvoFrame *>(scale)})
        EXPECT_TRUE(bar->isAncestorOf(frame->Frame()));

    // A mouse move over the map's image: the coordinate monitor shows the
    // model coordinates of the pixel; the first review showed the scale.
    QWidget *image = window->GraphicForm()->Image();
    QMouseEvent move(QEvent::MouseMove, QPointF(120, 80), image->mapToGlobal(QPointF(120, 80)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(image, &move);
    pump();
    TPageProjection *p = window->Projection();
    EXPECT_EQ(coordinates->iX, 120);
    EXPECT_EQ(coordinates->iY, 80);
    const auto shown = vorem::monitors::CoordinateMonitorTexts(p->GetModelX(120), p->GetModelY(80), false, false);
    EXPECT_EQ(coordinates->Text("l_X"), shown.x);
    EXPECT_EQ(coordinates->Text("l_Y"), shown.y);
    // The sample lies in the national grid: negative model coordinates.
    EXPECT_LT(coordinates->rX, -744000);
    EXPECT_EQ(scale->ScaleBox()->currentText(), QString::number(qRound(p->Scale())));
    EXPECT_EQ(scale->VirtualScaleBox()->currentText(), QStringLiteral("10000"));

    // In WGS84 the sample lies in the country's latitudes.
    coordinates->ToggleWGS84();
    QMouseEvent again(QEvent::MouseMove, QPointF(121, 80), image->mapToGlobal(QPointF(121, 80)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(image, &again);
    pump();
    EXPECT_EQ(coordinates->Text("Label1"), QStringLiteral("N:"));
    EXPECT_TRUE(coordinates->Text("l_X").startsWith(QStringLiteral("4")) ||
                coordinates->Text("l_X").startsWith(QStringLiteral("5")))
        << coordinates->Text("l_X").toStdString();

    // A zoom shows the new scale after its redraw.
    window->SetZoom(QStringLiteral("IN"));
    settle(window);
    EXPECT_EQ(scale->ScaleBox()->currentText(), QString::number(qRound(p->Scale())));
}

// The window is titled after the project, lies wholly on the screen's free
// area with its frame, and a drag of the map (no tool active) moves the
// view with the hand: the model point pressed ends under the release.
TEST_F(SampleMapWindow, TheWindowIsNamedFitsTheScreenAndPansByDragging)
{
    TGraphicForm *window = open();
    ASSERT_TRUE(window);
    QWidget *top = window->GraphicForm()->ExtendedWindow()->window();
    EXPECT_EQ(top->windowTitle(), QStringLiteral("Mapa – Vzor"));
    ASSERT_TRUE(top->screen());
    const QRect free = top->screen()->availableGeometry();
    EXPECT_TRUE(free.contains(top->frameGeometry()))
        << top->frameGeometry().x() << "," << top->frameGeometry().y() << " " << top->frameGeometry().width() << "x"
        << top->frameGeometry().height() << " on " << free.width() << "x" << free.height();

    ASSERT_EQ(window->GetActiveTool(), nullptr);
    QWidget *image = window->GraphicForm()->Image();
    TPageProjection *p = window->Projection();
    const QPointF from(100, 90), to(160, 130);
    const double mx = p->GetModelX(int(from.x())), my = p->GetModelY(int(from.y()));
    const int drawings = window->Drawings();
    const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, at, image->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(image, &e);
        pump();
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, from + QPointF(1, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, from + QPointF(5, 3), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(static_cast<vorem::shell::MapImage *>(image)->PictureOffset(), (to - from).toPoint())
        << "the picture follows the hand";
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    settle(window);
    EXPECT_NEAR(p->GetModelX(int(to.x())), mx, 1e-6 * p->Scale());
    EXPECT_NEAR(p->GetModelY(int(to.y())), my, 1e-6 * p->Scale());
    EXPECT_EQ(window->Drawings(), drawings + 1) << "one redraw after the drag";
    EXPECT_EQ(static_cast<vorem::shell::MapImage *>(image)->PictureOffset(), QPoint());

    // A click without a drag leaves the view where it is.
    const double cx = p->Center_X(), cy = p->Center_Y();
    send(QEvent::MouseButtonPress, to, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    settle(window);
    EXPECT_EQ(p->Center_X(), cx);
    EXPECT_EQ(p->Center_Y(), cy);
}

// The status bar spans the whole window, and the three fields the tools
// write their hints and values into show their texts whole, side by side,
// on a wide window; on a narrow one they stay side by side inside the bar,
// a text too long for its share shortened, whole in its tool tip.
TEST_F(SampleMapWindow, TheStatusBarSpansTheWindowWithItsTextsWhole)
{
    TGraphicForm *window = open();
    ASSERT_TRUE(window);
    vorem::shell::ExtendedWindow *form = window->GraphicForm()->ExtendedWindow();
    QWidget *top = form->window();
    const QStringList texts = {QStringLiteral("Editor linií: klikněte na první bod nové linie, pravým tlačítkem ukončíte"),
                               QStringLiteral("X: -744123.45 m  Y: -1045678.90 m"),
                               QStringLiteral("Vrstva: Porostní mapa – linie")};
    window->SetText(texts[0]);
    window->SetText1(texts[1]);
    window->SetText2(texts[2]);
    QStatusBar *status = form->statusBar();
    ASSERT_TRUE(status);
    QList<QLabel *> fields;
    for (QLabel *field : status->findChildren<QLabel *>())
        if (texts.contains(field->text()))
            fields.append(field);
    ASSERT_EQ(fields.size(), 3);
    std::sort(fields.begin(), fields.end(), [&](QLabel *a, QLabel *b) { return a->x() < b->x(); });
    const auto expectFields = [&](int width, bool whole) {
        top->resize(width, 700);
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            pump();
        }
        ASSERT_EQ(form->width(), width);
        EXPECT_TRUE(status->isVisible());
        EXPECT_EQ(status->width(), form->width()) << "the status bar spans the window " << width;
        int right = -1;
        for (int i = 0; i < 3; ++i) {
            QLabel *field = fields[i];
            EXPECT_EQ(field->text(), texts[i]);
            EXPECT_EQ(field->toolTip(), texts[i]);
            EXPECT_TRUE(field->isVisible()) << i;
            const QRect at(field->mapTo(status, QPoint()), field->size());
            EXPECT_TRUE(status->rect().contains(at)) << "field " << i << " inside the bar at " << width;
            EXPECT_GT(at.left(), right) << "field " << i << " beside the one before at " << width;
            right = at.right();
            if (whole) {
                EXPECT_GE(field->width(), field->sizeHint().width()) << "field " << i << " whole at " << width;
            }
        }
    };
    const char *keep = std::getenv("VOREM_STATUS_PICTURE");
    expectFields(1500, true);
    if (keep)
        top->grab().save(QString::fromLocal8Bit(keep));
    expectFields(600, false);
    if (keep)
        top->grab().save(QString::fromLocal8Bit(keep).replace(QStringLiteral(".png"), QStringLiteral("-uzke.png")));
}

TEST_F(SampleMapWindow, WithoutTheSampleNothingOpens)
{
    QTemporaryDir empty;
    EXPECT_EQ(OpenSampleProject(*mainTool, empty.path()), nullptr);
    EXPECT_EQ(mainTool->Project(), nullptr);
    // A project without map data opens, but no window does.
    TVOZIRUVEProject project;
    project.SetName(QStringLiteral("Vzor"));
    SaveModelFile(&project, QDir(empty.path()).filePath(QStringLiteral("Vzor.ZPR")));
    EXPECT_EQ(OpenSampleProject(*mainTool, empty.path()), nullptr);
    EXPECT_TRUE(mainTool->Project());
}

// The layers of the model's data with their object counts, in order.
QStringList dataLayers()
{
    QStringList layers;
    auto *data = dynamic_cast<TEntity *>(World()->ObjectModel()->FindElementName(QStringLiteral("DATA")));
    for (TElement *layer : data ? data->Children() : std::vector<TElement *>())
        layers << QStringLiteral("%1:%2").arg(layer->GetName()).arg(
                      dynamic_cast<TEntity *>(layer) ? static_cast<TEntity *>(layer)->GetCount() : -1);
    return layers;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The program started with --map over the open project: the layer script's
// map stands in the model's data, but it never came from the project's data
// file. Saving it, by Ctrl+S or by "Ano" to "Uložit změny?", leaves that
// file as it was and says once where an edit of the map can be kept; the
// next start reads the project's own data.
TEST_F(SampleMapWindow, ALayerScriptsMapIsNotSavedOverTheProjectsData)
{
    InitDisplayScriptsModule();
    const QString projectFile = QDir(sample.path()).filePath(QStringLiteral("Vzor.ZPR"));
    const QString dataFile = QDir(sample.path()).filePath(QStringLiteral("Vzor.zuk"));
    QTemporaryDir blocks;
    ASSERT_TRUE(vorem::sample::WriteSampleBlocks(blocks.path(), programFolder()));
    const QString script = QDir(blocks.path()).filePath(QString::fromLatin1(vorem::sample::kLayerScriptName));
    struct Case {
        const char *what;
        bool closing; // the close question answered "Ano", else Ctrl+S
    } cases[] = {{"Ctrl+S", false}, {"Uložit změny? Ano", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(open());
        const QByteArray saved = fileBytes(dataFile);
        ASSERT_FALSE(saved.isEmpty());
        const QStringList own = dataLayers();
        TGraphicForm *map = OpenLayerScriptProject(*mainTool, script, 5000);
        ASSERT_TRUE(map);
        settle(map);
        ASSERT_NE(dataLayers(), own);
        // An edit of the script's map: its last layer let go.
        auto *data = dynamic_cast<TEntity *>(World()->ObjectModel()->FindElementName(QStringLiteral("DATA")));
        ASSERT_TRUE(data && data->GetCount() > 1);
        data->FreeElementIndex(data->GetCount() - 1);
        mainTool->PostMsg(tm_ModelChanged, mainTool, nullptr, false);
        pump();
        ASSERT_TRUE(mainTool->Project()->Modified());

        const qsizetype told = host.messages().size();
        if (c.closing) {
            host.answers = {port::MsgButton::Yes};
            EXPECT_FALSE(mainTool->AskToSaveChanges()); // nothing saved: nothing closes
        } else {
            mainTool->PostMsg(tm_SaveProject, mainTool, nullptr, false);
            pump();
        }
        EXPECT_TRUE(fileBytes(dataFile) == saved) << "the project's data file was written";
        ASSERT_EQ(host.messages().size(), told + 1) << qPrintable(host.messages().join('\n'));
        EXPECT_TRUE(host.messages().last().contains(QStringLiteral("Vzor.zuk"))) << qPrintable(host.messages().last());
        EXPECT_TRUE(host.messages().last().contains(QStringLiteral("Import vrstev"))) << qPrintable(host.messages().last());
        EXPECT_TRUE(mainTool->Project()->Modified()); // the edit stays unsaved, not forgotten

        // Quit and start again.
        delete World();
        mainTool = new TMainTool;
        mainTool->CreateWorld();
        ASSERT_TRUE(mainTool->LoadProjectFromFile(projectFile));
        EXPECT_EQ(dataLayers(), own);
    }
}

TEST_F(SampleMapWindow, AddViewOpensAViewerOnTheElement)
{
    auto viewers = [this] {
        std::vector<TFormToolManager *> found;
        for (TElement *e : mainTool->GetTools()->Children())
            if (auto *viewer = dynamic_cast<TFormToolManager *>(e))
                found.push_back(viewer);
        return found;
    };
    auto shown = std::make_unique<TStringEntity>();
    shown->SetName(QStringLiteral("Ukázka"));
    struct Case {
        TElement *data;
        int page;
    } cases[] = {{shown.get(), 12632256}, {nullptr, 16777215}};
    for (const Case &c : cases) {
        const size_t before = viewers().size();
        mainTool->PostMsg(tm_AddView, mainTool, c.data, false);
        pump();
        ASSERT_EQ(viewers().size(), before + 1);
        TFormToolManager *viewer = viewers().back();
        EXPECT_EQ(viewer->PageColor(), c.page);
        // What it shows is the element inside its envelope.
        if (c.data) {
            ASSERT_TRUE(viewer->Envelope());
            EXPECT_EQ(viewer->Input(), viewer->Envelope());
            EXPECT_EQ(viewer->Envelope()->IndexOf(c.data), 0);
        } else {
            EXPECT_EQ(viewer->Input(), nullptr);
        }
    }
}

// The view exported as georeferenced rasters, 1-bit Group 4 and 24-bit
// LZW: GDAL reads the size, type, compression and placement the view
// gives, and the loader of a directory's rasters takes both and passes over
// a picture without a placement.
TEST_F(SampleMapWindow, TheViewAsRastersGdalPlacesAndTheLoaderTakes)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gdalinfo")).isEmpty())
        GTEST_SKIP() << "gdalinfo is not installed";
    InitLayoutRastersModule();
    TGraphicForm *window = open();
    ASSERT_NE(window, nullptr);
    QTemporaryDir out;
    const TDoubleRect view = window->Projection()->GetCLipModelView();
    ASSERT_GT(view.MaxX - view.MinX, 0);
    const double pixel = (view.MaxX - view.MinX) / 600;
    const int width = int(std::nearbyint((view.MaxX - view.MinX) / pixel));
    const int height = int(std::nearbyint((view.MaxY - view.MinY) / pixel));

    struct Case {
        const char *name;
        int type, compression;
        const char *gdalCompression, *gdalType;
    } cases[] = {{"pohled_cb.tif", 0, raster::rcCcittG4, "CCITTFAX4", "Byte"},
                 {"pohled_barva.tif", 5, raster::rcLzw, "LZW", "Byte"}};
    for (const Case &c : cases) {
        TRasTest tool;
        tool.SetInterpret(window->Universal());
        tool.PixelSizeH = tool.PixelSizeV = pixel;
        tool.Rastyp = c.type;
        tool.Compress = c.compression;
        tool.SetFileName(out.filePath(QString::fromLatin1(c.name)));
        tool.DoIt();
        pump();
        ASSERT_EQ(tool.Error(), 0) << c.name;
        QProcess gdal;
        gdal.start(QStandardPaths::findExecutable(QStringLiteral("gdalinfo")), {QStringLiteral("-json"), tool.FileName()});
        gdal.waitForFinished(60000);
        const QJsonObject info = QJsonDocument::fromJson(gdal.readAllStandardOutput()).object();
        EXPECT_EQ(info.value(QStringLiteral("size")).toArray(), (QJsonArray{width, height})) << c.name;
        const QJsonArray bands = info.value(QStringLiteral("bands")).toArray();
        EXPECT_EQ(bands.size(), c.type == 0 ? 1 : 3) << c.name;
        EXPECT_EQ(info.value(QStringLiteral("metadata"))
                      .toObject()
                      .value(QStringLiteral("IMAGE_STRUCTURE"))
                      .toObject()
                      .value(QStringLiteral("COMPRESSION"))
                      .toString(),
                  QString::fromLatin1(c.gdalCompression))
            << c.name;
        const QJsonArray gt = info.value(QStringLiteral("geoTransform")).toArray();
        ASSERT_EQ(gt.size(), 6) << c.name;
        EXPECT_NEAR(gt[0].toDouble(), view.MinX, 1e-6) << c.name;
        EXPECT_NEAR(gt[3].toDouble(), view.MaxY, 1e-6) << c.name;
        EXPECT_NEAR(gt[1].toDouble(), (view.MaxX - view.MinX) / width, 1e-9) << c.name;
        EXPECT_NEAR(gt[5].toDouble(), -(view.MaxY - view.MinY) / height, 1e-9) << c.name;
        // The drawing reached the raster: not every pixel is the page's white.
        QString error;
        auto source = raster::RasterSource::Open(tool.FileName(), error);
        ASSERT_TRUE(source) << error.toStdString();
        const QImage back = source->Read(QRectF(0, 0, width, height), QSize(width, height), error);
        ASSERT_FALSE(back.isNull());
        int dark = 0;
        for (int y = 0; y < back.height(); y += 3)
            for (int x = 0; x < back.width(); x += 3)
                dark += qGray(back.pixel(x, y)) < 200;
        EXPECT_GT(dark, 50) << c.name;
    }

    // Beside them a picture and a raster without a placement.
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(out.filePath(QStringLiteral("obrazek.png"))));
    {
        QString error;
        auto writer = raster::RasterWriter::Create(out.filePath(QStringLiteral("bez_mista.tif")), 8, 8, 24,
                                                   raster::rcLzw, raster::RasterPlacement{}, error);
        ASSERT_TRUE(writer) << error.toStdString();
        std::vector<quint8> row(size_t(writer->RowBytes()), 0x80);
        for (int y = 0; y < 8; ++y)
            ASSERT_TRUE(writer->WriteRow(row.data(), error));
        ASSERT_TRUE(writer->Finish(error));
    }
    TRasterRepository repository;
    TLoadRasters load;
    load.CollectionName = QStringLiteral("Pohled");
    load.Directory = out.path();
    load.SetFilter(QStringLiteral("*"));
    load.SetInput(&repository);
    load.DoIt();
    ASSERT_EQ(load.Error(), 0);
    auto *collection = dynamic_cast<TRasterCollection *>(load.Output());
    ASSERT_NE(collection, nullptr);
    QStringList names;
    for (int i = 0; i < collection->GetCount(); ++i)
        names << QFileInfo(collection->Get(i)->GetName()).fileName();
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("pohled_barva.tif"), QStringLiteral("pohled_cb.tif")}));
    EXPECT_NEAR(collection->MinX(), view.MinX, 1e-6);
    EXPECT_NEAR(collection->MaxY(), view.MaxY, 1e-6);
}

// A scanned sheet placed by identical points: the sample's view exported
// as a JPEG, turned by 3 degrees and scaled as a scanner would, then
// georeferenced with five point pairs near compartment corners, clicked
// in the georeferencing tool's picture and on the map. The GeoTIFF it
// writes opens in gdalinfo, and its dark compartment lines lie on those of
// the export within two pixels.
TEST_F(SampleMapWindow, AScannedSheetGeoreferencedByFivePointsLiesOnTheMap)
{
    const QString gdalinfo = QStandardPaths::findExecutable(QStringLiteral("gdalinfo"));
    if (gdalinfo.isEmpty())
        GTEST_SKIP() << "gdalinfo is not installed";
    InitLayoutRastersModule();
    InitLayoutRastersUiModule();
    // The sample as the build writes it, with its map models: among them
    // the raster layer the sample's raster editor places dropped sheets in.
    QString reason;
    QTemporaryDir program;
    ASSERT_TRUE(vorem::sample::WriteSampleBlocks(sample.path(), program.path(), &reason)) << reason.toStdString();
    ASSERT_TRUE(vorem::sample::WriteSampleMapModels(sample.path(), &reason)) << reason.toStdString();
    // The program's installed editors' bar on the window; the window grown
    // by the rows of the bars, so that the picture keeps the size the mark
    // is measured at.
    ASSERT_TRUE(InstallProgramTools(programFolder()));
    TGraphicForm *window = open();
    ASSERT_NE(window, nullptr);
    if (QWidget *shown = window->GraphicForm()->ExtendedWindow()->window()) {
        shown->resize(shown->width(), shown->height() + 80);
        settle(window);
    }
    QTemporaryDir out;
    TPageProjection *projection = window->Projection();
    const TDoubleRect view = projection->GetCLipModelView();
    const int width = 900;
    const double pixel = (view.MaxX - view.MinX) / width;
    const int height = int(std::nearbyint((view.MaxY - view.MinY) / pixel));

    TExportToBitmap exporter;
    exporter.SetInterpret(window->Universal());
    exporter.BMFormat = QStringLiteral("jpg");
    exporter.BMWidth = width;
    exporter.BMHeight = height;
    exporter.SetCompressionQuality(95);
    exporter.SetFileName(out.filePath(QStringLiteral("mapa.jpg")));
    exporter.DoIt();
    pump();
    ASSERT_EQ(exporter.Error(), 0);
    const QImage exported = QImage(exporter.FileName()).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(exported.size(), QSize(width, height));

    // The sheet carries a mark the map does not have: a magenta square of
    // 12 export pixels beside the border of compartments 6 and 7, found
    // again in the map window's picture once the georeferenced scan is
    // dropped there.
    const TDoubleCoord markAt{-744400, -1045550};
    const double markHalf = 6 * pixel;
    QImage sheet = exported;
    {
        QPainter painter(&sheet);
        const QPointF centre((markAt.X - view.MinX) / pixel, (view.MaxY - markAt.Y) / pixel);
        painter.fillRect(QRectF(centre - QPointF(6, 6), QSizeF(12, 12)), QColor(255, 0, 255));
    }
    // The scan: turned 3 degrees and scaled to 80 %.
    QTransform turn;
    turn.rotate(3);
    turn.scale(0.8, 0.8);
    const QTransform onScan = QImage::trueMatrix(turn, width, height);
    QImage scan = exported.transformed(turn, Qt::SmoothTransformation);
    scan.fill(Qt::white);
    {
        QPainter painter(&scan);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setTransform(onScan);
        painter.drawImage(0, 0, sheet);
    }
    const QString scanFile = out.filePath(QStringLiteral("sken.jpg"));
    ASSERT_TRUE(scan.save(scanFile, "JPG", 95));

    TRasterTransformer tool;
    tool.SetDevice(window->Device());
    tool.On_Activate();
    tool.Form()->Window()->resize(640, 560);
    tool.Form()->Window()->show();
    QApplication::processEvents();
    host.chosenFiles.push_back(scanFile);
    tool.Form()->b_Open->click();
    ASSERT_TRUE(tool.Ready());
    tool.Form()->b_Zoom1->click();
    tool.Form()->b_Point->click();
    // Near the corners of compartments: the map pixel, its model point, and
    // where the export and then the scan show that point.
    const double corners[5][2] = {{-744700, -1045700}, {-744100, -1045700}, {-744100, -1045400},
                                  {-744700, -1045400}, {-744400, -1045550}};
    for (const auto &c : corners) {
        const QPoint page = projection->GetPagePoint(c[0], c[1]);
        const TDoubleCoord at = projection->GetModelPoint(page.x(), page.y());
        const QPointF onExport((at.X - view.MinX) / pixel, (view.MaxY - at.Y) / pixel);
        const QPoint onScanPixel = onScan.map(onExport).toPoint();
        tool.SendViewMouse(tm_MouseUp, mbLeft, tool.PictureToView(onScanPixel.x(), tool.AddX),
                           tool.PictureToView(onScanPixel.y(), tool.AddY));
        std::unique_ptr<TPluvoMouseEvent> click(
            TPluvoMouseEvent::Create(tm_MouseUp, nullptr, &tool, mbLeft, 0, page.x(), page.y(), true));
        TPluvoMessage *message = click.get();
        bool handled = false;
        tool.HandleMessage(message, handled);
    }
    ASSERT_EQ(tool.TransformationTable()->GetCount(), 5);
    ASSERT_TRUE(tool.Form()->TransformVisible());
    const QString target = out.filePath(QStringLiteral("sken.tif"));
    host.chosenFiles.push_back(target);
    tool.Form()->b_Transform->click();
    ASSERT_FALSE(tool.Ready()) << host.messages().join(QLatin1Char('\n')).toStdString();
    tool.SetDevice(nullptr);

    QProcess gdal;
    gdal.start(gdalinfo, {QStringLiteral("-json"), target});
    ASSERT_TRUE(gdal.waitForFinished(60000));
    ASSERT_EQ(gdal.exitCode(), 0);
    const QJsonObject info = QJsonDocument::fromJson(gdal.readAllStandardOutput()).object();
    const QJsonArray gt = info.value(QStringLiteral("geoTransform")).toArray();
    ASSERT_EQ(gt.size(), 6);
    const QJsonArray size = info.value(QStringLiteral("size")).toArray();
    QString error;
    auto source = raster::RasterSource::Open(target, error);
    ASSERT_TRUE(source) << error.toStdString();
    const int rw = size[0].toInt(), rh = size[1].toInt();
    const QImage placed = source->Read(QRectF(0, 0, rw, rh), QSize(rw, rh), error).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(placed.isNull()) << error.toStdString();

    // Every dark line pixel of the export (inside the scan's part of the
    // view) has a dark pixel of the placed raster within two export pixels.
    const auto darkNear = [&](double x, double y) {
        const double gx = (x - gt[0].toDouble()) / gt[1].toDouble();
        const double gy = (y - gt[3].toDouble()) / gt[5].toDouble();
        const double reach = 2 * pixel / gt[1].toDouble();
        for (int dy = int(std::floor(gy - reach)); dy <= int(std::ceil(gy + reach)); ++dy)
            for (int dx = int(std::floor(gx - reach)); dx <= int(std::ceil(gx + reach)); ++dx)
                if (dx >= 0 && dy >= 0 && dx < rw && dy < rh && qGray(placed.pixel(dx, dy)) < 90)
                    return true;
        return false;
    };
    int lines = 0, matched = 0, matchedShifted = 0;
    QImage overlay = exported;
    for (int y = 10; y < height - 10; y += 2)
        for (int x = 10; x < width - 10; x += 2) {
            if (qGray(exported.pixel(x, y)) >= 60)
                continue;
            ++lines;
            const bool near = darkNear(view.MinX + (x + 0.5) * pixel, view.MaxY - (y + 0.5) * pixel);
            matched += near;
            // The check itself: a placement 8 pixels off misses many lines.
            matchedShifted += darkNear(view.MinX + (x + 8.5) * pixel, view.MaxY - (y + 8.5) * pixel);
            overlay.setPixel(x, y, near ? qRgb(0, 0, 255) : qRgb(255, 0, 0));
        }
    if (const char *keep = std::getenv("VOREM_KEEP_PNG"))
        overlay.save(QString::fromLocal8Bit(keep));
    ASSERT_GT(lines, 500);
    // The map models' thin stand-group lines fade below the darkness
    // threshold here and there once the scan is smoothed, turned and scaled:
    // a few percent of the dark pixels, scattered; a shifted placement
    // misses far more (below).
    EXPECT_GE(matched, lines * 97 / 100) << matched << " of " << lines;
    EXPECT_LT(matchedShifted, lines * 80 / 100) << matchedShifted << " of " << lines;

    // Dropped on the map window (one message 77 a file, then an empty
    // one), the GeoTIFF joins the raster layer of the window's raster
    // editor where GDAL places it; the export's PNG stays unplaced. The
    // editor is the sample's own, chosen by its button on the editors' bar,
    // and its layer is the sample's empty raster layer.
    auto *data = dynamic_cast<TOwnerEntity *>(World()->ObjectModel()->FindElementName(QStringLiteral("DATA")));
    ASSERT_NE(data, nullptr);
    auto *rasters = dynamic_cast<TRasterCollection *>(data->FindElementName(QStringLiteral("Rastry")));
    ASSERT_NE(rasters, nullptr) << "the sample's raster layer";
    EXPECT_EQ(rasters->GetCount(), 0);
    const WeakRef<TRasterCollection> rasterLayer(rasters);
    auto *editors = window->GraphicForm()->ExtendedWindow()->findChild<QToolBar *>(QStringLiteral("tb_Editory"));
    ASSERT_NE(editors, nullptr) << "the sample's editors' bar";
    QToolButton *rasterButton = nullptr;
    for (QAction *action : editors->actions())
        if (action->text() == QStringLiteral("Rastry"))
            rasterButton = qobject_cast<QToolButton *>(editors->widgetForAction(action));
    ASSERT_NE(rasterButton, nullptr) << "the raster editor's button";
    if (const char *keep = std::getenv("VOREM_KEEP_PNG"))
        window->GraphicForm()->ExtendedWindow()->window()->grab().save(QString::fromLocal8Bit(keep) + QStringLiteral("-bar.png"));
    EXPECT_TRUE(rasterButton->isVisibleTo(window->GraphicForm()->ExtendedWindow()));
    rasterButton->click();
    settle(window);
    auto *manipulator = dynamic_cast<TRasterManipulator *>(window->GetActiveTool());
    ASSERT_NE(manipulator, nullptr) << "the button chooses the raster editor";
    EXPECT_EQ(manipulator->RasterLayerName(), QStringLiteral("ObjectModel.DATA.Rastry"));
    EXPECT_NE(dynamic_cast<TRasterDialog *>(manipulator->Dialog()), nullptr) << "the raster dialog";
    const QString unplaced = out.filePath(QStringLiteral("bez-umisteni.png"));
    ASSERT_TRUE(exported.save(unplaced));
    // The window's page square of the mark, and the magenta pixels within
    // 30 pixels of it: their box, those in the square grown by a pixel
    // (blurred edges) and those farther out, for the square where it is
    // expected and for one a few pixels off.
    const QPoint markMin = projection->GetPagePoint(markAt.X - markHalf, markAt.Y + markHalf);
    const QPoint markMax = projection->GetPagePoint(markAt.X + markHalf, markAt.Y - markHalf);
    const QRect markSquare(markMin, markMax - QPoint(1, 1));
    struct MarkPixels {
        int inside = 0, outside = 0;
        QRect box;
    };
    const auto markPixels = [&](const QImage &picture, QPoint shift) {
        MarkPixels counted;
        const QRect near = markSquare.adjusted(-30, -30, 30, 30) & picture.rect();
        const QRect grown = markSquare.translated(shift).adjusted(-1, -1, 1, 1);
        for (int y = near.top(); y <= near.bottom(); ++y)
            for (int x = near.left(); x <= near.right(); ++x) {
                const QRgb c = picture.pixel(x, y);
                if (qRed(c) < 160 || qBlue(c) < 160 || qGreen(c) > 110 || std::abs(qRed(c) - qBlue(c)) > 70)
                    continue;
                ++(grown.contains(x, y) ? counted.inside : counted.outside);
                counted.box |= QRect(x, y, 1, 1);
            }
        return counted;
    };
    ASSERT_TRUE(window->ImageDevice()->Bitmap());
    const MarkPixels before = markPixels(window->ImageDevice()->Bitmap()->copy(), QPoint());
    EXPECT_EQ(before.inside + before.outside, 0) << "no magenta on the map before the drop";

    TPLUVOForm *form = window->GetForm();
    ASSERT_NE(form, nullptr);
    form->SetAcceptDropFiles(true);
    form->DropFiles({target, unplaced});
    settle(window);
    ASSERT_TRUE(rasterLayer.get());
    ASSERT_EQ(rasterLayer->GetCount(), 1) << "the placed raster only";
    auto *dropped = dynamic_cast<TRaster *>(rasterLayer->Get(0));
    ASSERT_NE(dropped, nullptr);
    EXPECT_EQ(dropped->FileName(), target);
    EXPECT_EQ(manipulator->DropRastersCount(), 0) << "the empty message ends the drop";
    const double gdalMinX = gt[0].toDouble(), gdalMaxY = gt[3].toDouble();
    const double gdalMaxX = gdalMinX + gt[1].toDouble() * rw, gdalMinY = gdalMaxY + gt[5].toDouble() * rh;
    const double tolerance = 1e-6 * std::max(1.0, std::abs(gt[1].toDouble()) * rw);
    EXPECT_NEAR(dropped->MinX(), gdalMinX, tolerance);
    EXPECT_NEAR(dropped->MaxX(), gdalMaxX, tolerance);
    EXPECT_NEAR(dropped->MinY(), gdalMinY, tolerance);
    EXPECT_NEAR(dropped->MaxY(), gdalMaxY, tolerance);
    EXPECT_NEAR(rasterLayer->MaxX(), gdalMaxX, tolerance) << "the layer grows by the raster";

    // The window draws the dropped raster over the stands and under the
    // compartment lines: the scan's mark lies on the window pixels of its
    // model point, its centre within two pixels; a few pixels off, many of
    // its pixels would lie outside its place.
    const QImage drawn = window->ImageDevice()->Bitmap()->copy();
    if (const char *keep = std::getenv("VOREM_KEEP_PNG"))
        drawn.save(QString::fromLocal8Bit(keep) + QStringLiteral("-okno.png"));
    const MarkPixels after = markPixels(drawn, QPoint());
    const int area = markSquare.width() * markSquare.height();
    const QPointF expectedCentre = QRectF(markSquare).adjusted(0, 0, 1, 1).center();
    const QPointF foundCentre = QRectF(after.box).adjusted(0, 0, 1, 1).center();
    EXPECT_GE(after.inside, area * 7 / 10) << after.inside << " of " << area;
    EXPECT_LE(after.outside, area / 20) << after.outside << " magenta pixels outside the mark's place";
    EXPECT_LE(std::abs(foundCentre.x() - expectedCentre.x()), 2.0) << foundCentre.x() << " " << expectedCentre.x();
    EXPECT_LE(std::abs(foundCentre.y() - expectedCentre.y()), 2.0) << foundCentre.y() << " " << expectedCentre.y();
    EXPECT_NEAR(after.box.width(), markSquare.width(), 2);
    EXPECT_NEAR(after.box.height(), markSquare.height(), 2);
    for (const QPoint shift : {QPoint(3, 0), QPoint(0, -3), QPoint(-2, 2)}) {
        const MarkPixels off = markPixels(drawn, shift);
        EXPECT_GT(off.outside, area / 10) << "the check finds a mark " << shift.x() << ", " << shift.y() << " off";
    }
}

} // namespace
} // namespace pluvo::test
