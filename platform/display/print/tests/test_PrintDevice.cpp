// The printer device printing into PDF files: the page's size and what is
// on it (read back with pdftoppm), thick coloured lines, jobs of the
// caller.

#include "../../tests/DisplayTestSupport.h"

#include "platform/display/print/PrintRegistration.h"
#include "platform/display/print/PrinterService.h"
#include "platform/display/print/e_PrintDevice.h"

#include "platform/core/elements/PluvoErrors.h"

#include <QProcess>
#include <QTemporaryDir>

using namespace pluvo;
using namespace pluvo::test;

namespace {

class PrintTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        RegisterDisplayPrintClasses();
        TPrinterService &printer = CurrentPrinter();
        printer.SetFileName(m_dir.filePath(QStringLiteral("tisk.pdf")));
        printer.SetPageSize(QPageSize(QPageSize::A4));
        printer.SetOrientation(QPageLayout::Portrait);
        printer.SetResolution(300);
        printer.SetFullPage(true);
    }
    void TearDown() override
    {
        CurrentPrinter().EndDoc();
        CurrentPrinter().SetFileName(QString());
    }

    // The first page of the PDF at 30 dots per inch.
    QImage readBack()
    {
        const QString prefix = m_dir.filePath(QStringLiteral("strana"));
        QProcess p;
        p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"),
                                              QStringLiteral("-singlefile"), m_dir.filePath(QStringLiteral("tisk.pdf")),
                                              prefix});
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
    }

    QTemporaryDir m_dir;
};

bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 40 && std::abs(qGreen(a) - qGreen(b)) < 40 && std::abs(qBlue(a) - qBlue(b)) < 40;
}

} // namespace

TEST_F(PrintTest, PageInPdfHasItsSizeAndContent)
{
    std::unique_ptr<TPrintDevice> device(TPrintDevice::CreateTitle(QStringLiteral("Mapa porostů")));
    EXPECT_TRUE(CurrentPrinter().Printing());
    EXPECT_EQ(CurrentPrinter().PageNumber(), 1);
    EXPECT_EQ(device->GetName(), QStringLiteral("PRINTER"));
    // A4 (595 × 842 points) at 300 dots per inch, the resolution in
    // pixels per metre.
    EXPECT_NEAR(device->Page()->Width(), 2480, 1);
    EXPECT_NEAR(device->Page()->Height(), 3508, 1);
    EXPECT_NEAR(device->Page()->HRes(), 300 / 0.0254, 1);
    // 1 : 1000 around (0, 0): a model metre is a millimetre of paper.
    device->Projection()->ChangeProjection({0, 0}, device->Page(), 1000);
    device->SetBrush(QBrush(Qt::red));
    device->SetPen(QPen(Qt::red));
    device->Rectangle(-50, -50, 50, 50);
    QPen blue(Qt::blue);
    blue.setWidth(24);
    device->SetPen(blue);
    device->MoveTo(-90, 120);
    device->LineTo(90, 120);
    device.reset(); // ends the job
    EXPECT_FALSE(CurrentPrinter().Printing());

    const QImage page = readBack();
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page.size(), QSize(248, 351)); // 210 × 297 mm at 30 dpi
    EXPECT_TRUE(near(page.pixel(124, 175), qRgb(255, 0, 0)));
    EXPECT_TRUE(near(page.pixel(124 + 55, 175), qRgb(255, 0, 0)));
    EXPECT_TRUE(near(page.pixel(124 + 65, 175), qRgb(255, 255, 255)));
    // 120 mm above the centre: 142 pixels.
    EXPECT_TRUE(near(page.pixel(124, 175 - 142), qRgb(0, 0, 255)));
    EXPECT_TRUE(near(page.pixel(124, 175 - 150), qRgb(255, 255, 255)));
    EXPECT_TRUE(matchesGolden(page, QStringLiteral("print_a4"), 30));
}

TEST_F(PrintTest, RasterizedLinesAreFilledPolygonsOfThePenWidth)
{
    std::unique_ptr<TPrintDevice> device(TPrintDevice::CreateTitle(QStringLiteral("čáry")));
    device->SetRasterizeLinesByPluvo(true);
    QPen pen(Qt::green);
    pen.setWidth(60); // 5 mm at 300 dpi
    device->SetPen(pen);
    device->MoveToDevice(300, 1000);
    device->LineToDevice(2000, 1000);
    // Shorter than a pixel: nothing.
    device->MoveToDevice(300, 2000);
    device->LineToDevice(300, 2000);
    // Black keeps the printer's pen: one pixel wide, whatever the width.
    QPen black(Qt::black);
    black.setWidth(60);
    device->SetPen(black);
    device->MoveToDevice(300, 3000);
    device->LineToDevice(2000, 3000);
    device.reset();
    const QImage page = readBack();
    ASSERT_FALSE(page.isNull());
    // Half the width on each side: 30 pixels of 300 dpi are 3 of 30 dpi.
    EXPECT_TRUE(near(page.pixel(100, 100), qRgb(0, 255, 0)));
    EXPECT_TRUE(near(page.pixel(100, 102), qRgb(0, 255, 0)));
    EXPECT_TRUE(near(page.pixel(100, 105), qRgb(255, 255, 255)));
    EXPECT_TRUE(near(page.pixel(30, 200), qRgb(255, 255, 255)));
    EXPECT_TRUE(near(page.pixel(100, 303), qRgb(255, 255, 255)));
}

TEST_F(PrintTest, ExternalJobOutlivesTheDevice)
{
    TPrinterService &printer = CurrentPrinter();
    printer.SetTitle(QStringLiteral("vnější"));
    printer.BeginDoc();
    EXPECT_THROW(printer.BeginDoc(), EPluvoError);
    {
        std::unique_ptr<TPrintDevice> device(TPrintDevice::CreateExternalPrint());
        EXPECT_EQ(device->GetName(), QStringLiteral("extPRINTER"));
        EXPECT_TRUE(device->ExternalPrint());
        device->SetCaption(QStringLiteral("nový titul"));
    }
    EXPECT_TRUE(printer.Printing());
    EXPECT_EQ(printer.Title(), QStringLiteral("nový titul"));
    printer.NewPage();
    EXPECT_EQ(printer.PageNumber(), 2);
    printer.EndDoc();
    EXPECT_FALSE(printer.Printing());
    EXPECT_EQ(printer.PageNumber(), 0);
}

TEST_F(PrintTest, ProblemsOfStartingAJob)
{
    CurrentPrinter().SetFileName(m_dir.filePath(QStringLiteral("chybi/tisk.pdf")));
    EXPECT_THROW(std::unique_ptr<TPrintDevice>(TPrintDevice::CreateTitle(QStringLiteral("x"))), EPluvoError);
    EXPECT_FALSE(CurrentPrinter().Printing());
}
