// The sample's map view exported as georeferenced rasters, 1-bit Group 4
// and 24-bit LZW: GDAL reads the size, type, compression and placement the
// view gives, and the loader of a directory's rasters takes both and
// passes over a picture without a placement.

#include "app/sample/SampleProject.h"
#include "app/shell/controls/tests/ControlsTestSupport.h"
#include "app/shell/core/e_Project.h"
#include "app/shell/map/MapRegistration.h"
#include "app/shell/map/ProjectMapWindow.h"
#include "app/shell/map/t_GraphicForm.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/display/Colors.h"
#include "platform/display/drawing/t_UniversalInterpret.h"
#include "platform/display/e_Page.h"
#include "platform/display/symbology/StrokeFont.h"
#include "platform/layout/printing/t_ExportToBitmap.h"
#include "platform/layout/rasters/LayoutRastersRegistration.h"
#include "platform/layout/rasters/e_RasterCollections.h"
#include "platform/port/raster/RasterSource.h"
#include "platform/port/raster/RasterWriting.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>

namespace pluvo::test {
namespace {

using namespace vorem::shell;

// Writes the sample project into a temporary directory for each test and registers the classes and
// modules needed to open it. The palette and the service directory are global to the process, so
// SetUp keeps their values and TearDown puts them back, and a test may change them without
// affecting the next one.
class SampleRasterExport : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        vorem::sample::RegisterSampleClasses();
        InitShellMapModule();
        InitLayoutRastersModule();
        QLocale::setDefault(QLocale::c());
        // Both are read before any project is opened, so TearDown restores the values from before
        // the test.
        palette = GlobalPaletteEntries();
        service = ServiceDirectory();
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
    // Returns an empty object when gdalinfo fails or prints no JSON. The caller's size check then
    // fails, so an unreadable raster cannot pass unnoticed.
    static QJsonObject gdalInfo(const QString &file)
    {
        QProcess p;
        p.start(QStandardPaths::findExecutable(QStringLiteral("gdalinfo")), {QStringLiteral("-json"), file});
        p.waitForFinished(60000);
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }

    QTemporaryDir sample;
    // Kept apart from the sample's directory: the loader is later pointed at this whole directory,
    // and the expected list holds only what the test writes here.
    QTemporaryDir out;
    std::vector<PaletteEntry> palette;
    QString service;
};

TEST_F(SampleRasterExport, TheViewAsRastersGdalPlacesAndTheLoaderTakes)
{
    if (QStandardPaths::findExecutable(QStringLiteral("gdalinfo")).isEmpty())
        GTEST_SKIP() << "gdalinfo is not installed";
    TGraphicForm *window = OpenSampleProject(*mainTool, sample.path());
    ASSERT_NE(window, nullptr);
    // Pumps at least three times, even when no drawing is reported yet, and then until the drawing
    // ends, with 50 rounds as the limit.
    for (int i = 0; i < 50 && (window->Drawing() || i < 3); ++i)
        pump();
    const TDoubleRect view = window->Projection()->GetCLipModelView();
    ASSERT_GT(view.MaxX - view.MinX, 0);
    // The pixel is chosen so that the raster is 600 wide. A view of 1200 by 901 gives a pixel of
    // 2, width 600 and height 450 (450.5 rounds to the even number).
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
        // Stops here on an error, since every check below reads the written file.
        ASSERT_EQ(tool.Error(), 0) << c.name;
        const QJsonObject info = gdalInfo(tool.FileName());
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
        // GDAL's order: 0 and 3 are the X and Y of the top left corner, 1 is the pixel width and 5
        // the pixel height, negative because rows run down while Y grows upwards.
        const QJsonArray gt = info.value(QStringLiteral("geoTransform")).toArray();
        ASSERT_EQ(gt.size(), 6) << c.name;
        EXPECT_NEAR(gt[0].toDouble(), view.MinX, 1e-6) << c.name;
        EXPECT_NEAR(gt[3].toDouble(), view.MaxY, 1e-6) << c.name;
        EXPECT_NEAR(gt[1].toDouble(), (view.MaxX - view.MinX) / width, 1e-9) << c.name;
        // Divided by the whole number of rows, not compared with pixel: 901 over 450 rows is about
        // 2.0022, not 2.
        EXPECT_NEAR(gt[5].toDouble(), -(view.MaxY - view.MinY) / height, 1e-9) << c.name;
        // The drawing reached the raster: not every pixel is the page's white.
        QString error;
        auto source = raster::RasterSource::Open(tool.FileName(), error);
        ASSERT_TRUE(source) << error.toStdString();
        const QImage back = source->Read(QRectF(0, 0, width, height), QSize(width, height), error);
        ASSERT_FALSE(back.isNull());
        int dark = 0;
        // Looks at every third pixel of every third row, so 600 by 450 gives 30000 samples. White
        // is 255 and does not count.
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
        // The block ends the writer's life before the loader opens the directory.
        QString error;
        auto writer = raster::RasterWriter::Create(out.filePath(QStringLiteral("bez_mista.tif")), 8, 8, 24,
                                                   raster::rcLzw, raster::RasterPlacement{}, error);
        ASSERT_TRUE(writer) << error.toStdString();
        std::vector<quint8> row(size_t(writer->RowBytes()), 0x80);
        // One grey row is written eight times, matching the height given to Create.
        for (int y = 0; y < 8; ++y)
            ASSERT_TRUE(writer->WriteRow(row.data(), error));
        ASSERT_TRUE(writer->Finish(error));
    }
    TRasterRepository repository;
    TLoadRasters load;
    load.CollectionName = QStringLiteral("Pohled");
    load.Directory = out.path();
    // The filter lets every name through, so the two extra files are left out by the loader
    // itself.
    load.SetFilter(QStringLiteral("*"));
    load.SetInput(&repository);
    load.DoIt();
    ASSERT_EQ(load.Error(), 0);
    auto *collection = dynamic_cast<TRasterCollection *>(load.Output());
    ASSERT_NE(collection, nullptr);
    QStringList names;
    for (int i = 0; i < collection->GetCount(); ++i)
        names << QFileInfo(collection->Get(i)->GetName()).fileName();
    // Sorted so that the comparison does not depend on the order of loading.
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("pohled_barva.tif"), QStringLiteral("pohled_cb.tif")}));
    // Both rasters cover the same view, so the collection's top left corner is the view's own.
    EXPECT_NEAR(collection->MinX(), view.MinX, 1e-6);
    EXPECT_NEAR(collection->MaxY(), view.MaxY, 1e-6);
}

} // namespace
} // namespace pluvo::test
