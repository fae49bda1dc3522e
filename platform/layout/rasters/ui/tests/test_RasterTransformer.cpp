// The georeferencing tool driven through its window: buttons clicked,
// picture-view clicks and map-window clicks paired into identical points,
// the point list, the prompts, "Transformuj" only with a computed key, the
// written GeoTIFF read back by GDAL and a failed write that keeps the points.

#include "platform/layout/rasters/ui/t_RasterTransformer.h"

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/testing/ObjectModelTest.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/tools/t_Technology.h"
#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/display/e_Page.h"
#include "platform/layout/rasters/LayoutRastersRegistration.h"
#include "platform/layout/rasters/ui/LayoutRastersUiRegistration.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMainWindow>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace pluvo;

namespace pluvo {

// The shell's options and main tool as far as the tool looks at them: the
// project's file through the main tool's "Options".
class TRtTestOptions : public TOwnerEntity {
    PLUVO_CLASS(TRtTestOptions, TOwnerEntity)
public:
    QString ProjectFile;
};
class TRtTestMainTool : public TTechnology {
    PLUVO_CLASS(TRtTestMainTool, TTechnology)
public:
    TRtTestOptions *Options() const { return m_options.get(); }
    void SetOptions(TRtTestOptions *options) { m_options.replace(*this, options); }

private:
    ChildField<TRtTestOptions> m_options;
};
PLUVO_DEFINE_CLASS(TRtTestOptions, TOwnerEntity, "test_RasterTransformer")
void TRtTestOptions::declareProperties(PropertyTable<TRtTestOptions> &t)
{
    t.field("ProjectFile", &Self::ProjectFile);
}
PLUVO_DEFINE_CLASS(TRtTestMainTool, TTechnology, "test_RasterTransformer")
void TRtTestMainTool::declareProperties(PropertyTable<TRtTestMainTool> &t)
{
    t.add("Options", &Self::Options, &Self::SetOptions);
}

} // namespace pluvo

namespace {

// The widgets' application for the whole run, freed at its end.
class RtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "test_layout_rasters_ui";
        static char *argv[] = {name, nullptr};
        m_app = std::make_unique<QApplication>(argc, argv);
    }
    void TearDown() override { m_app.reset(); }

private:
    std::unique_ptr<QApplication> m_app;
};

[[maybe_unused]] ::testing::Environment *const rtEnvironment =
    ::testing::AddGlobalTestEnvironment(new RtApplicationEnvironment);

// The map window's page: one pixel is half a map unit, y up on the map.
constexpr double kMapLeft = -700000, kMapTop = -1000000, kUnit = 0.5;

class RasterTransformerTest : public test::ObjectModelTest {
protected:
    void SetUp() override
    {
        InitLayoutRastersModule();
        InitLayoutRastersUiModule();
        ASSERT_TRUE(dir.isValid());
        picturePath = dir.filePath(QStringLiteral("sken.jpg"));
        QImage picture(200, 150, QImage::Format_RGB888);
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x)
                picture.setPixel(x, y, qRgb(x, y, (x / 20 + y / 20) % 2 ? 220 : 30));
        ASSERT_TRUE(picture.save(picturePath, "JPG", 95));
        tool = std::make_unique<TRasterTransformer>();
        tool->SetDevice(new TDevice);
        T_Page *page = tool->Device()->Page();
        page->SetRect(0, 0, 1000, 1000);
        page->SetResolution(1 / kUnit, 1 / kUnit);
        tool->Device()->Projection()->ChangeProjectionByRect(
            TDoubleRect{kMapLeft, kMapTop - 500, kMapLeft + 500, kMapTop}, page);
        tool->On_Activate();
        form()->Window()->resize(640, 560);
        form()->Window()->show();
        QApplication::processEvents();
        TPageProjection *projection = tool->Device()->Projection();
        ASSERT_NEAR(projection->GetModelX(1) - projection->GetModelX(0), kUnit, 1e-9);
    }

    TRasterTransformer_Form *form() const { return tool->Form(); }

    void open()
    {
        host.chosenFiles.push_back(picturePath);
        form()->b_Open->click();
        ASSERT_TRUE(tool->Ready());
        form()->b_Zoom1->click();
    }

    // A click in the picture view at the picture pixel (x, y).
    void clickPicture(int x, int y)
    {
        tool->SendViewMouse(tm_MouseUp, mbLeft, tool->PictureToView(x, tool->AddX),
                            tool->PictureToView(y, tool->AddY));
    }

    // A click in the map window at the page pixel.
    void clickMap(int px, int py)
    {
        std::unique_ptr<TPluvoMouseEvent> event(
            TPluvoMouseEvent::Create(tm_MouseUp, nullptr, tool.get(), mbLeft, 0, px, py, true));
        TPluvoMessage *message = event.get();
        bool handled = false;
        tool->HandleMessage(message, handled);
    }

    // The identical point of picture pixel (x, y): its map pixel on the
    // page, with the picture turned by a small angle.
    void addPoint(int x, int y)
    {
        clickPicture(x, y);
        clickMap(x + y / 10, y - x / 10);
    }

    port::ScriptedHost host;
    QTemporaryDir dir;
    QString picturePath;
    std::unique_ptr<TRasterTransformer> tool;
};

TEST_F(RasterTransformerTest, ActivationOpensTheFormWaitingForAFile)
{
    EXPECT_EQ(form()->Caption(), QStringLiteral("Transformace .... není vybrán žádný soubor"));
    EXPECT_EQ(form()->StatusText(), QStringLiteral("Vyberte rastrový soubor pro transformaci"));
    EXPECT_EQ(tool->TrStatus().Status, rtsWaitForFile);
    EXPECT_FALSE(form()->TransformVisible());
    EXPECT_EQ(form()->b_Zoom1->text(), QStringLiteral("1:1"));
    EXPECT_EQ(form()->b_Transform->text(), QStringLiteral("Transformuj"));
    EXPECT_EQ(form()->b_Point->toolTip(), QStringLiteral("Sejmutí dvojice transformačních bodů"));
    // A cancelled open changes nothing.
    form()->b_Open->click();
    EXPECT_FALSE(tool->Ready());
    EXPECT_EQ(tool->TrStatus().Status, rtsWaitForFile);
    // Leaving without a picture asks nothing.
    EXPECT_TRUE(tool->IsPossibleToDeactivate());
    EXPECT_TRUE(host.calls.empty() || host.calls.back().kind == QLatin1String("file"));
}

// The window lies whole on the screen's free area at its right, below
// every tool bar of the window it was opened from (with one bar, with two
// bars one below the other, with none), shorter where the screen ends
// before it; without an opener at the top.
TEST_F(RasterTransformerTest, TheWindowOpensWholeBelowTheToolBarsOfItsOpener)
{
    QWidget *window = form()->Window();
    const QRect free = window->screen()->availableGeometry();
    const struct {
        const char *what;
        int bars;
        int openerTop;
    } cases[] = {{"no opener", -1, 0}, {"one bar", 1, 0}, {"two bars", 2, 0}, {"a lower window", 1, 150}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QMainWindow opener;
        int barsBottom = free.top();
        if (c.bars >= 0) {
            for (int i = 0; i < c.bars; ++i) {
                if (i > 0)
                    opener.addToolBarBreak();
                opener.addToolBar(QStringLiteral("Lišta %1").arg(i + 1))->addAction(QStringLiteral("Nástroj"));
            }
            opener.setCentralWidget(new QWidget);
            opener.setGeometry(free.left() + 20, free.top() + c.openerTop, free.width() - 40, free.height() / 2);
            opener.show();
            QApplication::processEvents();
            for (QToolBar *bar : opener.findChildren<QToolBar *>())
                barsBottom = std::max(barsBottom, bar->mapToGlobal(QPoint(0, bar->height())).y());
        }
        window->resize(640, 560);
        const QRect openerBefore = opener.geometry();
        form()->PlaceBelowToolBarsOf(c.bars >= 0 ? &opener : nullptr);
        const QRect frame = window->frameGeometry();
        if (c.bars >= 0) {
            // The map it works on, where it gave up room (a screen wide
            // enough for half of it beside the window), stays clear of it
            // while it is open, and has its place back when it goes.
            if (opener.geometry() != openerBefore) {
                EXPECT_FALSE(frame.intersects(opener.frameGeometry()));
                EXPECT_GE(opener.width(), free.width() / 2);
            }
            window->show();
            window->hide();
            EXPECT_EQ(opener.geometry(), openerBefore);
        }
        EXPECT_TRUE(free.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        EXPECT_GE(frame.top(), barsBottom);
        EXPECT_GE(frame.right(), free.right() - 16) << "at the right";
        EXPECT_EQ(window->width(), std::min(640, free.width() - 16));
        EXPECT_LE(window->height(), 560);
        EXPECT_GE(window->height(), std::min(560, free.bottom() - barsBottom) - 60) << "as high as the screen lets it";
    }
}

TEST_F(RasterTransformerTest, OpeningShowsThePictureAndZoomsKeepTheCentre)
{
    open();
    EXPECT_EQ(form()->Caption(), QStringLiteral("Transformace souboru sken.jpg"));
    EXPECT_EQ(tool->TrStatus().Status, rtsPosition);
    EXPECT_EQ(form()->StatusText(), QStringLiteral("Vyberte shodná místa na mapě a v rastru  pro Identické body"));
    EXPECT_TRUE(form()->HandDown());
    EXPECT_EQ(tool->SourceDirectory, dir.path());
    // "1:1": one picture pixel a view pixel, the centre kept.
    EXPECT_EQ(tool->Scale, 1.0);
    EXPECT_EQ(tool->CenterX, 100);
    EXPECT_EQ(tool->CenterY, 75);
    EXPECT_EQ(tool->ViewToPicture(form()->ViewWidth() / 2, tool->AddX), 100);
    // One step in and one out, either way round, return to the scale.
    form()->b_ZoomIn->click();
    EXPECT_DOUBLE_EQ(tool->Scale, 1 / 1.5);
    form()->b_ZoomOut->click();
    EXPECT_DOUBLE_EQ(tool->Scale, 1.0);
    form()->b_ZoomOut->click();
    EXPECT_DOUBLE_EQ(tool->Scale, 1.5);
    form()->b_ZoomIn->click();
    EXPECT_DOUBLE_EQ(tool->Scale, 1.0);
    EXPECT_EQ(tool->CenterX, 100);
    form()->b_ZoomAll->click();
    EXPECT_DOUBLE_EQ(tool->Scale, std::max(150.0 / form()->ViewHeight(), 200.0 / form()->ViewWidth()));
    // A drag of the view moves the centre by the mapped length.
    form()->b_Zoom1->click();
    tool->SendViewMouse(tm_StartDrag, mbLeft, 50, 50);
    tool->SendViewMouse(tm_DragOver, mbLeft, 50, 50);
    tool->SendViewMouse(tm_DragOver, mbLeft, 40, 45);
    tool->SendViewMouse(tm_DragEnd, mbLeft, 40, 45);
    EXPECT_EQ(tool->CenterX, 110);
    EXPECT_EQ(tool->CenterY, 80);
    // Leaving with a picture open asks first.
    host.answers.push_back(port::MsgButton::No);
    EXPECT_FALSE(tool->IsPossibleToDeactivate());
}

TEST_F(RasterTransformerTest, PointsArePairedAndTransformuNeedsAComputedKey)
{
    open();
    form()->b_Point->click();
    ASSERT_EQ(tool->TrStatus().Status, rtsIDPoint);
    EXPECT_EQ(form()->StatusText(), QStringLiteral("Vytvořte identický bod na mapě nebo v rastru"));
    // Picture twice: the second click is refused, the first position kept.
    clickPicture(20, 30);
    EXPECT_EQ(form()->StatusText(), QStringLiteral("Vytvořte odpovídající identický bod na mapě"));
    clickPicture(60, 60);
    EXPECT_EQ(form()->StatusText(), QStringLiteral("Na MAPĚ ! Ne v rastru proboha!"));
    EXPECT_EQ(tool->TrStatus().RasX, 20);
    EXPECT_EQ(tool->TrStatus().RasY, 30);
    clickMap(23, 28);
    EXPECT_FALSE(tool->TrStatus().RasDone);
    EXPECT_FALSE(tool->TrStatus().MapDone);
    // Map first, then the map again.
    clickMap(150, 20);
    EXPECT_EQ(form()->StatusText(), QStringLiteral("Vytvořte odpovídající identický bod v rastru"));
    clickMap(10, 10);
    EXPECT_EQ(form()->StatusText(), QStringLiteral("Na RASTRU ! to je to nad tímhle textem!"));
    clickPicture(150, 20 + 15);
    addPoint(170, 130);
    ASSERT_EQ(form()->List()->count(), 3);
    // Three points: no key offered, no residuals shown before the fit.
    EXPECT_FALSE(form()->TransformVisible());
    EXPECT_EQ(form()->List()->item(0)->text(), QStringLiteral("        1."));
    addPoint(30, 140);
    ASSERT_EQ(form()->List()->count(), 4);
    EXPECT_TRUE(form()->TransformVisible());
    EXPECT_TRUE(tool->Transformation()->KlicVypocten());
    // The clicks lie off an affine image by up to a pixel: residuals show.
    bool someResidual = false;
    for (int i = 0; i < 4; ++i) {
        const QString line = form()->List()->item(i)->text();
        EXPECT_TRUE(line.startsWith(QStringLiteral("        %1.  dx:").arg(i + 1))) << line.toStdString();
        EXPECT_EQ(form()->List()->item(i)->checkState(), Qt::Checked);
        someResidual |= line != QStringLiteral("        %1.  dx:+0.000  dy:+0.000").arg(i + 1);
    }
    EXPECT_TRUE(someResidual);
    // Unchecking one hides "Transformuj"; checking it again shows it.
    form()->List()->item(2)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(form()->TransformVisible());
    EXPECT_EQ(form()->List()->currentRow(), 2);
    EXPECT_EQ(form()->List()->item(2)->checkState(), Qt::Unchecked);
    form()->List()->item(2)->setCheckState(Qt::Checked);
    EXPECT_TRUE(form()->TransformVisible());
    // The hand returns to moving the picture.
    form()->b_Hand->click();
    EXPECT_EQ(tool->TrStatus().Status, rtsPosition);
}

TEST_F(RasterTransformerTest, FourCollinearPointsOfferNoTransformation)
{
    open();
    form()->b_Point->click();
    for (int i = 0; i < 4; ++i) {
        clickPicture(20 + 30 * i, 20 + 30 * i);
        clickMap(20 + 30 * i, 20 + 30 * i);
    }
    ASSERT_EQ(tool->TransformationTable()->ActivePointsCount(), 4);
    EXPECT_FALSE(form()->TransformVisible());
    tool->SetDoTransform(true);
    EXPECT_TRUE(tool->Ready());
    EXPECT_EQ(host.messages().size(), 1);
    EXPECT_TRUE(host.chosenFiles.empty());
}

TEST_F(RasterTransformerTest, WritingTheRasterPlacesItWhereGdalReadsIt)
{
    open();
    form()->b_Point->click();
    // An exact key: picture pixel (x, y) on page pixel (x, y): half a unit.
    for (auto [x, y] : {std::pair{10, 10}, {190, 12}, {185, 140}, {15, 135}, {100, 70}}) {
        clickPicture(x, y);
        clickMap(x, y);
    }
    ASSERT_TRUE(form()->TransformVisible());
    // A write into a missing folder fails, keeps the points and says why.
    host.chosenFiles.push_back(dir.filePath(QStringLiteral("chybi/vystup.tif")));
    form()->b_Transform->click();
    EXPECT_EQ(tool->TrStatus().Status, rtsPosition);
    EXPECT_TRUE(tool->Ready());
    EXPECT_EQ(form()->List()->count(), 5);
    ASSERT_EQ(host.messages().size(), 1);
    EXPECT_TRUE(host.messages().front().startsWith(QStringLiteral("Rastr "))) << host.messages().front().toStdString();

    const QString target = dir.filePath(QStringLiteral("vystup.tif"));
    host.chosenFiles.push_back(target);
    form()->b_Transform->click();
    EXPECT_EQ(tool->TrStatus().Status, rtsWaitForFile);
    EXPECT_FALSE(tool->Ready());
    EXPECT_EQ(form()->List()->count(), 0);
    EXPECT_FALSE(form()->TransformVisible());
    EXPECT_EQ(tool->SaveDirectory, dir.path());

    QProcess gdal;
    gdal.start(QStringLiteral("gdalinfo"), {target});
    ASSERT_TRUE(gdal.waitForFinished(30000));
    const QString info = QString::fromUtf8(gdal.readAllStandardOutput());
    ASSERT_EQ(gdal.exitCode(), 0) << info.toStdString();
    TPageProjection *projection = tool->Device()->Projection();
    const double unit = projection->GetModelX(1) - projection->GetModelX(0);
    EXPECT_TRUE(info.contains(QStringLiteral("Size is 200, 150"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("COMPRESSION=LZW"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Pixel Size = (%1,-%1)").arg(unit, 0, 'f', 15)))
        << info.toStdString();
}

TEST_F(RasterTransformerTest, FoldersKeptInTheProjectsSettingsFile)
{
    RegisterElementClasses<TRtTestOptions, TRtTestMainTool>();
    const QString ini = dir.filePath(QStringLiteral("Vzor.ini"));
    // Without a world or a project there is no settings file.
    EXPECT_TRUE(TRasterTransformer::SettingsFile().isEmpty());
    std::unique_ptr<TWorld> world(TOldMainTool::NewWithWorld() ? World() : nullptr);
    ASSERT_TRUE(world);
    EXPECT_TRUE(TRasterTransformer::SettingsFile().isEmpty());
    auto *main = new TRtTestMainTool;
    main->SetOptions(new TRtTestOptions);
    main->Options()->ProjectFile = dir.filePath(QStringLiteral("Vzor.ZPR"));
    world->SetMainTool(main);
    EXPECT_EQ(TRasterTransformer::SettingsFile(), ini);

    // No settings yet: the source folder is the settings file's, the save
    // folder the picture's; neither default is written.
    tool->On_DeActivate();
    tool->SourceDirectory = tool->SaveDirectory = QStringLiteral("/jinde");
    tool->On_Activate();
    EXPECT_EQ(tool->SourceDirectory, dir.path());
    EXPECT_TRUE(tool->SaveDirectory.isEmpty());
    EXPECT_FALSE(QFile::exists(ini));

    // Opening a picture stores its folder, and only that.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("skeny")));
    const QString moved = dir.filePath(QStringLiteral("skeny/sken.jpg"));
    ASSERT_TRUE(QFile::copy(picturePath, moved));
    host.chosenFiles.push_back(moved);
    form()->b_Open->click();
    ASSERT_TRUE(tool->Ready());
    {
        const IniFile read(ini);
        EXPECT_EQ(read.ReadString(QStringLiteral("TRANSFORMER"), QStringLiteral("SourceDirectory")),
                  dir.filePath(QStringLiteral("skeny")));
        EXPECT_FALSE(read.ValueExists(QStringLiteral("TRANSFORMER"), QStringLiteral("SaveDirectory")));
    }

    // Stored folders are read at the next opening of the window and only a
    // chosen folder replaces one; other lines of the file stay.
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("; nastaveni\r\n[TRANSFORMER]\r\nSaveDirectory=%1\r\nSourceDirectory=%2\r\n[JINE]\r\nA=1\r\n")
                    .arg(dir.filePath(QStringLiteral("vystupy")), dir.filePath(QStringLiteral("skeny")))
                    .toUtf8());
    }
    tool->On_DeActivate();
    tool->On_Activate();
    EXPECT_EQ(tool->SourceDirectory, dir.filePath(QStringLiteral("skeny")));
    EXPECT_EQ(tool->SaveDirectory, dir.filePath(QStringLiteral("vystupy")));
    host.chosenFiles.push_back(picturePath);
    form()->b_Open->click();
    const IniFile read(ini);
    EXPECT_EQ(read.ReadString(QStringLiteral("TRANSFORMER"), QStringLiteral("SourceDirectory")), dir.path());
    EXPECT_EQ(read.ReadString(QStringLiteral("TRANSFORMER"), QStringLiteral("SaveDirectory")),
              dir.filePath(QStringLiteral("vystupy")));
    EXPECT_EQ(read.ReadString(QStringLiteral("JINE"), QStringLiteral("A")), QStringLiteral("1"));
    EXPECT_TRUE(read.text().startsWith(QStringLiteral("; nastaveni")));
}

} // namespace

// The window as a person sees it, under a virtual X screen: the picture
// with four identical points, the list and "Transformuj" offered.
TEST_F(RasterTransformerTest, ScreenPicture)
{
    const QString picture = qEnvironmentVariable("VOREM_TRANSFORMER_PICTURE");
    if (picture.isEmpty())
        GTEST_SKIP() << "only under the virtual X screen";
    open();
    form()->b_ZoomAll->click();
    form()->b_Point->click();
    for (auto [x, y] : {std::pair{20, 20}, {180, 25}, {175, 130}, {25, 128}}) {
        clickPicture(x, y);
        clickMap(x + y / 10, y - x / 10);
    }
    clickPicture(100, 75);
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    ASSERT_TRUE(form()->Window()->grab().save(picture));
}
