// A page layout of the sample map: two views of the project the sample's
// layer script builds (one turned, the other following its centre at an
// offset) and a legend of swatches and texts, drawn to a picture and,
// through the printer device, to a PDF that pdftoppm reads back. Both show
// the same at the checked points, and the window's projection is the same
// after the drawing as before it.

#include "app/sample/SampleProject.h"
#include "app/sample/tests/SampleTestSupport.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/display/drawing/t_UniversalInterpret.h"
#include "platform/display/e_Device.h"
#include "platform/display/print/PrintRegistration.h"
#include "platform/display/print/PrinterService.h"
#include "platform/display/print/e_PrintDevice.h"
#include "platform/display/scripts/LayerScriptProject.h"
#include "platform/display/scripts/ScriptsRegistration.h"
#include "platform/display/scripts/t_ModelByScript.h"
#include "platform/geometry/shapes/e_RectElements.h"
#include "platform/layout/render/LayoutRenderRegistration.h"
#include "platform/layout/views/e_View.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

using namespace pluvo;
using namespace vorem::sample;

namespace {

constexpr double kDpi = 96;

TRectangle *layoutBox(double minX, double minY, double maxX, double maxY)
{
    return new TRectangle(TDoubleRect{minX, minY, maxX, maxY});
}

class SampleDesktop : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        vorem::sample::test::StartSampleTests();
        InitDisplayScriptsModule();
        RegisterDisplayPrintClasses();
        RegisterLayoutViewsClasses();
        InitLayoutRenderModule();
    }
    void SetUp() override
    {
        ASSERT_TRUE(vorem::sample::test::WriteSampleWithBlocks(folder(), dir.path()));
        const QString script = QDir(folder()).filePath(QLatin1String(kLayerScriptName));
        UseLayerScriptSymbology(script);
        TRectEntity *model = BuildLayerScriptProject(script);
        ASSERT_TRUE(model);
        layout.reset(buildLayout(model));
    }
    void TearDown() override
    {
        layout.reset();
        SetProgramFolder(QString());
    }
    QString folder() const { return dir.filePath(QStringLiteral("vzor")); }

    // 200 × 120 mm: the main view turned by a tenth of a right angle, the
    // detail beside it following the main view's centre 250 m east, and
    // the legend along the bottom.
    static TDesktop *buildLayout(TRectEntity *model)
    {
        auto *desktop = new TDesktop;
        desktop->SetName(QStringLiteral("Rozvrzeni"));
        desktop->SetRect(layoutBox(0, 0, 0.2, 0.12));
        desktop->SetPenColor(0);
        auto *main = new TView;
        main->SetName(QStringLiteral("HLAVNI"));
        main->SetRect(layoutBox(0.01, 0.03, 0.11, 0.11));
        main->Projection()->SetView(main);
        main->SetPenStyle(TPenStyle::psSolid);
        main->SetPenColor(0);
        main->SetScale(15000);
        main->SetModelCenterX(model->CenterX());
        main->SetModelCenterY(model->CenterY());
        main->SetVirtualScale(kSampleVirtualScale);
        main->SetAngle(M_PI / 20);
        main->SetModel(model);
        desktop->AddElement(main);
        auto *detail = new TView;
        detail->SetName(QStringLiteral("DETAIL"));
        detail->SetRect(layoutBox(0.12, 0.03, 0.19, 0.11));
        detail->Projection()->SetView(detail);
        detail->SetPenStyle(TPenStyle::psSolid);
        detail->SetPenColor(0);
        detail->SetScale(6000);
        detail->SetVirtualScale(kSampleVirtualScale);
        detail->SetControlViewName(QStringLiteral("HLAVNI"));
        detail->SetModelDeltaX(250);
        detail->SetModel(model);
        desktop->AddElement(detail);
        // The legend: a swatch and its text per row of the table.
        const struct {
            qint32 colour;
            const char *text;
        } rows[] = {{0x00C000, "Porosty"}, {0x0000FF, "Komunikace"}, {0xFF0000, "Vodní tok"}};
        double x = 0.01;
        for (const auto &row : rows) {
            auto *swatch = new TDrawRectangle;
            swatch->SetRect(layoutBox(x, 0.008, x + 0.01, 0.018));
            swatch->SetBrushColor(row.colour);
            swatch->SetPenColor(0);
            desktop->AddElement(swatch);
            auto *label = new TText;
            label->SetRect(layoutBox(x + 0.012, 0.011, x + 0.05, 0.016));
            label->SetText(QString::fromUtf8(row.text));
            label->SetFontName(QStringLiteral("DejaVu Sans"));
            desktop->AddElement(label);
            x += 0.06;
        }
        return desktop;
    }

    // Draws the layout through the default interpret script, which gives
    // layouts to the layout renderer.
    static void drawLayout(TDesktop *desktop, TDevice *device, bool printing)
    {
        TUniversalTopolScriptCreator creator;
        creator.DoIt();
        TUniversalInterpret renderer;
        renderer.SetScript(dynamic_cast<TInterpretScript *>(creator.Output()));
        renderer.SetPrinting(printing);
        renderer.Reset(device);
        renderer.SetInput(desktop);
        renderer.DoIt();
        renderer.Close();
    }

    QTemporaryDir dir;
    std::unique_ptr<TDesktop> layout;
};

// Near enough for a printed and a painted pixel of one colour.
bool alike(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) < 90;
}

TEST_F(SampleDesktop, LayoutDrawsToPictureAndPdfAlikeAndLeavesTheWindowAsItWas)
{
    // The window: the layout at its size on paper, 96 dots per inch.
    const int width = int(std::lround(0.2 / 0.0254 * kDpi));
    const int height = int(std::lround(0.12 / 0.0254 * kDpi));
    TBitmapDevice window;
    window.Page()->SetColor(0xFFFFFF);
    window.SetBitmapWidth(width);
    window.SetBitmapHeight(height);
    window.Projection()->ChangeProjectionSimple(window.Page());
    window.Clear();
    const TDoubleRect viewBefore = window.Projection()->GetModelView();
    const TDoubleCoord centreBefore = window.Projection()->CenterPoint();
    const TPageRect clipBefore = window.Page()->ClipRegion();
    drawLayout(layout.get(), &window, false);
    EXPECT_EQ(window.Projection()->CenterPoint(), centreBefore);
    EXPECT_EQ(window.Projection()->GetModelView(), viewBefore);
    EXPECT_EQ(window.Projection()->Scale(), 1);
    EXPECT_EQ(window.Projection()->Angle(), 0);
    EXPECT_EQ(window.Page()->ClipRegion(), clipBefore);
    EXPECT_FALSE(window.Page()->Clipping());
    EXPECT_DOUBLE_EQ(layout->FindElementName(QStringLiteral("DETAIL"))->GetPropertyStringByName(QStringLiteral("ModelCenterX")).toDouble(),
                     dynamic_cast<TView *>(layout->FindElementName(QStringLiteral("HLAVNI")))->ModelCenterX() + 250);
    window.Canvas()->Finish();
    const QImage png = window.Bitmap()->convertToFormat(QImage::Format_RGB32);
    const QString pngFile = dir.filePath(QStringLiteral("rozvrzeni.png"));
    ASSERT_TRUE(png.save(pngFile));
    if (const QByteArray keep = qgetenv("VOREM_KEEP_LAYOUT"); !keep.isEmpty())
        png.save(QString::fromLocal8Bit(keep) + QStringLiteral(".png"));

    // The printer: a page of the layout's size, to a PDF.
    const QString pdfFile = dir.filePath(QStringLiteral("rozvrzeni.pdf"));
    TPrinterService &printer = CurrentPrinter();
    printer.SetFileName(pdfFile);
    printer.SetPageSize(QPageSize(QSizeF(200, 120), QPageSize::Millimeter, QString(), QPageSize::ExactMatch));
    printer.SetOrientation(QPageLayout::Portrait);
    printer.SetResolution(300);
    printer.SetFullPage(true);
    {
        std::unique_ptr<TPrintDevice> paper(TPrintDevice::CreateTitle(QStringLiteral("Rozvržení mapy")));
        paper->Projection()->ChangeProjectionSimple(paper->Page());
        drawLayout(layout.get(), paper.get(), true);
    }
    printer.SetFileName(QString());
    if (const QByteArray keep = qgetenv("VOREM_KEEP_LAYOUT"); !keep.isEmpty())
        QFile::copy(pdfFile, QString::fromLocal8Bit(keep) + QStringLiteral(".pdf"));

    const QString prefix = dir.filePath(QStringLiteral("tisk"));
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(kDpi), QStringLiteral("-png"),
                                                QStringLiteral("-singlefile"), pdfFile, prefix});
    ASSERT_TRUE(pdftoppm.waitForFinished(60000));
    ASSERT_EQ(pdftoppm.exitCode(), 0) << pdftoppm.readAllStandardError().toStdString();
    const QImage printed = QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(printed.isNull());
    EXPECT_NEAR(printed.width(), width, 2);
    EXPECT_NEAR(printed.height(), height, 2);

    // Points of the layout in metres of paper: the legend's swatches, the
    // white layout beside them, inside both views, and the gap between.
    auto pixel = [&](const QImage &image, double x, double y) {
        return image.pixel(std::clamp(int(x / 0.0254 * kDpi), 0, image.width() - 1),
                           std::clamp(int((0.12 - y) / 0.0254 * kDpi), 0, image.height() - 1));
    };
    const struct {
        double x, y;
    } checked[] = {{0.015, 0.013}, {0.075, 0.013}, {0.135, 0.013}, {0.005, 0.05}, {0.115, 0.07},
                   {0.195, 0.05},  {0.1, 0.115}};
    for (const auto &p : checked) {
        SCOPED_TRACE(QStringLiteral("%1, %2").arg(p.x).arg(p.y).toStdString());
        EXPECT_TRUE(alike(pixel(png, p.x, p.y), pixel(printed, p.x, p.y)))
            << std::hex << pixel(png, p.x, p.y) << " " << pixel(printed, p.x, p.y);
    }
    EXPECT_EQ(pixel(png, 0.015, 0.013) & 0xFFFFFF, 0x00C000u);
    EXPECT_EQ(pixel(png, 0.075, 0.013) & 0xFFFFFF, 0xFF0000u); // the program's colour 0x0000FF is red
    // Inside the views the map: at the points of a grid the paper shows
    // the picture's colour within two pixels (hatches and thick lines are
    // laid a little differently on paper), and the map is not blank.
    auto printedNear = [&](double x, double y) {
        const QRgb wanted = pixel(png, x, y);
        const double step = 0.0254 / kDpi;
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy)
                if (alike(wanted, pixel(printed, x + dx * step, y + dy * step)))
                    return true;
        return false;
    };
    int agreeing = 0, total = 0, inked = 0;
    for (double x = 0.015; x < 0.19; x += 0.005)
        for (double y = 0.035; y < 0.105; y += 0.005) {
            if (x > 0.105 && x < 0.125)
                continue;
            ++total;
            agreeing += printedNear(x, y);
            inked += (pixel(png, x, y) & 0xFFFFFF) != 0xFFFFFF;
        }
    EXPECT_GE(agreeing, total * 97 / 100) << agreeing << " of " << total;
    EXPECT_GT(inked, total / 2);
}

} // namespace
