// Raster collections and their repository: directory-and-filter texts, the
// look-ups with their cache; loading a directory with its filters, rasters
// without a placement and files of other kinds passed over.

#include "platform/layout/rasters/e_RasterCollections.h"

#include "platform/core/testing/ObjectModelTest.h"
#include "platform/display/rasters/e_Raster.h"
#include "platform/layout/rasters/LayoutRastersRegistration.h"
#include "platform/port/raster/RasterWriting.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace pluvo;

namespace {

// Writes small TIFFs, pictures and world files into a temporary directory and runs the raster
// loader over it, checking which files end up in which collection. Separate tests cover how a text
// is split into directory and filter, and how the repository searches its collections. The fixture
// registers the module before a test makes its objects. The directory and its files go when the
// fixture is destroyed.
class RasterCollectionsTest : public test::ObjectModelTest {
protected:
    void SetUp() override { InitLayoutRastersModule(); }
    // A small raster, placed by GeoTIFF keys when `placed`.
    void tiff(const QString &name, int bits, bool placed)
    {
        // A placement left at its defaults gives a file that the loader treats as having none.
        raster::RasterPlacement p;
        // The top edge moves with the length of the name: "orto.tif" has 8 characters, so its top
        // is -1100000 + 800 = -1099200.
        if (placed)
            p.left = -700000, p.top = -1100000 + 100 * double(name.size()), p.pixelWidth = 1, p.pixelHeight = 1;
        QString error;
        // CCITT G4 codes only bilevel images, so it is used for 1 bit and LZW for the other
        // depths.
        auto writer = raster::RasterWriter::Create(dir.filePath(name), 16, 8, bits,
                                                   bits == 1 ? raster::rcCcittG4 : raster::rcLzw, p, error);
        ASSERT_TRUE(writer) << error.toStdString();
        std::vector<quint8> row(size_t(writer->RowBytes()), 0x55);
        for (int y = 0; y < 8; ++y)
            ASSERT_TRUE(writer->WriteRow(row.data(), error));
        ASSERT_TRUE(writer->Finish(error));
    }
    // A picture of Qt's writers with a world file when `placed`.
    void picture(const QString &name, const char *world)
    {
        QImage image(10, 10, QImage::Format_RGB32);
        image.fill(Qt::blue);
        ASSERT_TRUE(image.save(dir.filePath(name)));
        if (world) {
            // The world file must share the picture's base name to be paired with it: "foto.jpg"
            // with "jgw" gives "foto.jgw". The file object closes at the end of this block, so the
            // text is on disk before a load.
            QFile f(dir.filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".") + QString::fromLatin1(world)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("2\n0\n0\n-2\n-600001\n-1000001\n");
        }
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(RasterCollectionsTest, DirectoryAndFilterTexts)
{
    // The filter is what follows the first dot of the name, in capitals: "mapa.a.b" gives "A.B". A
    // name without a dot gives "*", and a bare drive gets its backslash.
    struct Case {
        const char *text, *directory, *filter, *back;
    } cases[] = {
        {"C:\\Rastry\\*.tif", "C:\\Rastry\\", "TIF", "C:\\Rastry\\*.TIF"},
        {"C:\\Rastry\\mapa", "C:\\Rastry\\", "*", "C:\\Rastry\\*.*"},
        {"/data/rastry/*.jpg", "/data/rastry/", "JPG", "/data/rastry/*.JPG"},
        {"C:mapa.a.b", "C:\\", "A.B", "C:\\*.A.B"},
    };
    for (const Case &c : cases) {
        TRasterCollection collection;
        collection.SetDirectoryAndFilter(QString::fromLatin1(c.text));
        EXPECT_EQ(collection.Directory(), QString::fromLatin1(c.directory)) << c.text;
        EXPECT_EQ(collection.Filter(), QString::fromLatin1(c.filter)) << c.text;
        EXPECT_EQ(collection.DirectoryAndFilter(), QString::fromLatin1(c.back)) << c.text;
    }
    TRasterCollection plain;
    plain.SetDirectory(QStringLiteral("D:\\Mapy"));
    EXPECT_EQ(plain.Directory(), QStringLiteral("D:\\Mapy\\"));
}

TEST_F(RasterCollectionsTest, TheRepositoryFindsCollectionsAndKeepsTheLastOne)
{
    TRasterRepository repository;
    for (const char *text : {"C:\\A\\*.tif", "C:\\B\\*.jpg", "C:\\B\\*.tif", "C:\\C\\*."}) {
        auto *c = new TRasterCollection;
        c->SetDirectoryAndFilter(QString::fromLatin1(text));
        repository.AddElement(c);
    }
    // Directory and filter match without regard to case. Elements 1 and 2 share the directory, so
    // only the filter tells them apart.
    TRasterCollection *b = repository.GetCollectionByDirectoryAndFilter(QStringLiteral("c:\\b\\*.TIF"));
    ASSERT_EQ(b, repository.Get(2));
    EXPECT_EQ(repository.ActualCollection(), b);
    EXPECT_EQ(repository.GetCollectionByDirectoryAndFilter(QStringLiteral("C:\\b"), QStringLiteral("jpg")),
              repository.Get(1));
    EXPECT_EQ(repository.GetCollectionByDirectoryAndFilter(QStringLiteral("C:\\C\\"), QString()), repository.Get(3));
    // Setting this property runs the search. Nothing matches C:\D, so the collection found before
    // is dropped as the actual one.
    repository.SetPropertyStringByName(QStringLiteral("FindDirectoryAndFilter"), QStringLiteral("C:\\D\\*.TIF"));
    EXPECT_EQ(repository.ActualCollection(), nullptr);
}

TEST_F(RasterCollectionsTest, LoadingTakesThePlacedRastersOfTheFilter)
{
    tiff(QStringLiteral("orto.tif"), 24, true);
    tiff(QStringLiteral("sken_g4.TIF"), 1, true);
    tiff(QStringLiteral("bez_umisteni.tif"), 24, false);
    picture(QStringLiteral("foto.jpg"), "jgw");
    picture(QStringLiteral("obraz.png"), "pgw"); // a PNG is no raster of the list
    // A folder whose name fits the filter must not be taken for a raster.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("slozka.tif")));

    TRasterRepository repository;
    TLoadRasters load;
    load.CollectionName = QStringLiteral("Vse");
    load.Directory = dir.path() + QStringLiteral("/*.*");
    // "-" reads back as "*" after the run, so TIFFs and the JPEG are loaded together.
    load.SetFilter(QStringLiteral("-"));
    load.Color = 255;
    // With the repository as input the loader adds a new collection to it and returns that as the
    // output.
    load.SetInput(&repository);
    load.DoIt();
    EXPECT_EQ(load.Error(), 0);
    EXPECT_EQ(load.Filter(), QStringLiteral("*"));
    auto *all = dynamic_cast<TRasterCollection *>(load.Output());
    ASSERT_TRUE(all);
    EXPECT_EQ(repository.GetCount(), 1);
    EXPECT_EQ(all->GetName(), QStringLiteral("Vse"));
    QStringList names;
    for (int i = 0; i < all->GetCount(); ++i) {
        auto *r = dynamic_cast<TRaster *>(all->Get(i));
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->Active());
        EXPECT_EQ(r->Color(), 255);
        names << QFileInfo(r->FileName()).fileName();
    }
    // The names come in alphabetical order, and the extension in capitals is accepted. The TIFF
    // without a placement, the PNG and the folder are absent.
    EXPECT_EQ(names, (QStringList{QStringLiteral("foto.jpg"), QStringLiteral("orto.tif"),
                                  QStringLiteral("sken_g4.TIF")}));
    // The left edge comes from the TIFFs, which end at -700000 + 16 = -699984; the right edge
    // comes from the JPEG.
    EXPECT_DOUBLE_EQ(all->MinX(), -700000);
    EXPECT_DOUBLE_EQ(all->MaxX(), -600001 - 1 + 20); // centre, half a pixel, ten pixels of 2

    // A collection as input keeps its own values; "JPG" passes the TIFFs over.
    auto *jpg = new TRasterCollection;
    jpg->SetName(QStringLiteral("Fotky"));
    jpg->SetDirectory(dir.path());
    jpg->SetFilter(QStringLiteral("JPG"));
    repository.AddElement(jpg);
    TLoadRasters again;
    again.SetInput(jpg);
    again.DoIt();
    // The rasters go into the given collection itself, and its name is copied back to the loader.
    EXPECT_EQ(again.Output(), jpg);
    EXPECT_EQ(again.CollectionName, QStringLiteral("Fotky"));
    ASSERT_EQ(jpg->GetCount(), 1);
    // The collection loaded first and this one: the second run added none.
    EXPECT_EQ(repository.GetCount(), 2);

    // A missing directory: Error 1 and no output.
    TLoadRasters missing;
    missing.Directory = dir.filePath(QStringLiteral("neni"));
    missing.SetFilter(QStringLiteral("tif"));
    EXPECT_EQ(missing.Filter(), QStringLiteral("TIF"));
    missing.DoIt();
    EXPECT_EQ(missing.Error(), 1);
    EXPECT_EQ(missing.Output(), nullptr);
    EXPECT_EQ(missing.NumberToPropertyName(2), QStringLiteral("Filter"));
}
