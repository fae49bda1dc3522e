// Exporting a drawing: a picture of an element's surroundings with the page
// colour transparent in PNG, refused formats and a JPEG quality cap; the
// drawing as a 24-bit LZW and a 1-bit Group 4 GeoTIFF that GDAL reads at
// the place and size asked for; a failed raster export that leaves no file.

#include "platform/core/elements/MessagePump.h"
#include "platform/core/testing/CapturedProtocol.h"
#include "platform/core/testing/WorldFixture.h"
#include "platform/display/drawing/t_UniversalInterpret.h"
#include "platform/display/print/PrintRegistration.h"
#include "platform/display/scripts/ScriptsRegistration.h"
#include "platform/display/scripts/t_ModelByScript.h"
#include "platform/layout/printing/PrintingRegistration.h"
#include "platform/layout/printing/t_ExportToBitmap.h"
#include "platform/layout/rasters/LayoutRastersRegistration.h"
#include "platform/layout/render/LayoutRenderRegistration.h"
#include "platform/layout/views/e_MapSheet.h"
#include "platform/port/raster/RasterSource.h"
#include "platform/port/raster/RasterWriting.h"

#include "../../../display/tests/DisplayTestSupport.h"

#include <QDir>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace pluvo::test {
namespace {

class ExportTest : public WorldTest {
protected:
    static void SetUpTestSuite()
    {
        registerDisplayClasses();
        InitDisplayScriptsModule();
        RegisterDisplayPrintClasses();
        RegisterLayoutViewsClasses();
        InitLayoutRenderModule();
        InitLayoutRastersModule();
        RegisterLayoutPrintingClasses();
    }
    void SetUp() override
    {
        WorldTest::SetUp();
        TUniversalTopolScriptCreator creator;
        creator.DoIt();
        renderer = std::make_unique<TUniversalInterpret>();
        renderer->SetScript(dynamic_cast<TInterpretScript *>(creator.Output()));
        // The renderer keeps its window device.
        window = makeBitmapDevice(400, 300, {1050, 2025}, 1).release();
        renderer->SetDevice(window);
        drawing = std::make_unique<TOwnerEntity>();
        renderer->SetInput(drawing.get());
        // A layout of 100 x 50 units with a red block over its left half.
        layout = new TDesktop;
        layout->SetRect(new TRectangle(TDoubleRect{1000, 2000, 1100, 2050}));
        auto *block = new TDrawRectangle;
        block->SetRect(new TRectangle(TDoubleRect{1000, 2000, 1050, 2050}));
        block->SetBrushColor(0x0000FF);
        block->SetPenColor(0x0000FF);
        layout->AddElement(block);
        drawing->AddElement(layout);
    }
    void TearDown() override
    {
        renderer.reset();
        drawing.reset();
        WorldTest::TearDown();
    }
    static QJsonObject gdalInfo(const QString &file)
    {
        QProcess p;
        p.start(QStandardPaths::findExecutable(QStringLiteral("gdalinfo")), {QStringLiteral("-json"), file});
        p.waitForFinished(60000);
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }
    static QString compressionOf(const QJsonObject &info)
    {
        return info.value(QStringLiteral("metadata"))
            .toObject()
            .value(QStringLiteral("IMAGE_STRUCTURE"))
            .toObject()
            .value(QStringLiteral("COMPRESSION"))
            .toString();
    }
    QTemporaryDir dir;
    std::unique_ptr<TUniversalInterpret> renderer;
    TBitmapDevice *window = nullptr;
    std::unique_ptr<TOwnerEntity> drawing;
    TDesktop *layout = nullptr;
};

} // namespace

TEST_F(ExportTest, APictureOfAnElementsSurroundings)
{
    // 100 x 50 units grown by 10 on every side: 120 x 70 at 2 pixels a unit.
    TExportToBitmap tool;
    tool.SetInterpret(renderer.get());
    tool.SetInput(layout);
    tool.SetByModel(true);
    tool.BMFormat = QStringLiteral("PNG");
    tool.BMWidth = 240;
    tool.BMHeight = 140;
    tool.SetFileName(dir.filePath(QStringLiteral("mapa.png")));
    tool.DoIt();
    EXPECT_EQ(tool.Error(), 0);
    EXPECT_EQ(renderer->Device(), window);
    EXPECT_FALSE(renderer->Printing());
    QImageReader reader(tool.FileName());
    EXPECT_EQ(reader.format(), QByteArray("png"));
    const QImage png = reader.read();
    ASSERT_EQ(png.size(), QSize(240, 140));
    // Model (1025, 2025) is pixel (70, 70); the margin outside the layout
    // shows the page colour, which is transparent.
    EXPECT_EQ(png.pixel(70, 70), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(png.pixel(3, 3)), 0);

    // A format other than jpg, png and bmp is refused, not written as BMP.
    testing::CapturedProtocol protocol;
    tool.BMFormat = QStringLiteral("tif");
    tool.SetFileName(dir.filePath(QStringLiteral("mapa.tif")));
    tool.DoIt();
    ProcessPendingMessages();
    EXPECT_EQ(tool.Error(), 2);
    EXPECT_FALSE(QFile::exists(tool.FileName()));
    ASSERT_EQ(protocol.lines.size(), 1);
    EXPECT_TRUE(protocol.lines[0].startsWith(QStringLiteral("Err BMP: "))) << protocol.lines[0].toStdString();

    // JPEG with the quality capped at 100; an input that is no rectangle
    // entity exports what the window shows and clears ByModel.
    TElement notARectangle;
    tool.SetInput(&notARectangle);
    tool.BMFormat = QStringLiteral("jpg");
    tool.SetCompressionQuality(150);
    EXPECT_EQ(tool.CompressionQuality(), 100);
    tool.SetFileName(dir.filePath(QStringLiteral("okno.jpg")));
    tool.DoIt();
    EXPECT_FALSE(tool.ByModel());
    QImageReader jpeg(tool.FileName());
    EXPECT_EQ(jpeg.format(), QByteArray("jpeg"));
    EXPECT_EQ(jpeg.size(), QSize(240, 140));
}

TEST_F(ExportTest, TheDrawingAsGeoTiffsThatGdalPlaces)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gdalinfo")).isEmpty())
        GTEST_SKIP() << "gdalinfo is not installed";
    struct Case {
        const char *name;
        int type, compression;
        const char *gdalCompression;
    } cases[] = {{"barva.tif", 5, raster::rcLzw, "LZW"},
                 {"cb.tif", 0, raster::rcCcittG4, "CCITTFAX4"},
                 // A binary raster with the tool's own compression.
                 {"cb_lzw.tif", 0, -1, "LZW"},
                 {"cb_g3.tif", 0, raster::rcCcittG3, "CCITTFAX3"},
                 {"cb_mg3.tif", 0, raster::rcCcittRle, "CCITTRLE"}};
    for (const Case &c : cases) {
        TRasTest tool;
        tool.SetInterpret(renderer.get());
        tool.SetInput(layout);
        tool.SetByModel(true);
        tool.SetExactSize(true);
        tool.PixelSizeH = tool.PixelSizeV = 0.5;
        tool.Rastyp = c.type;
        if (c.compression >= 0)
            tool.Compress = c.compression;
        tool.SetFileName(dir.filePath(QString::fromLatin1(c.name)));
        tool.DoIt();
        ASSERT_EQ(tool.Error(), 0) << c.name;
        EXPECT_EQ(tool.MaxBlack, 239);
        EXPECT_EQ(renderer->Device(), window);
        const QJsonObject info = gdalInfo(tool.FileName());
        EXPECT_EQ(info.value(QStringLiteral("size")).toArray(), (QJsonArray{200, 100})) << c.name;
        EXPECT_EQ(compressionOf(info), QString::fromLatin1(c.gdalCompression)) << c.name;
        const QJsonArray gt = info.value(QStringLiteral("geoTransform")).toArray();
        ASSERT_EQ(gt.size(), 6);
        EXPECT_DOUBLE_EQ(gt[0].toDouble(), 1000);
        EXPECT_DOUBLE_EQ(gt[1].toDouble(), 0.5);
        EXPECT_DOUBLE_EQ(gt[3].toDouble(), 2050);
        EXPECT_DOUBLE_EQ(gt[5].toDouble(), -0.5);
        // The red half is dark in the binary raster, red in the colour one;
        // the right half white.
        QString error;
        auto source = raster::RasterSource::Open(tool.FileName(), error);
        ASSERT_TRUE(source) << error.toStdString();
        const QImage back = source->Read(QRectF(0, 0, 200, 100), QSize(200, 100), error);
        ASSERT_FALSE(back.isNull());
        if (c.type == 0) {
            EXPECT_LT(qGray(back.pixel(50, 50)), 128);
            EXPECT_GT(qGray(back.pixel(150, 50)), 128);
        } else {
            EXPECT_EQ(QColor(back.pixel(50, 50)).rgb(), qRgb(255, 0, 0));
            EXPECT_EQ(QColor(back.pixel(150, 50)).rgb(), qRgb(255, 255, 255));
        }
    }
    // Every raster with its .tfw and .tfe.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), int(std::size(cases)) * 3);
}

TEST_F(ExportTest, AFailedRasterExportLeavesNoFile)
{
    testing::CapturedProtocol protocol;
    TRasTest tool;
    tool.SetInterpret(renderer.get());
    tool.SetInput(layout);
    tool.SetByModel(true);
    tool.Rastyp = 5;
    tool.Compress = raster::rcCcittG4; // a colour raster is not coded so
    tool.SetFileName(dir.filePath(QStringLiteral("g4.tif")));
    tool.DoIt();
    ProcessPendingMessages();
    EXPECT_EQ(tool.Error(), 1);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    ASSERT_EQ(protocol.lines.size(), 1);
    EXPECT_TRUE(protocol.lines[0].startsWith(QStringLiteral("Err BMP: ")));
    EXPECT_TRUE(protocol.lines[0].contains(QStringLiteral("CCITT skupiny 4"))) << protocol.lines[0].toStdString();
    EXPECT_EQ(renderer->Device(), window);
    EXPECT_FALSE(renderer->Printing());
}

// A script whose path names no renderer (the map window sought as
// WORLD.MainTool.Mapa instead of WORLD.MainTool.TTools.Mapa) leaves
// Interpret empty: either export says so in one message naming the path
// that works, and writes nothing.
TEST_F(ExportTest, WithoutARendererOneMessageNamesTheMapWindowsPathAndNothingIsWritten)
{
    TExportToBitmap picture;
    picture.BMFormat = QStringLiteral("png");
    picture.SetFileName(dir.filePath(QStringLiteral("mapa.png")));
    TRasTest raster;
    raster.SetFileName(dir.filePath(QStringLiteral("mapa.tif")));
    for (TExportBase *tool : std::initializer_list<TExportBase *>{&picture, &raster}) {
        SCOPED_TRACE(tool->ClassName().toStdString());
        host.clear();
        tool->DoIt();
        ProcessPendingMessages();
        EXPECT_EQ(tool->Error(), 1);
        const QStringList messages = host.messages();
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(tool->FileName()))) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(QStringLiteral("WORLD.MainTool.TTools.Mapa.Interpret")));
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

} // namespace pluvo::test
