// Model files of geometry: every class saved and loaded back, shared
// vertices staying shared, the record of a rect entity byte by byte, and
// the older stream format's records.

#include "platform/geometry/testing/GeometryTestSupport.h"

#include "platform/core/elements/OldStream.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/geometry/shapes/e_BGIText.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_Properties.h"
#include "platform/geometry/shapes/e_RectElements.h"
#include "platform/geometry/coords/e_WCS.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QFile>
#include <QTemporaryDir>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// A file that can't be opened comes back as an empty array, so it shows up in the tests as a
// mismatch with the expected bytes and not as an open error.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives null when the child at this index is of another class, so callers assert the result before
// they use it. The pointer is borrowed from the tree and must not outlive it.
template <typename T> T *childOf(const TEntity &e, int index)
{
    return dynamic_cast<T *>(e.Children().at(size_t(index)));
}

} // namespace

// GoogleTest builds a new fixture for each test, so each has its own folder and host. That is why
// two tests can both write old.zuk without meeting, and why the files vanish with the fixture.
class GeometryModelFiles : public GeometryTest {
protected:
    void SetUp() override
    {
        // The override hides the base version, so the base set-up has to be called by hand. A
        // failed assertion in SetUp makes GoogleTest skip the test body, so no test runs without a
        // usable folder.
        GeometryTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
    }
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir m_dir;
    // Tests that expect a quiet load compare this host's message list with an empty one at the
    // end.
    port::ScriptedHost m_host;
};

// Compares the whole tree first, then checks by pointer what a comparison of values alone could
// not prove: that shared vertices and lines are single objects again after loading, not equal
// copies.
TEST_F(GeometryModelFiles, EveryClassComesBackWithItsValuesAndSharing)
{
    std::unique_ptr<TRectEntity> layer(buildRichLayer());
    SaveModelFile(layer.get(), path("vrstva.zuk"));
    std::unique_ptr<TElement> loaded(LoadModelFile(path("vrstva.zuk")));
    ASSERT_TRUE(loaded);
    // An empty string stands for no difference. Otherwise the returned text appears in the failure
    // message.
    EXPECT_EQ(compareGeometryTrees(layer.get(), loaded.get()), QString());

    auto *back = dynamic_cast<TRectEntity *>(loaded.get());
    ASSERT_TRUE(back);
    // The indexes follow the order in which the layer was saved: three lines, then the multi-line
    // that refers to them.
    auto *l1 = childOf<TPolyLineElement>(*back, 0);
    auto *l2 = childOf<TPolyLineElement>(*back, 1);
    auto *l3 = childOf<TPolyLineElement>(*back, 2);
    auto *multi = childOf<TMultiPolyLineElement>(*back, 3);
    ASSERT_TRUE(l1 && l2 && l3 && multi);
    // One vertex object, two lines.
    EXPECT_EQ(l1->GetCoord(2), l2->GetCoord(0));
    EXPECT_EQ(l2->GetCoord(1), l3->GetCoord(0));
    // The two owners are the lines l1 and l2. The multi-line adds none, because it holds the line
    // l2 and not its vertices.
    EXPECT_EQ(l1->GetCoord(2)->GetOwnersCount(), 2);
    // The multi-line's parts are the layer's own lines.
    EXPECT_EQ(multi->Get(1), l2);
    // Here the owners are the layer and the multi-line. A count of 1 would mean that the
    // multi-line had been given a copy of its own.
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
    p.SetMinX(5);
    p.SetMinY(6);
    SaveModelFile(&p, path("bod.zuk"));
    std::unique_ptr<TElement> loaded(LoadModelFile(path("bod.zuk")));
    auto *back = dynamic_cast<TPointElement *>(loaded.get());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->MinX(), 5);
    // Exact equality holds because an 80-bit float keeps a double without loss, so the sum here is
    // the same as the one from the loaded corner and size.
    EXPECT_EQ(back->MaxX(), 5 + 0.00001);
    EXPECT_EQ(back->GetX(), 5);
    EXPECT_EQ(back->GetY(), 6);
    // The probe lies 0.5 above the point at (5, 6), within the tolerance of 1.
    EXPECT_TRUE(back->IsHitByXY(5, 6.5, 1));
}

TEST_F(GeometryModelFiles, RectEntityIsStoredByCornerSizeAndAbsolutePoint)
{
    TRectEntity e;
    e.SetIndex(4);
    // The rectangle is given as two corners, while the file keeps corner and size: width 12 - 2 =
    // 10 and height 8 - 3 = 5. The centre is at (7, 5.5), which is what AbsRefX and AbsRefY hold
    // in the record below.
    e.SetByDoubleRect({2, 3, 12, 8});
    e.SetRefPosition(5);
    e.SetByDoubleRect({2, 3, 12, 8}); // the box back where it was, point in its centre
    ASSERT_EQ(e.RefPosition(), 5);
    // TSave writes the model format. TSaver, one letter longer, writes the older stream format in
    // the tests further down, so the two are easy to mix up. Input and options are set before
    // DoIt, which does the writing.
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
    // Only the tail of the file is compared, so this check does not depend on what precedes the
    // record. On a mismatch it prints the same number of bytes from the end of the real file.
    EXPECT_TRUE(file.endsWith(record)) << file.right(record.size()).toHex(' ').toStdString();

    std::unique_ptr<TElement> loaded(LoadModelFile(path("rect.zuk")));
    auto *back = dynamic_cast<TRectEntity *>(loaded.get());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetRect()->DoubleRect(), (TDoubleRect{2, 3, 12, 8}));
    // The record has no field for the position itself. The value 5 has to come back from the
    // stored absolute point (7, 5.5) being the centre of the box.
    EXPECT_EQ(back->RefPosition(), 5);
    EXPECT_EQ(back->Index(), 4);
}

// Pins the whole file, not just its tail, so any change in the header, the class name or the field
// order fails here. The explicit length 20 is 4 bytes of signature, 3 bytes after it and the 13
// letters of the class name.
TEST_F(GeometryModelFiles, OldFormatVertexRecordHoldsRawDoubles)
{
    T2DCoordinate v(1.5, -2);
    v.SetCS(3);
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
    // Adds the vertex object of the first line itself, not a copy of its values. The pointer
    // comparison after loading depends on this.
    b->AddElement(a->GetCoord(1));
    b->AddElement(new T3DCoordinate(9, 9, 250));
    // The vertices were added one by one, so the box is worked out here, before the line joins the
    // layer and its box is merged into the layer's.
    b->RecalculateRect();
    layer.AddAndUpdateRect(a);
    layer.AddAndUpdateRect(b);
    auto *text = new TText;
    text->SetByDoubleRect({1, 1, 7, 3});
    text->SetText(QStringLiteral("Hájovna"));
    text->SetOrientation(0.5);
    // AddElement, unlike AddAndUpdateRect, leaves the layer's box alone. The rectangle added next
    // reaches down to (-1, -2), yet the layer's box is expected to stay {0, 0, 9, 9}, the union of
    // the two lines' boxes.
    layer.AddElement(text);
    layer.AddElement(new TRectangle(TDoubleRect{-1, -2, 3, 4}));
    layer.ResetID();
    TSaver saver(path("old.zuk"));
    saver.SetInput(&layer);
    saver.DoIt();

    // The same call loads both formats. Nothing here tells it which one the file is in.
    std::unique_ptr<TElement> loaded(LoadModelFile(path("old.zuk")));
    auto *back = dynamic_cast<TRectEntity *>(loaded.get());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetName(), QStringLiteral("stará"));
    EXPECT_EQ(back->GetRect()->DoubleRect(), (TDoubleRect{0, 0, 9, 9}));
    auto *la = childOf<TPolyLineElement>(*back, 0);
    auto *lb = childOf<TPolyLineElement>(*back, 1);
    ASSERT_TRUE(la && lb);
    EXPECT_EQ(la->GetCoord(1), lb->GetCoord(0));
    // The height is read through the line's general vertex access, so it also shows that the
    // vertex came back as a 3D one.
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

TEST_F(GeometryModelFiles, StrokeFontTextStoresOnlyItsPublishedValues)
{
    TBGIText t;
    t.setXY(4, 5);
    t.SetCodePage(TCodePage::cpKamenickych);
    t.SetVetaBytes("Text");
    t.Vyska = 3; // the font's fields are not stored
    // The start point and the box get values other than their defaults, so finding the defaults
    // after loading proves that they were not written.
    t.VychoziBod()->SetX(8);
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

namespace {

// Gives null if the child is not a map object or its geometry is of another class. A null geometry
// passes through dynamic_cast as null too.
template <typename T> T *geometryOf(const TEntity &layer, int index)
{
    auto *object = dynamic_cast<TGeometryElement *>(layer.Children().at(size_t(index)));
    return object ? dynamic_cast<T *>(object->Geometry()) : nullptr;
}

} // namespace

TEST_F(GeometryModelFiles, AreasAndMapObjectsComeBackWithHolesBordersAndAttributes)
{
    std::unique_ptr<TRectEntity> map(buildAreaLayer());
    SaveModelFile(map.get(), path("mapa.zuk"));
    std::unique_ptr<TElement> loaded(LoadModelFile(path("mapa.zuk")));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(compareGeometryTrees(map.get(), loaded.get()), QString());
    EXPECT_EQ(m_host.messages(), QStringList());

    auto *back = dynamic_cast<TRectEntity *>(loaded.get());
    ASSERT_TRUE(back);
    auto *lines = childOf<TPolyLineCollection>(*back, 0);
    auto *areas = childOf<TAreaCollection>(*back, 1);
    ASSERT_TRUE(lines && areas);
    EXPECT_TRUE(lines->UseColor());
    EXPECT_EQ(areas->Symbol(), 301);

    // The square with its hole, its fixed values and its attributes.
    auto *stand = childOf<TPropertyGeometryElement>(*areas, 0);
    ASSERT_TRUE(stand);
    auto *square = dynamic_cast<TAreaElement *>(stand->Geometry());
    ASSERT_TRUE(square);
    EXPECT_EQ(stand->UUID(), QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
    EXPECT_EQ(stand->TimeStamp(), 45123.75);
    // The 10 by 10 square is 100, less a hole of 4. The fixed area of 99.25 is a separate stored
    // value and must not replace the computed one.
    EXPECT_EQ(square->Area(), 96);
    EXPECT_EQ(square->FixedArea(), 99.25);
    EXPECT_EQ(square->FixedAreaIndex(), 7);
    auto *holes = dynamic_cast<THolesEntity *>(square->Holes());
    ASSERT_TRUE(holes);
    // The links from the holes back to their area must work after loading as well, both as the
    // owner area and in the general list of owners.
    EXPECT_EQ(holes->OwnerArea(), square);
    EXPECT_EQ(holes->GetOwnerEntity(0), square);
    const auto *original = geometryOf<TAreaElement>(*static_cast<TEntity *>(map->Get(1)), 0);
    ASSERT_TRUE(original);
    EXPECT_EQ(compareGeometryTrees(original->Holes(), holes), QString());
    auto *hole = static_cast<TAreaElement *>(holes->Get(0));
    EXPECT_TRUE(hole->IsHole());
    EXPECT_EQ(hole->HoleOwnerArea(), square);
    // The middle of the square falls in the hole. The next probe, 1 from the left edge, is in the
    // area itself.
    EXPECT_FALSE(square->XYIsInside(35, 5));
    EXPECT_TRUE(square->XYIsInside(31, 5));
    EXPECT_EQ(stand->GetPropertyStringByName(QStringLiteral("DRUH")), QStringLiteral("smrk ztepilý"));
    EXPECT_EQ(stand->Properties()->GetPropertyIntByName(QStringLiteral("VEK")), 85);
    EXPECT_TRUE(stand->Properties()->GetPropertyBooleanByName(QStringLiteral("LES")));

    // An object without a geometry keeps its own box; with one, the box is
    // the geometry's.
    auto *boxOnly = childOf<TGeometryElement>(*areas, 1);
    ASSERT_TRUE(boxOnly);
    EXPECT_TRUE(boxOnly->NoGeometry());
    EXPECT_EQ(boxOnly->GetRect()->DoubleRect(), (TDoubleRect{-5, -5, -1, -2}));
    EXPECT_EQ(boxOnly->RefPosition(), 5);
    EXPECT_EQ(stand->GetRect()->DoubleRect(), (TDoubleRect{30, 0, 40, 10}));

    auto *multi = geometryOf<TMultiAreaElement>(*areas, 2);
    ASSERT_TRUE(multi);
    EXPECT_EQ(multi->Area(), 49);
    // Inside one of its parts, not in the first part's hole, not between
    // the parts.
    EXPECT_TRUE(multi->XYIsInside(53, 3));
    EXPECT_TRUE(multi->XYIsInside(62, 1));
    EXPECT_FALSE(multi->XYIsInside(51.5, 1.5));
    EXPECT_FALSE(multi->XYIsInside(57, 2));
    EXPECT_TRUE(multi->IsHitByXY(57, 2, 2.5)); // within 2.5 of the first part's border

    // The two bordered areas share their middle line with each other and
    // with the line layer; the left one's hole shares its line as well.
    auto *left = geometryOf<TPolyLineAreaElement>(*areas, 3);
    auto *right = geometryOf<TPolyLineAreaElement>(*areas, 4);
    ASSERT_TRUE(left && right);
    auto *middle = geometryOf<TPolyLineElement>(*lines, 1);
    EXPECT_EQ(left->Get(1), middle);
    EXPECT_EQ(right->Get(0), middle);
    // The three owners are the map object in the line layer and the two areas on either side.
    EXPECT_EQ(middle->GetOwnersCount(), 3);
    EXPECT_EQ(left->LinesOriginesHex(), QStringLiteral("07"));
    EXPECT_EQ(right->LinesOriginesHex(), QStringLiteral("02"));
    // The left area is 100 before its hole of 0.5 is taken off. These values are exact in binary,
    // so no tolerance is needed.
    EXPECT_EQ(left->Area(), 100 - 0.5);
    EXPECT_EQ(right->Area(), 100);
    ASSERT_TRUE(left->Holes());
    auto *lineHole = dynamic_cast<TPolyLineAreaElement *>(left->Holes()->Get(0));
    ASSERT_TRUE(lineHole);
    EXPECT_EQ(lineHole->Get(0), geometryOf<TPolyLineElement>(*lines, 4));
    EXPECT_FALSE(left->XYIsInside(2.8, 2.5));
    EXPECT_TRUE(right->XYIsInside(15, 5));

    auto *tree = childOf<TComplicatedGECollection>(*back, 2);
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->GetLayer(QStringLiteral("porosty"))->UseSymbol(), 2);
    EXPECT_EQ(tree->GetLayer(QStringLiteral("porosty"))->ObjectType(), QStringLiteral("P"));
    ASSERT_TRUE(tree->Properties());
    EXPECT_EQ(tree->Properties()->GetPropertyStringByName(QStringLiteral("ZDROJ")), QStringLiteral("LHP"));
    auto *library = childOf<TWCSLibrary>(*back, 3);
    ASSERT_TRUE(library);
    // The lookup goes by identifier, not by position: 2 finds the entry at index 1, and with two
    // entries an index of 2 would be past the end.
    EXPECT_EQ(library->GetWCSID(2), library->Get(1));
    EXPECT_EQ(library->GetCount(), 2);
}

// Asks the class information which properties would be stored, without writing a file. The lists
// are compared in order, so moving a property in the class fails the test too.
TEST_F(GeometryModelFiles, AMapObjectStoresItsBoxOnlyWithoutAGeometry)
{
    TGeometryElement object;
    object.SetByDoubleRect({1, 2, 3, 4});
    object.SetUID(QStringLiteral("u"));
    QStringList stored;
    // A property counts when it can be both read and written and its own condition holds for this
    // object. That condition is asked anew each time, so the same object can give a different list
    // later.
    for (const PropInfo *p : object.classInfo().properties())
        if (p->hasGetter() && p->hasSetter() && p->storedFor(&object))
            stored << p->name;
    EXPECT_EQ(stored, (QStringList{"Index", "MinX", "MinY", "Width", "Height", "AbsRefX", "AbsRefY", "UUID",
                                   "TimeStamp", "UID"}));
    // With a geometry set, the six box properties from MinX to AbsRefY drop out and four of the
    // ten names remain. The list is cleared first because the loop appends to it.
    object.SetGeometry(makeLine({{0, 0}, {1, 1}}));
    stored.clear();
    for (const PropInfo *p : object.classInfo().properties())
        if (p->hasGetter() && p->hasSetter() && p->storedFor(&object))
            stored << p->name;
    EXPECT_EQ(stored, (QStringList{"Index", "UUID", "TimeStamp", "UID"}));
}
