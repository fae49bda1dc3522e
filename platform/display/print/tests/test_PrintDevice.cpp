// The printer device printing into PDF files: the page's size and what is
// on it (read back with pdftoppm), thick coloured lines, jobs of the
// caller.

#include "../../tests/DisplayTestSupport.h"

#include "platform/display/print/PrintRegistration.h"
#include "platform/display/print/PrinterService.h"
#include "platform/display/print/e_PrintDevice.h"

#include "platform/core/elements/PluvoErrors.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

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

// What the pages of a PDF draw: its streams inflated one after another
// (the page contents are written compressed).
QByteArray pdfPageContents(const QString &pdf)
{
    QFile file(pdf);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    QByteArray contents;
    qsizetype at = 0;
    while ((at = data.indexOf("stream\n", at)) >= 0) {
        const bool ending = at >= 3 && data.mid(at - 3, 3) == "end";
        at += 7;
        if (ending)
            continue;
        const qsizetype end = data.indexOf("endstream", at);
        if (end < 0)
            break;
        // qUncompress takes the inflated size first; too small a guess only
        // makes it grow its buffer.
        QByteArray packed(4, '\0');
        packed[1] = 1;
        packed += data.mid(at, end - at);
        contents += qUncompress(packed);
        at = end;
    }
    return contents;
}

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

// The devices make a new brush for every shape they fill: shapes of one
// colour one after another set the paper's fill colour once, and the page
// still shows each shape in its colour.
TEST_F(PrintTest, ShapesOfOneColourSetTheFillColourOnce)
{
    std::unique_ptr<TPrintDevice> device(TPrintDevice::CreateTitle(QStringLiteral("plochy")));
    device->Projection()->ChangeProjection({0, 0}, device->Page(), 1000);
    device->SetPen(QPen(Qt::NoPen));
    // Squares of 20 mm side by side, 30 mm apart: three red, two blue, one
    // red again.
    const Qt::GlobalColor colours[] = {Qt::red, Qt::red, Qt::red, Qt::blue, Qt::blue, Qt::red};
    for (int i = 0; i < 6; ++i) {
        device->SetBrush(QBrush(colours[i]));
        device->Rectangle(-90 + 30 * i, -10, -70 + 30 * i, 10);
    }
    device.reset();

    const QByteArray contents = pdfPageContents(m_dir.filePath(QStringLiteral("tisk.pdf")));
    ASSERT_FALSE(contents.isEmpty());
    EXPECT_EQ(contents.count("1 0 0 scn"), 2) << contents.toStdString();
    EXPECT_EQ(contents.count("0 0 1 scn"), 1) << contents.toStdString();
    const QImage page = readBack();
    ASSERT_FALSE(page.isNull());
    for (int i = 0; i < 6; ++i) {
        // The square's middle, a millimetre being 30 / 25.4 pixels.
        const int x = 124 + int(std::lround((-80 + 30 * i) * 30 / 25.4));
        EXPECT_TRUE(near(page.pixel(x, 175), colours[i] == Qt::red ? qRgb(255, 0, 0) : qRgb(0, 0, 255))) << i;
    }
    // Between the squares the paper stays white.
    EXPECT_TRUE(near(page.pixel(124 + int(std::lround(-65 * 30 / 25.4)), 175), qRgb(255, 255, 255)));
}
