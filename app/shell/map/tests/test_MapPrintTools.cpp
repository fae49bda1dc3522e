// The map window's printing tools on the sample project and on the second
// project (the sample's files under other layer names), chosen from the
// tool group "Tisk" as a person chooses them: a page layout of the map over
// two A4 sheets with 10 mm overlap printed through the print dialog, which
// shows that overlap and the map's scale, into a PDF on two pages (both
// drawn, the overlap strip the same on both), the
// dialog's preview showing the layout under the sheets; the view exported
// to a GeoTIFF whose corners are the view's; the layout saved from the
// viewer and opened again; a scan georeferenced by four points; a sheet
// of the state map series opened by name and by a click as a layout of the
// sheet and printed; the print dialog's help.

#include "app/sample/SampleMapModels.h"
#include "app/sample/SampleProject.h"
#include "app/shell/MenuBar.h"
#include "app/shell/SmallForms.h"
#include "app/shell/controls/ExtendedForm.h"
#include "app/shell/controls/tests/ControlsTestSupport.h"
#include "app/shell/core/e_Project.h"
#include "app/shell/map/ProjectMapWindow.h"
#include "app/shell/map/t_GraphicForm.h"
#include "app/shell/map/t_MapPrintTools.h"
#include "app/shell/map/t_MapSheetTool.h"
#include "app/shell/map/testing/ScreenPicture.h"
#include "app/shell/map/testing/SecondProjectFixture.h"
#include "app/shell/map/t_Viewer.h"
#include "app/shell/map/tests/PrintDialogTestSupport.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/tools/e_Models.h"
#include "platform/core/tools/t_Technology.h"
#include "platform/core/world/e_World.h"
#include "platform/display/Colors.h"
#include "platform/display/e_Device.h"
#include "platform/display/e_Page.h"
#include "platform/display/symbology/StrokeFont.h"
#include "platform/display/rasters/e_Raster.h"
#include "platform/layout/printing/t_ExportToBitmap.h"
#include "platform/layout/printing/tests/PdfPages.h"
#include "platform/layout/rasters/LayoutRastersRegistration.h"
#include "platform/layout/rasters/e_RasterCollections.h"
#include "platform/layout/rasters/ui/LayoutRastersUiRegistration.h"
#include "platform/layout/rasters/ui/t_RasterTransformer.h"
#include "platform/layout/sheets/SheetSystemFiles.h"
#include "platform/layout/views/e_View.h"
#include "app/shell/map/testing/InstalledTools.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QTimer>
#include <QUrl>

#include <functional>

namespace pluvo::test {
namespace {

// Runs `act` on the first visible top-level window of the class once one
// shows (tried every 50 ms for five seconds): without a window manager a
// dialog need not be the active window, nor shown at once.
template <typename W> void whenShown(std::function<void(W *)> act, int tries = 100)
{
    QTimer::singleShot(50, [act, tries] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *found = dynamic_cast<W *>(w); found && found->isVisible()) {
                act(found);
                return;
            }
        if (tries > 0)
            whenShown<W>(act, tries - 1);
    });
}

class MapPrintToolsTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        SetUpA4Printing();
        InitLayoutRastersModule();
        InitLayoutRastersUiModule();
        vorem::sample::RegisterSampleClasses();
        palette = GlobalPaletteEntries();
        service = ServiceDirectory();
        ASSERT_TRUE(vorem::sample::WriteSampleProject(sample.path()));
        // The map models, among them the raster layer "Rastry".
        QString reason;
        ASSERT_TRUE(vorem::sample::WriteSampleBlocks(sample.path(), program.path(), &reason)) << reason.toStdString();
        ASSERT_TRUE(vorem::sample::WriteSampleMapModels(sample.path(), &reason)) << reason.toStdString();
        TVOZIRUVEProject project;
        project.SetName(QStringLiteral("Vzor"));
        SaveModelFile(&project, QDir(sample.path()).filePath(QStringLiteral("Vzor.ZPR")));
        SetMessagePump([] {
            if (World())
                World()->ProcessMessages();
        });
    }
    void TearDown() override
    {
        vorem::shell::SetHelpOpener({});
        SetGlobalPaletteEntries(palette);
        SetServiceDirectory(service);
        ControlsTest::TearDown();
    }
    void settle(TGraphicForm *window)
    {
        for (int i = 0; i < 50 && (window->Drawing() || i < 3); ++i)
            pump();
    }
    // The sample's map window with the group "Tisk" as its tool model
    // gives it.
    TGraphicForm *openWindow()
    {
        TGraphicForm *window = nullptr;
        if (onSecond) {
            QString reason;
            EXPECT_TRUE(SecondProjectFixture::Write(second.path(), program.path(), &reason)) << reason.toStdString();
            window = SecondProjectFixture::Open(*mainTool, second.path());
        } else {
            window = vorem::shell::OpenSampleProject(*mainTool, sample.path());
        }
        if (!window)
            return nullptr;
        auto *group = new TToolModel;
        group->SetName(QStringLiteral("Tisk"));
        group->SetElementClassName(QStringLiteral("TExtendedToolGroup"));
        group->SetAlias(QStringLiteral("Tisk"));
        group->ModelProperties()->SetPropertyStringByName(QStringLiteral("Visible"), QStringLiteral("True"));
        // As Nastroje/Tisk.qex gives it, the raster layer's role chosen as
        // the sample chooses it.
        const struct {
            const char *name, *className, *caption;
            bool rasters;
        } tools[] = {{"RozvrzeniStranky", "TMapPageLayoutTool", "Rozvržení stránky…", false},
                     {"MapovyList", "TMapSheetTool", "Mapový list…", false},
                     {"ExportObrazku", "TMapPictureExportTool", "Export obrázku…", false},
                     {"Georeferencovani", "TRasterTransformer", "Georeferencování rastru", true}};
        for (const auto &t : tools) {
            group->SetNewToolName(QString::fromLatin1(t.name));
            TToolModel *model = group->LastTool();
            model->SetElementClassName(QString::fromLatin1(t.className));
            model->SetAlias(QString::fromUtf8(t.caption));
            if (t.rasters)
                model->ModelProperties()->SetPropertyStringByName(QStringLiteral("RasterLayerName"),
                                                                  QStringLiteral("ObjectModel.DATA.") + rasterLayer());
        }
        window->AddElement(group);
        window->CreateToolByModel(group);
        settle(window);
        return window;
    }
    static QAction *action(const QString &text)
    {
        // The tools' actions are in their bars and menus, the viewer's in
        // its menus.
        for (QWidget *w : QApplication::allWidgets())
            for (QAction *a : w->actions())
                if (a->text() == text)
                    return a;
        for (QWidget *w : QApplication::topLevelWidgets())
            for (QAction *a : w->findChildren<QAction *>())
                if (a->text() == text)
                    return a;
        return nullptr;
    }
    // An action of the viewer the layout tool opened last (other tests'
    // viewers may still be about).
    QAction *viewerAction(TGraphicForm *window, const QString &text)
    {
        if (QWidget *form = viewerWindow(window))
            for (QAction *a : form->findChildren<QAction *>())
                if (a->text() == text)
                    return a;
        return nullptr;
    }
    // The window of that viewer.
    static QWidget *viewerWindow(TGraphicForm *window)
    {
        auto *group = dynamic_cast<TTechnology *>(window->GetToolByName(QStringLiteral("Tisk")));
        auto *tool =
            dynamic_cast<TMapPageLayoutTool *>(group ? group->GetToolByName(QStringLiteral("RozvrzeniStranky")) : nullptr);
        TFormToolManager *viewer = tool ? tool->Viewer() : nullptr;
        return viewer && viewer->Form() ? viewer->Form()->Window() : nullptr;
    }
    static void leave(QLineEdit *edit, const QString &text)
    {
        edit->setText(text);
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(edit, &out);
    }
    // The layout dialog filled by `fill` and confirmed.
    void layoutThroughDialog(const std::function<void(TMapLayoutDialog *)> &fill)
    {
        bool seen = false;
        whenShown<TMapLayoutDialog>([&seen, fill](TMapLayoutDialog *dialog) {
            seen = true;
            fill(dialog);
            dialog->findChild<QDialogButtonBox *>()->buttons().first()->click();
        });
        QAction *layout = action(QStringLiteral("Rozvržení stránky…"));
        ASSERT_TRUE(layout) << "the group's tool in the window";
        layout->trigger();
        pump();
        EXPECT_TRUE(seen) << "the dialog \"Rozvržení mapy\" showed";
    }
    // The sheet list and the map sheet template beside the program, as
    // the installation has them.
    bool installSheetFiles()
    {
        QFile list(QDir(program.path()).filePath(QStringLiteral("MAPLSMO.TXT")));
        if (!list.open(QIODevice::WriteOnly) || list.write(StateMapSheetListText()) <= 0)
            return false;
        QDir().mkpath(QDir(program.path()).filePath(QStringLiteral("sablony")));
        for (const char *name : {"MapovyList.txt", "MapovyList.M3C"})
            if (!QFile::copy(QDir(InstalledDataFolder()).filePath(QStringLiteral("sablony/") + QLatin1String(name)),
                             QDir(program.path()).filePath(QStringLiteral("sablony/") + QLatin1String(name))))
                return false;
        return true;
    }
    // The whole screen into the file: from outside, as the X server shows
    // it with the window manager's frames, when a grabber is named
    // (VOREM_SCREEN_GRAB), the windows answering meanwhile; else from
    // within.
    static bool grabScreen(const QString &file) { return GrabScreenPicture(file); }
    void waitForPrint()
    {
        QElapsedTimer waited;
        waited.start();
        while (PrintDialogAlive() && waited.elapsed() < 20000) {
            pump();
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(10);
        }
    }

    // The project's folder and its raster layer's name.
    QString projectFolder() const { return onSecond ? second.path() : sample.path(); }
    QString rasterLayer() const
    {
        return onSecond ? SecondProjectFixture::SecondLayerName(QStringLiteral("Rastry")) : QStringLiteral("Rastry");
    }

    bool onSecond = false;
    QTemporaryDir sample;
    QTemporaryDir second;
    std::vector<PaletteEntry> palette;
    QString service;
};

// The end-to-end tests run on the sample and on the second project.
class MapPrintToolsOnProject : public MapPrintToolsTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        onSecond = GetParam();
        MapPrintToolsTest::SetUp();
    }
};

INSTANTIATE_TEST_SUITE_P(Projects, MapPrintToolsOnProject, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "Druhy" : "Vzor");
                         });

// Pixels that are not white.
int inked(const QImage &page, const QRect &area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(page.pixel(x, y)) < 200)
                ++n;
    return n;
}

TEST_P(MapPrintToolsOnProject, TheMapPrintsOverTwoA4SheetsWithTheOverlapStripOnBoth)
{
    TGraphicForm *window = openWindow();
    ASSERT_TRUE(window);
    const QString pdf = QDir(projectFolder()).filePath(QStringLiteral("Mapa.pdf"));
    layoutThroughDialog([&](TMapLayoutDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Rozvržení mapy"));
        dialog->ed_Title->setText(QStringLiteral("Vzorový lesní celek"));
        dialog->ed_Scale->setText(QStringLiteral("2500"));
        dialog->sp_Across->setValue(2);
        dialog->sp_Down->setValue(1);
        dialog->ed_Overlap->setText(QStringLiteral("10"));
        dialog->cb_Pdf->setChecked(true);
        dialog->ed_Pdf->setText(pdf);
    });
    QAction *tiskni = viewerAction(window, QStringLiteral("&Tiskni"));
    ASSERT_TRUE(tiskni) << "the layout's viewer opened";

    int sheets = 0;
    QString overlapShown, scaleShown;
    QTimer::singleShot(50, [&] {
        auto *form = dynamic_cast<TPrnDlg *>(QApplication::activeModalWidget());
        if (!form)
            return;
        // The layout's overlap and its map's scale, nothing typed.
        overlapShown = form->ed_Overlap->text();
        scaleShown = form->ed_Scale->text();
        sheets = form->Tool()->PrintPages()->PagesCount();
        if (const QByteArray keep = qgetenv("VOREM_KEEP_PRINT"); !keep.isEmpty())
            form->grab().save(QString::fromLocal8Bit(keep) + QStringLiteral("-dialog.png"));
        form->OKBtn->click();
    });
    // The printer as the program has it: a page with margins.
    CurrentPrinter().SetFullPage(false);
    tiskni->trigger();
    pump();
    waitForPrint();
    EXPECT_EQ(overlapShown, QStringLiteral("10"));
    EXPECT_EQ(scaleShown, QStringLiteral("2500"));
    EXPECT_EQ(sheets, 2);
    const QList<QImage> printed = PdfPages(pdf, program.path(), QStringLiteral("mapa"));
    ASSERT_EQ(printed.size(), 2) << host.messages().join(QLatin1Char('|')).toStdString();
    for (const QImage &page : printed)
        EXPECT_NEAR(page.width(), 210 / 25.4 * kPdfPagesDpi, 2) << "A4";
    if (const QByteArray keep = qgetenv("VOREM_KEEP_PRINT"); !keep.isEmpty())
        for (int i = 0; i < printed.size(); ++i)
            printed[i].save(QString::fromLocal8Bit(keep) + QStringLiteral("-mapa%1.png").arg(i + 1));
    const auto px = [](double mm) { return int(std::lround(mm * kPdfPagesDpi / 25.4)); };
    // Both sheets carry the map: well over a tenth of the area inside the
    // frame is drawn.
    const QRect inside(px(20), px(30), px(170), px(240));
    for (const QImage &page : printed)
        EXPECT_GT(inked(page, inside), inside.width() * inside.height() / 10);
    // The sheets are laid every 200 mm: the last 10 mm of the first are the
    // first 10 mm of the second, the same picture on both.
    const QRect strip1(px(201), px(20), px(8), px(250));
    const QRect strip2(px(1), px(20), px(8), px(250));
    ASSERT_GT(inked(printed[0], strip1), strip1.width() * strip1.height() / 20) << "the map runs through the strip";
    // Compared in blocks of 4 x 4 pixels: hatching patterns start where
    // each sheet's page does, so single pixels may differ where the drawing
    // is the same.
    const auto block = [](const QImage &page, int left, int top) {
        int sum = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                sum += qGray(page.pixel(left + x, top + y));
        return sum / 16.0;
    };
    // 200 mm is 787.4 pixels here: the strips are laid on each other to
    // the nearest pixel either way.
    double best = 1e9;
    for (int shift : {-1, 0, 1}) {
        double difference = 0;
        int blocks = 0;
        for (int y = 0; y + 4 <= strip1.height(); y += 4)
            for (int x = 0; x + 4 <= strip1.width(); x += 4, ++blocks)
                difference += std::abs(block(printed[0], strip1.left() + shift + x, strip1.top() + y) -
                                       block(printed[1], strip2.left() + x, strip2.top() + y));
        best = std::min(best, difference / blocks);
    }
    EXPECT_LT(best, 8.0) << "the strip differs between the sheets";
    // The check itself: the first sheet's strip 5 mm further in is another
    // picture.
    double elsewhere = 0;
    int blocks = 0;
    for (int y = 0; y + 4 <= strip1.height(); y += 4)
        for (int x = 0; x + 4 <= strip1.width(); x += 4, ++blocks)
            elsewhere += std::abs(block(printed[0], strip1.left() - px(5) + x, strip1.top() + y) -
                                  block(printed[1], strip2.left() + x, strip2.top() + y));
    EXPECT_GT(elsewhere / blocks, 2 * best);
    // The end message names the PDF.
    ASSERT_FALSE(host.messages().isEmpty());
    EXPECT_TRUE(host.messages().last().contains(QStringLiteral("Ukončen tisk na \"") + pdf + QLatin1Char('"')))
        << host.messages().last().toStdString();
}

// The print dialog's preview shows the layout with the sheets over it: the
// map's colours on the sheets and nowhere beside them, each sheet's outline
// drawn over the map; the same after "Přesah v mm:", "Měřítko 1 :" and
// "F" have laid the sheets anew.
TEST_F(MapPrintToolsTest, ThePreviewShowsTheMapUnderTheSheets)
{
    TGraphicForm *window = openWindow();
    ASSERT_TRUE(window);
    // Into a PDF: the machine need have no printer.
    const QString pdf = QDir(sample.path()).filePath(QStringLiteral("Nahled.pdf"));
    layoutThroughDialog([pdf](TMapLayoutDialog *dialog) {
        dialog->ed_Scale->setText(QStringLiteral("2500"));
        dialog->sp_Across->setValue(2);
        dialog->ed_Overlap->setText(QStringLiteral("10"));
        dialog->cb_Pdf->setChecked(true);
        dialog->ed_Pdf->setText(pdf);
    });
    QAction *tiskni = viewerAction(window, QStringLiteral("&Tiskni"));
    ASSERT_TRUE(tiskni) << "the layout's viewer opened";
    struct Step {
        const char *what;
        std::function<void(TPrnDlg *)> act;
    };
    const Step steps[] = {
        {"as opened", [](TPrnDlg *) {}},
        {"overlap 5 mm", [](TPrnDlg *form) { leave(form->ed_Overlap, QStringLiteral("5")); }},
        {"the map at 1 : 1750", [](TPrnDlg *form) { leave(form->ed_Scale, QStringLiteral("1750")); }},
        {"fitted to one sheet", [](TPrnDlg *form) { form->b_FitToPage->click(); }},
    };
    bool seen = false;
    whenShown<TPrnDlg>([&](TPrnDlg *form) {
        seen = true;
        QList<QRect> before;
        for (const Step &step : steps) {
            SCOPED_TRACE(step.what);
            step.act(form);
            pump();
            QCoreApplication::processEvents();
            TPrintDialogTool *tool = form->Tool();
            ASSERT_TRUE(tool && tool->Device() && tool->PrintPages());
            const QImage preview = form->image->pixmap().toImage();
            ASSERT_FALSE(preview.isNull());
            TPageProjection *projection = tool->Device()->Projection();
            QList<QRect> sheets;
            for (int i = 0; i < tool->PrintPages()->PagesCount(); ++i) {
                TRectEntity *sheet = tool->PrintPages()->GetPrintPage(i);
                sheets << QRect(projection->GetPagePoint(sheet->MinX(), sheet->MaxY()),
                                projection->GetPagePoint(sheet->MaxX(), sheet->MinY()));
            }
            ASSERT_FALSE(sheets.isEmpty());
            if (!before.isEmpty()) {
                EXPECT_NE(sheets, before) << "the sheets laid anew";
            }
            before = sheets;
            // The stands' greens.
            int map = 0, beside = 0;
            for (int y = 0; y < preview.height(); ++y)
                for (int x = 0; x < preview.width(); ++x) {
                    const QColor c = preview.pixelColor(x, y);
                    if (c.green() < c.red() + 25 || c.green() < c.blue() + 25)
                        continue;
                    ++map;
                    const bool onSheet = std::any_of(sheets.begin(), sheets.end(), [x, y](const QRect &r) {
                        return r.adjusted(-1, -1, 1, 1).contains(x, y);
                    });
                    if (!onSheet)
                        ++beside;
                }
            EXPECT_GT(map, preview.width() * preview.height() / 20) << "the map under the sheets";
            EXPECT_EQ(beside, 0) << "the map beside the sheets";
            // Each sheet's left and right outline, dark over the map.
            const auto dark = [&preview](int x, int y) {
                for (int dx = -1; dx <= 1; ++dx)
                    if (preview.rect().contains(x + dx, y) && qGray(preview.pixel(x + dx, y)) < 80)
                        return true;
                return false;
            };
            for (const QRect &r : sheets)
                for (int x : {r.left(), r.right()}) {
                    int rows = 0, outline = 0;
                    for (int y = r.top() + 2; y <= r.bottom() - 2; ++y, ++rows)
                        outline += dark(x, y) ? 1 : 0;
                    EXPECT_GT(outline, rows * 9 / 10) << "the outline at x " << x;
                }
        }
        form->CancelBtn->click();
    });
    tiskni->trigger();
    pump();
    waitForPrint();
    EXPECT_TRUE(seen) << "the print dialog showed";
}

TEST_P(MapPrintToolsOnProject, TheViewExportedToGeoTiffHasTheViewsCorners)
{
    TGraphicForm *window = openWindow();
    ASSERT_TRUE(window);
    const QString tif = QDir(projectFolder()).filePath(QStringLiteral("Pohled.tif"));
    host.chosenFiles.push_back(tif);
    QAction *export_ = action(QStringLiteral("Export obrázku…"));
    ASSERT_TRUE(export_);
    export_->trigger();
    pump();
    ASSERT_TRUE(QFileInfo(tif).isFile()) << host.messages().join(QLatin1Char('|')).toStdString();
    const TDoubleRect shown = window->Device()->Projection()->GetCLipModelView();
    const double pixel = (shown.MaxX - shown.MinX) / window->Device()->Page()->Width();
    QProcess gdalinfo;
    gdalinfo.start(QStringLiteral("gdalinfo"), {QStringLiteral("-json"), tif});
    ASSERT_TRUE(gdalinfo.waitForFinished(60000));
    const QJsonObject info = QJsonDocument::fromJson(gdalinfo.readAllStandardOutput()).object();
    const QJsonObject corners = info.value(QStringLiteral("cornerCoordinates")).toObject();
    const QJsonArray upperLeft = corners.value(QStringLiteral("upperLeft")).toArray();
    const QJsonArray lowerRight = corners.value(QStringLiteral("lowerRight")).toArray();
    ASSERT_EQ(upperLeft.size(), 2) << info.keys().join(QLatin1Char(' ')).toStdString();
    EXPECT_NEAR(upperLeft[0].toDouble(), shown.MinX, 2 * pixel);
    EXPECT_NEAR(upperLeft[1].toDouble(), shown.MaxY, 2 * pixel);
    EXPECT_NEAR(lowerRight[0].toDouble(), shown.MaxX, 2 * pixel);
    EXPECT_NEAR(lowerRight[1].toDouble(), shown.MinY, 2 * pixel);
    // A picture too, by its extension; an extension of no format is one
    // message and no file.
    for (const char *name : {"Pohled.png", "Pohled.jpg", "Pohled.bmp"}) {
        QString message;
        const QString file = QDir(projectFolder()).filePath(QString::fromLatin1(name));
        EXPECT_TRUE(TMapPictureExportTool::ExportView(window, file, message)) << message.toStdString();
        EXPECT_FALSE(QImage(file).isNull()) << name;
    }
    QString message;
    EXPECT_FALSE(TMapPictureExportTool::ExportView(window, QDir(projectFolder()).filePath(QStringLiteral("Pohled.gif")), message));
    EXPECT_TRUE(message.contains(QStringLiteral("PNG, JPEG, BMP nebo GeoTIFF"))) << message.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(projectFolder()).filePath(QStringLiteral("Pohled.gif"))));
}

TEST_P(MapPrintToolsOnProject, TheViewerSavesItsLayoutAndOpensItAgain)
{
    TGraphicForm *window = openWindow();
    ASSERT_TRUE(window);
    layoutThroughDialog([](TMapLayoutDialog *dialog) { dialog->ed_Title->setText(QStringLiteral("Uložené")); });
    QAction *save = viewerAction(window, QStringLiteral("&Uložit pod názvem"));
    QAction *open = viewerAction(window, QStringLiteral("&Otevřít"));
    ASSERT_TRUE(save && open);
    const QString file = QDir(projectFolder()).filePath(QStringLiteral("Ulozene.zuk"));
    host.chosenFiles.push_back(file);
    save->trigger();
    pump();
    ASSERT_TRUE(QFileInfo(file).isFile()) << host.messages().join(QLatin1Char('|')).toStdString();

    // Opened into the viewer: the window shows the saved layout.
    host.chosenFiles.push_back(file);
    open->trigger();
    pump();
    auto *viewer = dynamic_cast<TFormToolManager *>(mainTool->GetToolByName(QStringLiteral("Rozvrzeni")));
    ASSERT_TRUE(viewer);
    auto *envelope = dynamic_cast<TEntity *>(viewer->Envelope());
    ASSERT_TRUE(envelope && envelope->GetCount() == 1);
    auto *layout = dynamic_cast<TDesktop *>(envelope->Get(0));
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->GetName(), QStringLiteral("Ulozene"));
    auto *title = dynamic_cast<TText *>(layout->FindElementName(QStringLiteral("TITLE")));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->Text(), QStringLiteral("Uložené"));

    // A file that holds no layout: one message, the window as it was.
    const QString other = QDir(projectFolder()).filePath(QStringLiteral("Jiny.zuk"));
    TText text;
    SaveModelFile(&text, other);
    host.clear();
    host.chosenFiles.push_back(other);
    open->trigger();
    pump();
    ASSERT_EQ(host.messages().size(), 1);
    EXPECT_TRUE(host.messages().first().contains(QStringLiteral("neobsahuje rozvržení mapy")));
    EXPECT_EQ(envelope->Get(0), layout);
}

// A scan of the map georeferenced by four identical points: the tool
// chosen by its button, the picture from the file dialog, the points by
// clicks in the picture and on the map, "Transformuj" writes the GeoTIFF,
// which joins the project's raster layer and is drawn: a magenta mark of
// the scan shows on the map where the scan has it.
TEST_P(MapPrintToolsOnProject, AScanGeoreferencedByFourPointsIsDrawnInTheRasterLayer)
{
    TGraphicForm *window = openWindow();
    ASSERT_TRUE(window);
    TPageProjection *projection = window->Projection();
    const TDoubleRect view = projection->GetCLipModelView();
    const int width = 800;
    const double pixel = (view.MaxX - view.MinX) / width;
    const int height = int(std::nearbyint((view.MaxY - view.MinY) / pixel));
    TExportToBitmap exporter;
    exporter.SetInterpret(window->Universal());
    exporter.BMFormat = QStringLiteral("png");
    exporter.BMWidth = width;
    exporter.BMHeight = height;
    QTemporaryDir out;
    exporter.SetFileName(out.filePath(QStringLiteral("mapa.png")));
    exporter.DoIt();
    pump();
    ASSERT_EQ(exporter.Error(), 0);
    // The scan: the export at 80 % with a magenta square of 16 scan pixels.
    const TDoubleCoord markAt{-744400, -1045550};
    QImage scan = QImage(exporter.FileName()).scaled(width * 4 / 5, height * 4 / 5, Qt::IgnoreAspectRatio,
                                                     Qt::SmoothTransformation);
    const auto onScan = [&](double x, double y) {
        return QPointF((x - view.MinX) / pixel * 0.8, (view.MaxY - y) / pixel * 0.8);
    };
    {
        QPainter painter(&scan);
        painter.fillRect(QRectF(onScan(markAt.X, markAt.Y) - QPointF(8, 8), QSizeF(16, 16)), QColor(255, 0, 255));
    }
    const QString scanFile = out.filePath(QStringLiteral("sken.png"));
    ASSERT_TRUE(scan.save(scanFile));

    QAction *button = action(QStringLiteral("Georeferencování rastru"));
    ASSERT_TRUE(button);
    button->trigger();
    settle(window);
    auto *tool = dynamic_cast<TRasterTransformer *>(window->GetActiveTool());
    ASSERT_TRUE(tool) << "the button chooses the georeferencing tool";
    ASSERT_TRUE(tool->Form() && tool->Form()->Window()->isVisible()) << "its window";
    host.chosenFiles.push_back(scanFile);
    tool->Form()->b_Open->click();
    ASSERT_TRUE(tool->Ready());
    tool->Form()->b_Zoom1->click();
    tool->Form()->b_Point->click();
    const double corners[4][2] = {{-744700, -1045700}, {-744100, -1045700}, {-744100, -1045400}, {-744700, -1045400}};
    for (const auto &c : corners) {
        const QPoint page = projection->GetPagePoint(c[0], c[1]);
        const TDoubleCoord at = projection->GetModelPoint(page.x(), page.y());
        const QPoint inScan = onScan(at.X, at.Y).toPoint();
        tool->SendViewMouse(tm_MouseUp, mbLeft, tool->PictureToView(inScan.x(), tool->AddX),
                            tool->PictureToView(inScan.y(), tool->AddY));
        window->PostMouseEvent(TPluvoMouseEvent::Create(tm_MouseUp, window, window, mbLeft, 0, page.x(), page.y(), true),
                               window);
        pump();
    }
    ASSERT_EQ(tool->TransformationTable()->GetCount(), 4);
    ASSERT_TRUE(tool->Form()->TransformVisible()) << "four points compute the key";
    const QString target = out.filePath(QStringLiteral("sken.tif"));
    host.chosenFiles.push_back(target);
    tool->Form()->b_Transform->click();
    settle(window);
    auto *data = dynamic_cast<TEntity *>(World()->ObjectModel()->FindElementName(QStringLiteral("DATA")));
    auto *layer = data ? dynamic_cast<TEntity *>(data->FindElementName(rasterLayer())) : nullptr;
    ASSERT_TRUE(layer);
    ASSERT_EQ(layer->GetCount(), 1) << host.messages().join(QLatin1Char('|')).toStdString();
    auto *placed = dynamic_cast<TRaster *>(layer->Get(0));
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->FileName(), target);
    // Magenta on the map around the mark, where the map itself has none.
    const QImage shown = window->ImageDevice()->Bitmap()->copy();
    const QPoint mark = projection->GetPagePoint(markAt.X, markAt.Y);
    int magenta = 0;
    for (int y = mark.y() - 6; y <= mark.y() + 6; ++y)
        for (int x = mark.x() - 6; x <= mark.x() + 6; ++x) {
            const QRgb c = shown.pixel(x, y);
            magenta += qRed(c) > 180 && qBlue(c) > 180 && qGreen(c) < 100;
        }
    EXPECT_GT(magenta, 40) << "the scan is drawn where its points put it";
}

// A sheet of the state map series made into a layout of that sheet, chosen
// by its name in the window "Mapový list" and by a click on the map under
// the sheet's frame: the view of the installed template shows exactly the
// sheet's rectangle of the project's data, its texts are the sheet's name,
// scale and northern neighbour; the last one printed through the print
// dialog into a PDF with a drawn page.
TEST_P(MapPrintToolsOnProject, AStateMapSheetChosenByNameOrByAClickOpensAsALayoutOfTheSheet)
{
    ASSERT_TRUE(installSheetFiles());
    TGraphicForm *window = openWindow();
    ASSERT_TRUE(window);
    host.clear();
    QAction *button = action(QStringLiteral("Mapový list…"));
    ASSERT_TRUE(button);
    button->trigger();
    settle(window);
    auto *tool = dynamic_cast<TMapSheetTool *>(window->GetActiveTool());
    ASSERT_TRUE(tool && tool->Form() && tool->Form()->isVisible()) << "the tool and its window";
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(QLatin1Char('|')).toStdString();
    TMapSheetForm *form = tool->Form();
    EXPECT_EQ(QFileInfo(form->ed_Template->text()).canonicalFilePath(),
              QFileInfo(QDir(program.path()).filePath(QStringLiteral("sablony/MapovyList.txt"))).canonicalFilePath());
    EXPECT_TRUE(form->ed_Commands->text().endsWith(QStringLiteral("MapovyList.M3C")));

    // The stand groups' centre lies in the 1:50 000 sheet of column 29 and
    // row 52, 19 400 m from its east edge (-725 000) and 5 550 m from its
    // north edge (-1 040 000).
    const TDoubleCoord inside{-744400, -1045550};
    const struct {
        int series; // in the window's list
        const char *name;
        bool byClick;
        double minX, minY, maxX, maxY;
        const char *title, *scale, *north;
    } cases[] = {
        {2, "2952 6-2", false, -745000, -1048000, -740000, -1044000, "List 29-52  6-2", "10000", "2952 6-0"},
        {0, "List 29-52", false, -750000, -1060000, -725000, -1040000, "List 29-52", "50000", "List 29-51"},
        {1, "295225-1", true, -750000, -1050000, -737500, -1040000, "List 29-52  25-1", "25000", "295125-3"},
        {3, "2952 7-2", true, -745000, -1046000, -742500, -1044000, "List 29-52  7-2", "5000", "2952 7-1"},
    };
    TPageProjection *projection = window->Projection();
    const QPoint click = projection->GetPagePoint(inside.X, inside.Y);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        form->cb_Series->setCurrentIndex(c.series);
        form->cb_Pdf->setChecked(c.series == 3);
        TFormToolManager *before = tool->Viewer();
        if (c.byClick) {
            window->PostMouseEvent(TPluvoMouseEvent::Create(tm_MouseMove, window, window, 0, 0, click.x(), click.y(), true),
                                   window);
            pump();
            // The sheet's frame follows the mouse, its name in the window.
            const QRect frame = QRect(projection->GetPagePoint(c.minX, c.maxY), projection->GetPagePoint(c.maxX, c.minY))
                                    .normalized();
            EXPECT_EQ(tool->ShownFrame(), frame);
            EXPECT_EQ(form->l_Under->text(), QString::fromLatin1(c.name));
            window->PostMouseEvent(
                TPluvoMouseEvent::Create(tm_MouseUp, window, window, mbLeft, 0, click.x(), click.y(), true), window);
            pump();
        } else {
            // Offered among the sheets over the project's data.
            EXPECT_GE(form->cb_Sheet->findText(QString::fromLatin1(c.name)), 0);
            form->cb_Sheet->setEditText(QString::fromLatin1(c.name));
            form->b_Open->click();
            pump();
        }
        TFormToolManager *viewer = tool->Viewer();
        ASSERT_TRUE(viewer && viewer != before) << host.messages().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(viewer->Visible());
        auto *envelope = dynamic_cast<TEntity *>(viewer->Envelope());
        auto *layout = envelope && envelope->GetCount() > 0 ? dynamic_cast<TDesktop *>(envelope->Get(0)) : nullptr;
        ASSERT_TRUE(layout);
        auto *view = dynamic_cast<TView *>(layout->FindElementName(QStringLiteral("MAIN")));
        ASSERT_TRUE(view);
        EXPECT_EQ(view->Model(), MapWindowData(window)) << "the view shows the project's data";
        const TDoubleRect shown = view->ModelRectBoundary();
        EXPECT_NEAR(shown.MinX, c.minX, 0.01);
        EXPECT_NEAR(shown.MinY, c.minY, 0.01);
        EXPECT_NEAR(shown.MaxX, c.maxX, 0.01);
        EXPECT_NEAR(shown.MaxY, c.maxY, 0.01);
        const auto text = [layout](const char *name) {
            auto *t = dynamic_cast<TText *>(layout->FindElementName(QString::fromLatin1(name)));
            return t ? t->Text().trimmed() : QStringLiteral("(none)");
        };
        EXPECT_EQ(text("Nazev"), QString::fromLatin1(c.title));
        EXPECT_EQ(text("Meritko"), QString::fromLatin1(c.scale));
        EXPECT_EQ(text("Sever"), QString::fromLatin1(c.north));
    }

    // A name of no sheet: one message, no viewer.
    TFormToolManager *last = tool->Viewer();
    host.clear();
    form->cb_Series->setCurrentIndex(2);
    form->cb_Sheet->setEditText(QStringLiteral("2952 7-2"));
    form->b_Open->click();
    pump();
    ASSERT_EQ(host.messages().size(), 1);
    EXPECT_EQ(host.messages().first(), QStringLiteral("List \"2952 7-2\" v kladu SMO 1 : 10 000 není."));
    EXPECT_EQ(tool->Viewer(), last);

    // The last sheet printed through the print dialog into its PDF.
    const QString pdf = QDir(projectFolder()).filePath(QStringLiteral("2952 7-2.pdf"));
    EXPECT_EQ(last->PrintToFileName(), pdf);
    QAction *tiskni = nullptr;
    if (QWidget *form = last->Form() ? last->Form()->Window() : nullptr)
        for (QAction *a : form->findChildren<QAction *>())
            if (a->text() == QStringLiteral("&Tiskni"))
                tiskni = a;
    ASSERT_TRUE(tiskni);
    int sheets = 0;
    QTimer::singleShot(50, [&] {
        if (auto *dialog = dynamic_cast<TPrnDlg *>(QApplication::activeModalWidget())) {
            sheets = dialog->Tool()->PrintPages()->PagesCount();
            dialog->OKBtn->click();
        }
    });
    tiskni->trigger();
    pump();
    waitForPrint();
    const QList<QImage> printed = PdfPages(pdf, program.path(), QStringLiteral("list"));
    if (const QByteArray keep = qgetenv("VOREM_KEEP_PRINT"); !keep.isEmpty())
        for (int i = 0; i < printed.size(); ++i)
            printed[i].save(QString::fromLocal8Bit(keep) + QStringLiteral("-list%1.png").arg(i + 1));
    ASSERT_GT(sheets, 0);
    ASSERT_EQ(printed.size(), sheets) << host.messages().join(QLatin1Char('|')).toStdString();
    int drawn = 0;
    for (const QImage &page : printed)
        drawn += inked(page, page.rect());
    EXPECT_GT(drawn, printed.first().width() * printed.first().height() / 10) << "the sheet's map is printed";

    // A template of the project's own from the file dialog: its command
    // file (".MSC" beside it) comes along and fills the title; another
    // command file chosen then is the one that runs.
    const QString own = QDir(projectFolder()).filePath(QStringLiteral("Vlastni.txt"));
    ASSERT_TRUE(QFile::copy(QDir(program.path()).filePath(QStringLiteral("sablony/MapovyList.txt")), own));
    const auto writeCommands = [](const QString &file, const char *title) {
        QFile out(file);
        return out.open(QIODevice::WriteOnly) && out.write(QByteArray("Nazev.Text='") + title + "'\n") > 0;
    };
    const QString msc = QDir(projectFolder()).filePath(QStringLiteral("Vlastni.MSC"));
    const QString other = QDir(projectFolder()).filePath(QStringLiteral("Jiny.m3c"));
    ASSERT_TRUE(writeCommands(msc, "Vlastní list") && writeCommands(other, "Jiný příkaz"));
    const auto openTitle = [&]() -> QString {
        form->b_Open->click();
        pump();
        auto *envelope = tool->Viewer() ? dynamic_cast<TEntity *>(tool->Viewer()->Envelope()) : nullptr;
        auto *layout = envelope && envelope->GetCount() > 0 ? dynamic_cast<TDesktop *>(envelope->Get(0)) : nullptr;
        auto *title = layout ? dynamic_cast<TText *>(layout->FindElementName(QStringLiteral("Nazev"))) : nullptr;
        return title ? title->Text() : QStringLiteral("(none)");
    };
    form->cb_Pdf->setChecked(false);
    form->cb_Sheet->setEditText(QStringLiteral("2952 6-2"));
    host.clear();
    host.chosenFiles.push_back(own);
    form->b_Template->click();
    EXPECT_EQ(form->ed_Template->text(), own);
    EXPECT_EQ(form->ed_Commands->text(), msc);
    EXPECT_EQ(openTitle(), QStringLiteral("Vlastní list"));
    host.chosenFiles.push_back(other);
    form->b_Commands->click();
    EXPECT_EQ(form->ed_Commands->text(), other);
    EXPECT_EQ(openTitle(), QStringLiteral("Jiný příkaz"));
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(QLatin1Char('|')).toStdString();
    // A template that is not there: one message, no new viewer.
    TFormToolManager *shownLast = tool->Viewer();
    form->ed_Template->setText(QDir(projectFolder()).filePath(QStringLiteral("Neni.txt")));
    form->b_Open->click();
    pump();
    ASSERT_EQ(host.messages().size(), 1);
    EXPECT_TRUE(host.messages().first().startsWith(QStringLiteral("Šablona mapového listu "))) << host.messages().first().toStdString();
    EXPECT_EQ(tool->Viewer(), shownLast);

    // Closing the window ends the tool; choosing it again opens the window
    // again.
    const WeakRef<TMapSheetTool> held(tool);
    form->close();
    settle(window);
    ASSERT_TRUE(held);
    EXPECT_NE(window->GetActiveTool(), tool);
    EXPECT_FALSE(tool->Form());
    button->trigger();
    settle(window);
    EXPECT_EQ(window->GetActiveTool(), tool);
    EXPECT_TRUE(tool->Form() && tool->Form()->isVisible());
}

// The print dialog over the layout's viewer, the georeferencing window and
// the window "Mapový list" over the map, as a person sees them, under a
// virtual X screen of 1600 x 1000: three pictures beside the file given.
TEST_F(MapPrintToolsTest, ScreenPicture)
{
    const QString file = qEnvironmentVariable("VOREM_PRINT_PICTURE");
    if (file.isEmpty())
        GTEST_SKIP() << "only under the virtual X screen";
    TGraphicForm *window = openWindow();
    ASSERT_TRUE(window);
    // Into a PDF: the virtual screen has no printer.
    const QString pdf = QDir(sample.path()).filePath(QStringLiteral("Obrazovka.pdf"));
    layoutThroughDialog([pdf](TMapLayoutDialog *dialog) {
        dialog->sp_Across->setValue(2);
        dialog->ed_Overlap->setText(QStringLiteral("10"));
        dialog->cb_Pdf->setChecked(true);
        dialog->ed_Pdf->setText(pdf);
    });
    QAction *tiskni = viewerAction(window, QStringLiteral("&Tiskni"));
    ASSERT_TRUE(tiskni);
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    // Framed by the window manager: each window whole on the screen.
    const auto framed = [](QWidget *w) {
        for (int i = 0; i < 100 && w->frameGeometry().size() == w->size(); ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(20);
        }
        return w->frameGeometry();
    };
    QWidget *viewer = viewerWindow(window);
    ASSERT_TRUE(viewer);
    const QRect viewerFrame = framed(viewer);
    // The person looks at the layout drawn before printing it.
    for (int i = 0; i < 50; ++i) {
        QCoreApplication::processEvents();
        pump();
        QThread::msleep(20);
    }
    EXPECT_TRUE(free.contains(viewerFrame)) << "the viewer whole";
    EXPECT_GT(viewerFrame.width(), free.width() / 2);
    EXPECT_GT(viewerFrame.height(), free.height() / 2);
    bool saved = false;
    whenShown<TPrnDlg>([&](TPrnDlg *form) {
        leave(form->ed_Overlap, QStringLiteral("10"));
        pump();
        QCoreApplication::processEvents();
        QThread::msleep(300);
        QCoreApplication::processEvents();
        saved = grabScreen(file);
        form->CancelBtn->click();
    });
    tiskni->trigger();
    pump();
    waitForPrint();
    EXPECT_TRUE(saved);

    // The person clicks into the map window's tool bar.
    QWidget *map = window->GraphicForm()->ExtendedWindow()->window();
    map->raise();
    map->activateWindow();
    for (int i = 0; i < 100 && QApplication::activeWindow() != map; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    QAction *button = action(QStringLiteral("Georeferencování rastru"));
    ASSERT_TRUE(button);
    button->trigger();
    settle(window);
    auto *tool = dynamic_cast<TRasterTransformer *>(window->GetActiveTool());
    ASSERT_TRUE(tool && tool->Form());
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    const QRect georef = framed(tool->Form()->Window());
    // Whole, and clear of the screen's edges rather than against them.
    EXPECT_TRUE(free.adjusted(4, 4, -4, -4).contains(georef))
        << "the georeferencing window at " << georef.x() << "," << georef.y() << " " << georef.width() << "x"
        << georef.height();
    // A tool window opened from the map window leaves its tool bars free.
    const auto clearOfMapBars = [map](const QRect &frame, const char *what) {
        for (QToolBar *bar : map->findChildren<QToolBar *>()) {
            if (bar->isVisible()) {
                EXPECT_FALSE(frame.intersects(QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size())))
                    << what << " at " << frame.y() << "+" << frame.height() << " over the map's tool bar at "
                    << bar->mapToGlobal(QPoint(0, 0)).y();
            }
        }
    };
    clearOfMapBars(georef, "the georeferencing window");
    // Clear of the map it is clicked on: the map window gave up the strip.
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    EXPECT_FALSE(georef.intersects(map->frameGeometry()))
        << "the map window at " << map->frameGeometry().x() << "+" << map->frameGeometry().width();
    QString second = file;
    second.replace(QStringLiteral(".png"), QStringLiteral("-georef.png"));
    EXPECT_TRUE(grabScreen(second));

    // The window "Mapový list" with the frame of the 1:10 000 sheet under
    // the mouse, the map shown at 1:25 000.
    ASSERT_TRUE(installSheetFiles());
    window->SetScale(25000);
    window->PostMsg(tm_Review, window, nullptr, false);
    settle(window);
    QAction *sheets = action(QStringLiteral("Mapový list…"));
    ASSERT_TRUE(sheets);
    sheets->trigger();
    settle(window);
    auto *sheetTool = dynamic_cast<TMapSheetTool *>(window->GetActiveTool());
    ASSERT_TRUE(sheetTool && sheetTool->Form());
    const QRect sheetFrame = framed(sheetTool->Form());
    EXPECT_TRUE(free.contains(sheetFrame)) << "the sheet window whole";
    clearOfMapBars(sheetFrame, "the sheet window");
    // On top of the map window: the screen shows the window itself there.
    for (int i = 0; i < 25; ++i) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    QWidget *sheetForm = sheetTool->Form();
    const QImage own = sheetForm->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint origin = sheetForm->mapToGlobal(QPoint(0, 0));
    const QImage seen = QGuiApplication::primaryScreen()
                            ->grabWindow(0, origin.x(), origin.y(), sheetForm->width(), sheetForm->height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(seen.size(), own.size());
    qint64 differ = 0;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x)
            differ += qGray(own.pixel(x, y)) != qGray(seen.pixel(x, y)) ? 1 : 0;
    EXPECT_LT(differ, qint64(own.width()) * own.height() / 10) << "the sheet window covered on the screen";
    const QPoint at = window->Projection()->GetPagePoint(-744400, -1045550);
    window->PostMouseEvent(TPluvoMouseEvent::Create(tm_MouseMove, window, window, 0, 0, at.x(), at.y(), true), window);
    pump();
    QString third = file;
    third.replace(QStringLiteral(".png"), QStringLiteral("-mapovylist.png"));
    EXPECT_TRUE(grabScreen(third));
}

// The sheets of the map sheet tool by point and by name over the
// installation's sheet list: a sheet found at a point is found again by its
// name; names of no sheet find none; the names offered over an area are the
// sheets that meet it, across the edge of two 1:50 000 sheets too.
TEST(MapSheetLookup, SheetsByPointAndByNameAgreeAndNamesOfNoSheetFindNone)
{
    QTemporaryDir folder;
    const QString file = QDir(folder.path()).filePath(QStringLiteral("MAPLSMO.TXT"));
    {
        QFile list(file);
        ASSERT_TRUE(list.open(QIODevice::WriteOnly) && list.write(StateMapSheetListText()) > 0);
    }
    TSMO smo;
    ASSERT_TRUE(smo.Create_SMO_50_ByScript(file));
    const double points[][2] = {{-744400, -1045550}, {-725001, -1040001}, {-749999, -1059999}, {-737500, -1050000}};
    for (SmoSeries series : MapSheetSeries())
        for (const auto &p : points) {
            TMapSpace *sheet = MapSheetAt(&smo, series, p[0], p[1]);
            ASSERT_TRUE(sheet) << MapSheetSeriesCaption(series).toStdString() << " at " << p[0] << " " << p[1];
            EXPECT_TRUE(p[0] >= sheet->MinX() && p[0] <= sheet->MaxX() && p[1] >= sheet->MinY() && p[1] <= sheet->MaxY());
            EXPECT_EQ(MapSheetByName(&smo, series, sheet->GetName()), sheet) << sheet->GetName().toStdString();
            EXPECT_EQ(sheet->Series(), series);
        }
    EXPECT_FALSE(MapSheetAt(&smo, SmoSeries::S10, 0, 0)) << "outside every sheet";
    const struct {
        SmoSeries series;
        const char *name;
    } none[] = {{SmoSeries::S10, "2952 7-2"}, {SmoSeries::S25, "295225-5"}, {SmoSeries::S50, "List 99-99"},
                {SmoSeries::S5, "2952 10-2"}, {SmoSeries::S5, "9999 1-1"},   {SmoSeries::S10, ""},
                {SmoSeries::S25, "2952 6-2"}};
    for (const auto &n : none)
        EXPECT_FALSE(MapSheetByName(&smo, n.series, QString::fromLatin1(n.name))) << n.name;
    // The abbreviation names a 1:50 000 sheet as well as its name.
    EXPECT_EQ(MapSheetByName(&smo, SmoSeries::S50, QStringLiteral("2952")),
              MapSheetByName(&smo, SmoSeries::S50, QStringLiteral("List 29-52")));

    const TDoubleRect small{-744500, -1045600, -744300, -1045500};
    EXPECT_EQ(MapSheetNames(&smo, SmoSeries::S10, &small), QStringList{QStringLiteral("2952 6-2")});
    // Across the east edge of 2952 (-725 000): a sheet on either side.
    const TDoubleRect edge{-726000, -1041000, -724000, -1040500};
    EXPECT_EQ(MapSheetNames(&smo, SmoSeries::S5, &edge),
              (QStringList{QStringLiteral("2852 9-0"), QStringLiteral("2952 0-0")}));
    EXPECT_EQ(MapSheetNames(&smo, SmoSeries::S25, &edge),
              (QStringList{QStringLiteral("285225-1"), QStringLiteral("295225-2")}));
    EXPECT_TRUE(MapSheetNames(&smo, SmoSeries::S10, nullptr).isEmpty());
    EXPECT_TRUE(MapSheetNames(&smo, SmoSeries::S50, nullptr).contains(QStringLiteral("List 29-52")));
}

// Where a layout viewer opens on a free area of 1600 x 1000 below a panel
// of 40 pixels: beside the window that opened it, on the larger side left
// free when that side holds a good part of the area; else most of the
// area at its top.
TEST(LayoutViewerPlace, BesideItsOpenerOrMostOfTheScreen)
{
    const QRect free(0, 40, 1600, 1000 - 40);
    const struct {
        const char *what;
        QRect opener, expected;
        bool clear; // of the opener
    } cases[] = {
        {"no opener", QRect(), QRect(80, 40, 1440, 864), true},
        {"a window at the top right", QRect(1050, 48, 540, 250), QRect(0, 298, 1600, 702), true},
        {"a window at the left", QRect(0, 100, 500, 600), QRect(500, 40, 1100, 960), true},
        {"a window at the bottom", QRect(200, 700, 900, 300), QRect(0, 40, 1600, 660), true},
        {"the map window in the middle", QRect(300, 110, 1000, 760), QRect(80, 40, 1440, 864), false},
        {"a window off the screen", QRect(1700, 100, 300, 300), QRect(80, 40, 1440, 864), true},
        {"a window over all of it", QRect(-10, 0, 1700, 1100), QRect(80, 40, 1440, 864), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QRect place = LayoutViewerFrame(free, c.opener);
        EXPECT_EQ(place, c.expected) << place.x() << "," << place.y() << " " << place.width() << "x" << place.height();
        EXPECT_TRUE(free.contains(place));
        EXPECT_EQ(place.intersects(c.opener.intersected(free)), !c.clear);
    }
}

TEST_F(MapPrintToolsTest, ThePrintDialogsHelpOpensAtItsTopicOrSaysThereIsNone)
{
    TPrintDialogTool tool;
    ASSERT_TRUE(tool.Form());
    World()->SetApplicHelpFile(QString());
    tool.Form()->HelpBtn->click();
    ASSERT_EQ(host.messages().size(), 1);
    EXPECT_TRUE(host.messages().first().contains(QStringLiteral("Nápověda není nainstalována")));
    writeProgramFile(QStringLiteral("Napoveda.html"), QStringLiteral("<html></html>"));
    World()->SetApplicHelpFile(QStringLiteral("Napoveda.html"));
    QUrl opened;
    vorem::shell::SetHelpOpener([&](const QUrl &url) {
        opened = url;
        return true;
    });
    tool.Form()->HelpBtn->click();
    EXPECT_EQ(opened.fragment(), QStringLiteral("ctx_PrintDialog"));
    EXPECT_TRUE(opened.toLocalFile().endsWith(QStringLiteral("Napoveda.html")));
    EXPECT_EQ(host.messages().size(), 1);
}

} // namespace
} // namespace pluvo::test
