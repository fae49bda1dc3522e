// The raster manipulator on a raster layer of the world's model: files
// dropped on the map, the raster under a click in the raster dialog, the
// later of overlapping rasters first, removal, reloading from a directory
// and the shift that writes a placed copy beside the raster's file.

#include "platform/layout/rasters/ui/t_RasterManipulator.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/testing/WorldFixture.h"
#include "platform/core/world/e_World.h"
#include "platform/display/e_Page.h"
#include "platform/display/rasters/e_Raster.h"
#include "platform/editing/editors/EditorsRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/layout/rasters/LayoutRastersRegistration.h"
#include "platform/layout/rasters/e_RasterCollections.h"
#include "platform/layout/rasters/ui/LayoutRastersUiRegistration.h"
#include "platform/port/raster/RasterWriting.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace pluvo;

namespace {

// Gives each test a fresh world with an empty raster layer at DATA.Rastry and an activated
// manipulator pointed at it. The fixture holds both by weak reference and leaves deleting them to
// others.
class RasterManipulatorTest : public test::WorldTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the lines below use its world, and the modules are
        // initialised before their elements are created.
        WorldTest::SetUp();
        InitGeometryModule();
        InitEditorsModule();
        InitLayoutRastersModule();
        InitLayoutRastersUiModule();
        auto *data = new TOwnerEntity;
        data->SetName(QStringLiteral("DATA"));
        world->AddElement(data);
        layer = new TRasterCollection;
        layer->SetName(QStringLiteral("Rastry"));
        data->AddElement(layer.get());
        editor = new TRasterManipulator;
        world->AddElement(editor.get());
        // The path must match the owner's and the layer's names given above, since the manipulator
        // finds its layer by this text.
        editor->SetRasterLayerName(QStringLiteral("DATA.Rastry"));
        editor->SetDevice(new TDevice);
        T_Page *page = editor->Device()->Page();
        page->SetRect(0, 0, 1000, 1000);
        page->SetResolution(1, 1);
        // A page of 1000 by 1000 is laid over a model square of the same size, so distances in the
        // tests can be read as pixels or as model units.
        editor->Device()->Projection()->ChangeProjectionByRect(TDoubleRect{0, 0, 1000, 1000}, page);
        editor->On_Activate();
    }
    void TearDown() override
    {
        // Tests install answerers that capture their local variables by reference. Those are gone
        // by now, so the answerer is cleared before anything else is torn down.
        TPLUVOForm::SetModalAnswerer({});
        WorldTest::TearDown();
    }

    // A 20 x 10 placed raster with its lower left corner at (left, bottom),
    // one model unit a pixel.
    QString tiff(const QString &name, double left, double bottom)
    {
        raster::RasterPlacement p;
        // The placement is given by the upper edge, so the height of 10 is added: bottom 100 gives
        // top 110.
        p.left = left, p.top = bottom + 10, p.pixelWidth = 1, p.pixelHeight = 1;
        QString error;
        auto writer = raster::RasterWriter::Create(dir.filePath(name), 20, 10, 24, raster::rcLzw, p, error);
        EXPECT_TRUE(writer) << error.toStdString();
        // The row length is asked from the writer and not computed as 20 times 3.
        std::vector<quint8> row(size_t(writer->RowBytes()));
        for (int y = 0; y < 10; ++y) {
            // The values change along the row and from row to row and wrap at 256: byte 1 of row 1
            // is 7 + 31 = 38. A copy with shifted rows or columns would thus differ from its
            // source.
            for (size_t i = 0; i < row.size(); ++i)
                row[i] = quint8(i * 7 + size_t(y) * 31);
            EXPECT_TRUE(writer->WriteRow(row.data(), error));
        }
        EXPECT_TRUE(writer->Finish(error));
        return dir.filePath(name);
    }

    // Plays a whole drop: the files one by one, then the empty text that closes it, and then
    // pump() so that the queued work is done before the test looks at the layer.
    void drop(const QStringList &files)
    {
        for (const QString &f : files)
            editor->AddRasterFile(f);
        editor->AddRasterFile(QString());
        pump();
    }

    // A click at model (x, y); the page maps one unit a pixel, y up.
    void click(double x, double y, int button = mbLeft)
    {
        // Converts to page coordinates because mouse events carry those. The message goes straight
        // to the editor without the queue, so tests can check the outcome as soon as click()
        // returns.
        TPageProjection *projection = editor->Device()->Projection();
        std::unique_ptr<TPluvoMouseEvent> event(TPluvoMouseEvent::Create(
            tm_MouseUp, nullptr, editor.get(), button, 0, projection->GetPageX(x), projection->GetPageY(y), true));
        TPluvoMessage *message = event.get();
        bool handled = false;
        editor->HandleMessage(message, handled);
    }

    TRasterDialog *withDialog()
    {
        auto *dialog = new TRasterDialog;
        editor->SetDialog(dialog);
        return dialog;
    }

    QTemporaryDir dir;
    WeakRef<TRasterCollection> layer;
    WeakRef<TRasterManipulator> editor;
};

TEST_F(RasterManipulatorTest, DroppedFilesAreAddedOnceAndOnlyWhenPlaced)
{
    const QString placed = tiff(QStringLiteral("mapa.tif"), 100, 100);
    QImage plain(8, 8, QImage::Format_RGB32);
    plain.fill(Qt::green);
    const QString unplaced = dir.filePath(QStringLiteral("obrazek.png"));
    ASSERT_TRUE(plain.save(unplaced));

    // Without the closing empty text the file stays pending even after pumping, which the count of
    // 1 shows.
    editor->AddRasterFile(placed);
    pump();
    EXPECT_EQ(editor->DropRastersCount(), 1);
    // The placed file is now dropped a second time and the picture has no placement, so of three
    // additions one raster reaches the layer and the other two leave a line in the protocol.
    drop({placed, unplaced});
    EXPECT_EQ(editor->DropRastersCount(), 0) << "the empty text ends the drop";
    ASSERT_EQ(layer->GetCount(), 1);
    auto *raster = dynamic_cast<TRaster *>(layer->Get(0));
    ASSERT_NE(raster, nullptr);
    EXPECT_DOUBLE_EQ(raster->MinX(), 100);
    EXPECT_DOUBLE_EQ(raster->MaxY(), 110);
    // The left edge of 100 plus 20 pixels of one unit.
    EXPECT_DOUBLE_EQ(layer->MaxX(), 120) << "the layer grows by the raster";
    const QStringList lines = protocol();
    EXPECT_TRUE(lines.contains(QStringLiteral("Raster: ") + placed + QStringLiteral(" just exists in model!")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Raster Manipulator: ") + unplaced +
                               QStringLiteral(" is not valid raster! ")));

    // With a layer name that cannot be resolved, the drop is expected to end in a message.
    editor->SetRasterLayerName(QStringLiteral("DATA.Neni"));
    drop({placed});
    EXPECT_TRUE(protocol().contains(QStringLiteral("Raster Manipulator: Entity DATA.Neni not found!")));
}

TEST_F(RasterManipulatorTest, ShiftedCopiesAlternateBetweenTwoNames)
{
    // A plain name gets the first prefix, and after that the two prefixes swap, so repeated shifts
    // do not make the name ever longer. The last case shows that the prefix is matched by case and
    // that the copy ends in .tif whatever the source was.
    const std::pair<const char *, const char *> cases[] = {
        {"/d/mapa.tif", "/d/shcit_mapa.tif"},
        {"/d/shcit_mapa.tif", "/d/shcit1_mapa.tif"},
        {"/d/shcit1_mapa.tif", "/d/shcit_mapa.tif"},
        {"/d/SHCIT_mapa.jpg", "/d/shcit_SHCIT_mapa.tif"},
    };
    for (const auto &[from, to] : cases)
        EXPECT_EQ(TRasterManipulator::ShiftedFileName(QString::fromLatin1(from)), QString::fromLatin1(to)) << from;
}

TEST_F(RasterManipulatorTest, OverlappingRastersAreOfferedLaterFirst)
{
    // The first raster covers x 100 to 120 and y 100 to 110, the second 110 to 130 and 105 to 115.
    // They share 110 to 120 by 105 to 110, where the first click lands.
    drop({tiff(QStringLiteral("a.tif"), 100, 100), tiff(QStringLiteral("b.tif"), 110, 105)});
    ASSERT_EQ(layer->GetCount(), 2);
    withDialog();
    QStringList shown;
    QList<bool> next;
    // Answer 8 moves on to the next raster under the click and 2 closes the dialog without
    // changing the layer. One answer is used up per dialog, so the list must hold as many as are
    // expected to open.
    QList<int> answers{8, 2};
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &form) {
        auto &f = dynamic_cast<TRasterDialog_Form &>(form);
        shown << f.l_Soubor->text();
        next << f.b_Dalsi->isEnabled();
        return answers.takeFirst();
    });
    click(115, 108);
    EXPECT_EQ(shown, QStringList({dir.filePath(QStringLiteral("b.tif")), dir.filePath(QStringLiteral("a.tif"))}));
    // The button for the next raster is enabled on the first dialog and disabled on the last.
    EXPECT_EQ(next, QList<bool>({true, false}));
    EXPECT_EQ(layer->GetCount(), 2);

    // Removal on the page of one raster removes only it.
    answers = {3};
    shown.clear();
    // (125, 112) lies in the second raster only, so a single dialog is expected and answer 3
    // removes that raster.
    click(125, 112);
    EXPECT_EQ(shown, QStringList({dir.filePath(QStringLiteral("b.tif"))}));
    ASSERT_EQ(layer->GetCount(), 1);
    EXPECT_EQ(layer->Get(0)->GetName(), dir.filePath(QStringLiteral("a.tif")));

    // A right click opens the page of all rasters; removal there empties the layer.
    bool allPage = false;
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &form) {
        auto &f = dynamic_cast<TRasterDialog_Form &>(form);
        allPage = f.AllRastersPage();
        EXPECT_EQ(f.b_Odstranit->text(), QStringLiteral("Odstranit všechny rastry z modelu"));
        return 3;
    });
    // The answer is again 3, as for the single raster; what it removes depends on the page that
    // the right button opened.
    click(105, 105, mbRight);
    EXPECT_TRUE(allPage);
    EXPECT_EQ(layer->GetCount(), 0);
}

TEST_F(RasterManipulatorTest, TheDialogShowsTheRastersFacts)
{
    drop({tiff(QStringLiteral("a.tif"), 100, 100)});
    withDialog();
    // The labels are checked inside the answerer, while the dialog is open and filled.
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &form) {
        auto &f = dynamic_cast<TRasterDialog_Form &>(form);
        EXPECT_EQ(f.l_Typ->text(), QStringLiteral("24 bitový barevný rastr"));
        EXPECT_EQ(f.l_Komprimace->text(), QStringLiteral("LZW"));
        EXPECT_EQ(f.l_Dlazdice->text(), QStringLiteral("Ne"));
        EXPECT_EQ(f.l_Sirka->text(), QStringLiteral("20"));
        EXPECT_EQ(f.l_SirkaPixelu->text(), QStringLiteral("1"));
        EXPECT_FALSE(f.p_Barva->isEnabled()) << "a colour raster keeps its colours";
        EXPECT_EQ(f.b_Odstranit->text(), QStringLiteral("Odstranit rastr z modelu"));
        return 2;
    });
    click(105, 105);
    // The texts come from static functions and can be checked without a dialog; 9 and 7 stand for
    // codes with no text of their own.
    EXPECT_EQ(TRasterDialog::TypeText(0), QStringLiteral("Binární rastr"));
    EXPECT_EQ(TRasterDialog::TypeText(9), QStringLiteral("Neznámý"));
    EXPECT_EQ(TRasterDialog::CompressionText(5), QStringLiteral("CCITT Group 3 modifikovaná"));
    EXPECT_EQ(TRasterDialog::CompressionText(7), QStringLiteral("Neznámá"));
}

TEST_F(RasterManipulatorTest, AShiftWritesAPlacedCopyAndLeavesTheFile)
{
    const QString file = tiff(QStringLiteral("mapa.tif"), 100, 100);
    QFile original(file);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    // The hash is taken before the shift, and the file is closed so that the manipulator finds it
    // free and the test can open it again later.
    const QByteArray before = QCryptographicHash::hash(original.readAll(), QCryptographicHash::Sha1);
    original.close();
    drop({file});
    withDialog();
    // Answer 6 starts a shift. The editor then takes two clicks for the vector and a third to
    // carry it out, with SelStatus going from 1 to 3 and back to 0.
    TPLUVOForm::SetModalAnswerer([](TPLUVOForm &) { return 6; });
    click(105, 105);
    EXPECT_EQ(editor->SelStatus(), 1);
    EXPECT_EQ(editor->EditorStatus(), gesEdit);
    click(200, 200);
    click(210, 205); // the model vector (+10, +5)
    EXPECT_EQ(editor->SelStatus(), 3);
    // This click just confirms. Its position does not enter the result, which follows from the
    // vector: 100 + 10 and 100 + 5.
    click(0, 0);
    EXPECT_EQ(editor->SelStatus(), 0);
    EXPECT_EQ(editor->EditorStatus(), gesSelect);
    auto *raster = dynamic_cast<TRaster *>(layer->Get(0));
    ASSERT_NE(raster, nullptr);
    EXPECT_EQ(raster->FileName(), dir.filePath(QStringLiteral("shcit_mapa.tif")));
    EXPECT_TRUE(raster->GeoRaster());
    EXPECT_DOUBLE_EQ(raster->MinX(), 110);
    EXPECT_DOUBLE_EQ(raster->MinY(), 105);
    EXPECT_EQ(raster->PixelWidth(), 20);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(QCryptographicHash::hash(original.readAll(), QCryptographicHash::Sha1), before);
    // The copy holds the same pixels.
    QString error;
    auto a = raster::RasterSource::Open(file, error);
    auto b = raster::RasterSource::Open(raster->FileName(), error);
    ASSERT_TRUE(a && b);
    // Both files are read whole at their own size, 20 by 10, so no scaling can hide a difference.
    EXPECT_EQ(a->Read(QRectF(0, 0, 20, 10), QSize(20, 10), error), b->Read(QRectF(0, 0, 20, 10), QSize(20, 10), error));

    // The right button abandons a shift.
    click(115, 108);
    // The raster now covers 110 to 130 by 105 to 115, so the click hit it, and the answerer still
    // returns 6: a second shift has begun.
    EXPECT_EQ(editor->SelStatus(), 1);
    click(1, 1, mbRight);
    EXPECT_EQ(editor->SelStatus(), 0);
    EXPECT_EQ(editor->EditorStatus(), gesSelect);
}

TEST_F(RasterManipulatorTest, ReloadingTakesThePlacedRastersOfTheDirectory)
{
    tiff(QStringLiteral("a.tif"), 100, 100);
    // Placed far outside the page of 0 to 1000, to show that such a raster is loaded but not
    // active.
    tiff(QStringLiteral("b.tif"), 5000, 5000);
    QImage plain(8, 8, QImage::Format_RGB32);
    plain.fill(Qt::green);
    ASSERT_TRUE(plain.save(dir.filePath(QStringLiteral("c.jpg"))));
    ASSERT_TRUE(plain.save(dir.filePath(QStringLiteral("d.png"))));
    drop({tiff(QStringLiteral("jinde.tif"), 0, 0)});
    // This raster is in the layer but its file is gone, so the count of 2 below proves that
    // reloading replaces the old content. The two plain pictures have no placement and are left
    // out.
    QFile::remove(dir.filePath(QStringLiteral("jinde.tif")));
    editor->SetPropertyStringByName(QStringLiteral("RastersForDeviceDirectory"), dir.path());
    ASSERT_EQ(layer->GetCount(), 2);
    auto *a = dynamic_cast<TRaster *>(layer->Get(0));
    auto *b = dynamic_cast<TRaster *>(layer->Get(1));
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->Active());
    EXPECT_FALSE(b->Active()) << "outside the window's page";

    editor->SetDirectory(dir.filePath(QStringLiteral("chybi")));
    // A missing directory is reported and the two rasters stay, so a failed reload does not empty
    // the layer.
    editor->SetRastersForDevice(true);
    EXPECT_EQ(layer->GetCount(), 2);
    EXPECT_TRUE(host.messages().contains(QStringLiteral("Adresář rastrů nelze najít")));
}

} // namespace
