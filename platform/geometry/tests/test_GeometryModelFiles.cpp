// Model files of geometry: every class saved and loaded back, shared
// vertices staying shared, the record of a rect entity byte by byte, and
// the older stream format's records.

#include "GeometryTestSupport.h"

#include "platform/core/elements/OldStream.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/geometry/e_BGIText.h"
#include "platform/geometry/e_RectElements.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QFile>
#include <QTemporaryDir>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// A file that cannot be opened gives an empty array, so the byte comparisons fail on it in the
// ordinary way.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A child of another class comes back as null, which is why the tests assert the pointers before
// using them.
template <typename T> T *childOf(const TEntity &e, int index)
{
    return dynamic_cast<T *>(e.Children().at(size_t(index)));
}

} // namespace

class GeometryModelFiles : public GeometryTest {
protected:
    // The base SetUp registers the classes, which must be done before a test saves or loads
    // elements. The directory is asserted here because every path is built inside it.
    void SetUp() override
    {
        GeometryTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
    }
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // Each test has its own fixture object and so its own directory, removed with it; two tests
    // can both write old.zuk without meeting.
    QTemporaryDir m_dir;
    // Collects the messages shown during a test, so a test can also check that saving and loading
    // raised none.
    port::ScriptedHost m_host;
};

TEST_F(GeometryModelFiles, EveryClassComesBackWithItsValuesAndSharing)
{
    std::unique_ptr<TRectEntity> layer(buildRichLayer());
    SaveModelFile(layer.get(), path("vrstva.zuk"));
    std::unique_ptr<TElement> loaded(LoadModelFile(path("vrstva.zuk")));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(compareTrees(layer.get(), loaded.get()), QString());

    auto *back = dynamic_cast<TRectEntity *>(loaded.get());
    ASSERT_TRUE(back);
    auto *l1 = childOf<TPolyLineElement>(*back, 0);
    auto *l2 = childOf<TPolyLineElement>(*back, 1);
    auto *l3 = childOf<TPolyLineElement>(*back, 2);
    auto *multi = childOf<TMultiPolyLineElement>(*back, 3);
    // The indexes follow the order in which buildRichLayer adds its elements. All four pointers
    // are needed below, so a missing one has to stop the test here.
    ASSERT_TRUE(l1 && l2 && l3 && multi);
    // One vertex object, two lines.
    EXPECT_EQ(l1->GetCoord(2), l2->GetCoord(0));
    EXPECT_EQ(l2->GetCoord(1), l3->GetCoord(0));
    // The two owners are l1 and l2. Two equal but separate vertices would each count one.
    EXPECT_EQ(l1->GetCoord(2)->GetOwnersCount(), 2);
    // The multi-line's parts are the layer's own lines.
    EXPECT_EQ(multi->Get(1), l2);
    // The layer and the multi-line own it together.
    EXPECT_EQ(l2->GetOwnersCount(), 2);
    EXPECT_EQ(multi->LinesOriginesHex(), QStringLiteral("0500"));
    // Moving the shared vertex moves it in both lines.
    l2->SetX(0, 11);
    EXPECT_EQ(l1->GetX(2), 11);
    EXPECT_EQ(m_host.messages(), QStringList());
}

TEST_F(GeometryModelFiles, BoxOfZeroSizeComesBackTheStoredSizeWide)
{
    // A size of 0 reads (and is stored) as 0.00001, so a point's box comes
    // back that wide, its point where it was.
    TPointElement p;
    // Only the minimum corner is set, which leaves the box without width or height.
    p.SetMinX(5);
    p.SetMinY(6);
    SaveModelFile(&p, path("bod.zuk"));
    std::unique_ptr<TElement> loaded(LoadModelFile(path("bod.zuk")));
    auto *back = dynamic_cast<TPointElement *>(loaded.get());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->MinX(), 5);
    // An exact comparison: the maximum is rebuilt as the minimum plus the stored size.
    EXPECT_EQ(back->MaxX(), 5 + 0.00001);
    EXPECT_EQ(back->GetX(), 5);
    EXPECT_EQ(back->GetY(), 6);
    // The point asked for lies 0.5 above the stored one and must count as a hit when 1 is passed
    // as the distance.
    EXPECT_TRUE(back->IsHitByXY(5, 6.5, 1));
}

TEST_F(GeometryModelFiles, RectEntityIsStoredByCornerSizeAndAbsolutePoint)
{
    TRectEntity e;
    e.SetIndex(4);
    e.SetByDoubleRect({2, 3, 12, 8});
    e.SetRefPosition(5);
    e.SetByDoubleRect({2, 3, 12, 8}); // the box back where it was, point in its centre
    // Setting the box again must not reset the reference position, or the absolute point in the
    // record below would not be the centre, ((2 + 12) / 2, (3 + 8) / 2) = (7, 5.5).
    ASSERT_EQ(e.RefPosition(), 5);
    TSave saver(path("rect.zuk"));
    saver.SetInput(&e);
    saver.SetNoGandalf(true);
    saver.DoIt();
    const QByteArray file = readBytes(path("rect.zuk"));

    // The element record: class 0, index 0, then Index (property 14),
    // MinX 2 (15), MinY 3 (16), Width 10 (20), Height 5 (21), AbsRefX 7
    // (30), AbsRefY 5.5 (31) as 80-bit floats, no children; then the end of
    // the file's record list.
    const QByteArray record = QByteArray::fromHex("0200 0200 01"
                                                  "020E 0204"
                                                  "020F 05 00000000000000800040"
                                                  "0210 05 00000000000000C00040"
                                                  "0214 05 00000000000000A00240"
                                                  "0215 05 00000000000000A00140"
                                                  "021E 05 00000000000000E00140"
                                                  "021F 05 00000000000000B00140"
                                                  "00 0200"
                                                  "00");
    // Only the end of the file is compared, so what comes before this record may change freely. On
    // failure the message shows as many bytes from the file's end as the record has.
    EXPECT_TRUE(file.endsWith(record)) << file.right(record.size()).toHex(' ').toStdString();

    std::unique_ptr<TElement> loaded(LoadModelFile(path("rect.zuk")));
    auto *back = dynamic_cast<TRectEntity *>(loaded.get());
    ASSERT_TRUE(back);
    // The box is rebuilt from corner and size, 2 + 10 = 12 and 3 + 5 = 8, and the reference point
    // must not shift it.
    EXPECT_EQ(back->GetRect()->DoubleRect(), (TDoubleRect{2, 3, 12, 8}));
    EXPECT_EQ(back->RefPosition(), 5);
    EXPECT_EQ(back->Index(), 4);
}

TEST_F(GeometryModelFiles, OldFormatVertexRecordHoldsRawDoubles)
{
    T2DCoordinate v(1.5, -2);
    v.SetCS(3);
    // Both tests of the older format call ResetID on the root before handing it to the saver; keep
    // that order when adding another.
    v.ResetID();
    TSaver saver(path("old.zuk"));
    saver.SetInput(&v);
    saver.DoIt();
    // "TPF0", list; class name, index 0, CS 3, X and Y as 16 raw bytes; end.
    EXPECT_EQ(readBytes(path("old.zuk")),
              QByteArray("TPF0\x01\x06\x0DT2DCoordinate", 20) +
                  QByteArray::fromHex("0200 0203 000000000000F83F 00000000000000C0 00").replace(' ', ""));
}

TEST_F(GeometryModelFiles, OldFormatKeepsBoxesVerticesTextsAndSharing)
{
    TRectEntity layer;
    layer.SetName(QStringLiteral("stará"));
    auto *a = makeLine({{0, 0}, {5, 5}});
    auto *b = new TPolyLineElement;
    // The shared vertex at (5,5), the last of a and the first of b, must come back as one object.
    b->AddElement(a->GetCoord(1));
    // A 3D vertex in a line that starts with a plain one: its class has to be stored for each
    // vertex, or the height 250 would be lost.
    b->AddElement(new T3DCoordinate(9, 9, 250));
    b->RecalculateRect();
    layer.AddAndUpdateRect(a);
    layer.AddAndUpdateRect(b);
    auto *text = new TText;
    text->SetByDoubleRect({1, 1, 7, 3});
    text->SetText(QStringLiteral("Hájovna"));
    text->SetOrientation(0.5);
    layer.AddElement(text);
    layer.AddElement(new TRectangle(TDoubleRect{-1, -2, 3, 4}));
    layer.ResetID();
    TSaver saver(path("old.zuk"));
    saver.SetInput(&layer);
    saver.DoIt();

    // The loader gets nothing but the path, as for the newer format, so it has to recognise the
    // format from the file.
    std::unique_ptr<TElement> loaded(LoadModelFile(path("old.zuk")));
    auto *back = dynamic_cast<TRectEntity *>(loaded.get());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetName(), QStringLiteral("stará"));
    // The union of the two lines' boxes, (0,0)-(5,5) and (5,5)-(9,9). The rectangle reaches down
    // to (-1,-2) but was added with AddElement, so it does not widen the layer's box.
    EXPECT_EQ(back->GetRect()->DoubleRect(), (TDoubleRect{0, 0, 9, 9}));
    auto *la = childOf<TPolyLineElement>(*back, 0);
    auto *lb = childOf<TPolyLineElement>(*back, 1);
    ASSERT_TRUE(la && lb);
    EXPECT_EQ(la->GetCoord(1), lb->GetCoord(0));
    EXPECT_EQ(lb->GetCoord(1)->GetZ(), 250);
    EXPECT_EQ(lb->GetRect()->DoubleRect(), (TDoubleRect{5, 5, 9, 9}));
    auto *t = childOf<TText>(*back, 2);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Text(), QStringLiteral("Hájovna"));
    EXPECT_EQ(t->Orientation(), 0.5);
    EXPECT_EQ(t->GetRect()->DoubleRect(), (TDoubleRect{1, 1, 7, 3}));
    auto *r = childOf<TRectangle>(*back, 3);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->DoubleRect(), (TDoubleRect{-1, -2, 3, 4}));
}

// The setters and setXY give the values expected back; the font's height, its starting point and
// the box are changed directly and must return to their defaults after loading.
TEST_F(GeometryModelFiles, StrokeFontTextStoresOnlyItsPublishedValues)
{
    TBGIText t;
    t.setXY(4, 5);
    t.SetCodePage(TCodePage::cpKamenickych);
    t.SetVetaBytes("Text");
    t.Vyska = 3; // the font's fields are not stored
    t.VychoziBod()->SetX(8);
    // Makes the box valid before saving, so the invalid box after loading shows that it was not
    // stored.
    t.GetRect()->UpdateByXY(1, 1);
    SaveModelFile(&t, path("bgi.zuk"));
    std::unique_ptr<TElement> loaded(LoadModelFile(path("bgi.zuk")));
    auto *back = dynamic_cast<TBGIText *>(loaded.get());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetX(), 4);
    EXPECT_EQ(back->CodePage(), TCodePage::cpKamenickych);
    EXPECT_EQ(back->VetaBytes(), QByteArray("Text"));
    EXPECT_EQ(back->Vyska, 0);
    EXPECT_EQ(back->VychoziBod()->GetX(), 0);
    EXPECT_FALSE(back->GetRect()->IsValid());
}
