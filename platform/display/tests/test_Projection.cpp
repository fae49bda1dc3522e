// The page projection: pixels to model and back at several scales,
// resolutions and rotations, fitting rectangles, rounding, and the stored
// blocks of pages and projections byte for byte.

#include "DisplayTestSupport.h"

#include "platform/core/elements/OldStream.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"

#include <QTemporaryDir>

#include <cmath>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// An inch is 25.4 mm, so 96 pixels per inch make about 3779.5 pixels per metre, the unit in which
// pages take their resolution.
constexpr double kDpi96 = 96 * 1000 / 25.4; // pixels per metre

// A page with a projection bound to it. The page is declared first, so it is destroyed last and
// the projection never outlives the page it points to.
struct PageSetup {
    T_Page page;
    TPageProjection projection;
    PageSetup(int w, int h, double hres, double vres, TDoubleCoord centre, double scale)
    {
        page.SetRect(0, 0, w, h);
        page.SetResolution(hres, vres);
        // Comes last because the projection takes its factors from the size and resolution of the
        // page.
        projection.ChangeProjection(centre, &page, scale);
    }
};

} // namespace

class Projection : public DisplayTest {};

TEST_F(Projection, PixelsAndModelPointsAtScalesAndResolutions)
{
    // The third case has odd sizes and different resolutions on the two axes, so it catches
    // mixed-up axes and wrong halving. The second uses large negative coordinates, where lost
    // precision would show.
    struct Case {
        int w, h;
        double hres, vres, scale;
        TDoubleCoord centre;
    } cases[] = {
        {800, 600, kDpi96, kDpi96, 5000, {1000, 2000}},
        {800, 600, kDpi96, kDpi96, 1000, {-740000, -1050000}},
        {1001, 777, 300 * 1000 / 25.4, 150 * 1000 / 25.4, 25000, {10, 20}},
        {4, 2, 1000, 1000, 1, {0.5, 0.5}},
    };
    for (const Case &c : cases) {
        PageSetup s(c.w, c.h, c.hres, c.vres, c.centre, c.scale);
        const TPageProjection &p = s.projection;
        SCOPED_TRACE(c.scale);
        // The factor is model metres per pixel. Scale 5000 at 96 dpi gives 5000 / 3779.5, about
        // 1.32 m.
        EXPECT_DOUBLE_EQ(p.MultX(), c.scale / c.hres);
        EXPECT_DOUBLE_EQ(p.MultY(), c.scale / c.vres);
        EXPECT_DOUBLE_EQ(p.UniMult(), std::max(p.MultX(), p.MultY()));
        // The page centre shows the centre point.
        const TDoubleCoord mid = p.GetModelPoint(c.w / 2, c.h / 2);
        EXPECT_NEAR(mid.X, c.centre.X, 1e-6);
        EXPECT_NEAR(mid.Y, c.centre.Y, 1e-6);
        // The halves are integer divisions, so the page 1001 by 777 has its centre at pixel (500,
        // 388).
        EXPECT_EQ(p.GetPagePoint(c.centre.X, c.centre.Y), QPoint(c.w / 2, c.h / 2));
        // Corners: y grows downwards on the page.
        const TDoubleCoord corner = p.GetModelPoint(0, 0);
        // For the last case the corner is 0.5 - 2 * 0.001 = 0.498 in x and 0.5 + 1 * 0.001 = 0.501
        // in y.
        EXPECT_NEAR(corner.X, c.centre.X - (c.w / 2) * p.MultX(), 1e-6);
        EXPECT_NEAR(corner.Y, c.centre.Y + (c.h / 2) * p.MultY(), 1e-6);
        // The point (w, h) lies one past the last pixel and must still come back unchanged: points
        // are not cut off at the page edge.
        for (QPoint px : {QPoint(0, 0), QPoint(c.w, c.h), QPoint(3, c.h - 1)})
            EXPECT_EQ(p.GetPagePoint(p.GetModelX(px.x()), p.GetModelY(px.y())), px);
        EXPECT_EQ(p.GetPageLength(p.GetModelLength(10)), 10);
    }
}

TEST_F(Projection, HalvesRoundToEvenAndFarPointsClamp)
{
    PageSetup s(10, 10, 1000, 1000, {0, 0}, 1000); // one metre per pixel
    const TPageProjection &p = s.projection;
    // The centre is 0 and half the page is 5 pixels of one metre, so the left edge lies at -5. The
    // sums below depend on this value.
    ASSERT_DOUBLE_EQ(p.AddX(), -5);
    // Page x = model x + 5: halves go to the even neighbour.
    EXPECT_EQ(p.GetPageX(-2.5), 2);
    // -1.5 + 5 = 3.5 goes up to 4, while 6.5 two lines below goes down to 6. Rounding halves
    // always up or always down would fail one of them.
    EXPECT_EQ(p.GetPageX(-1.5), 4);
    EXPECT_EQ(p.GetPageX(0.5), 6);
    EXPECT_EQ(p.GetPageX(1.5), 6);
    EXPECT_EQ(p.GetPageX(-5.5), 0); // -0.5 → 0
    EXPECT_EQ(p.GetPageX(-6.5), -2);
    EXPECT_EQ(p.GetPageLength(2.5), 2);
    EXPECT_EQ(p.GetPageLength(3.5), 4);
    // Too large for an int, so the result stops at the end of the range instead of overflowing.
    EXPECT_EQ(p.GetPageX(1e300), 2147483647);
    // The smallest int is written as a difference because 2147483648 alone does not fit into an
    // int.
    EXPECT_EQ(p.GetPageX(-1e300), -2147483647 - 1);
    // The page y grows downwards, so a point far up in the model ends at the lower limit.
    EXPECT_EQ(p.GetPageY(1e300), -2147483647 - 1);
    // Converting NaN to an int is undefined in C++, so it needs a result of its own.
    EXPECT_EQ(p.GetPageX(std::nan("")), 0);

    // Never given a page or a scale, so there is nothing to divide by. Page values then come out
    // as 0.
    TPageProjection none; // no factors
    EXPECT_EQ(none.GetPageX(10), 0);
    EXPECT_EQ(none.GetPageLength(10), 0);
    EXPECT_EQ(none.GetPagePoint(1, 2), QPoint(0, 0));
}

TEST_F(Projection, CentreFollowsTheClipRegionOnlyWhenAskedTo)
{
    PageSetup s(800, 600, kDpi96, kDpi96, {0, 0}, 1000);
    s.page.SetClipRegion({100, 50, 301, 251});
    s.page.SetClipping(true);
    s.projection.SetScale(1000);
    EXPECT_EQ(s.projection.GetPagePoint(0, 0), QPoint(400, 300));
    s.page.SetCenterToClipRegion(true);
    // The scale stays the same. The call is there to have the shift worked out again from the
    // changed page.
    s.projection.SetScale(1000);
    // The region runs from 100 to 301 and from 50 to 251, so it is 201 wide and high. Half of that
    // is 100 in integers, giving 100 + 100 = 200 and 50 + 100 = 150.
    EXPECT_EQ(s.projection.GetPagePoint(0, 0), QPoint(200, 150)); // 201 div 2 + 100
    // The clip view is the clip region's rectangle in the model.
    const TDoubleRect clip = s.projection.GetCLipModelView();
    EXPECT_NEAR(clip.MinX, s.projection.GetModelX(100), 1e-9);
    // The top edge of the region, pixel 50, gives the largest y because the two y axes run in
    // opposite directions.
    EXPECT_NEAR(clip.MaxY, s.projection.GetModelY(50), 1e-9);
}

TEST_F(Projection, FittingARectangleTakesTheLargerScale)
{
    PageSetup s(800, 400, 1000, 1000, {0, 0}, 1);
    // Twice as wide as the page's proportion: the width decides.
    s.projection.SetModelView({0, 0, 3200, 800});
    // The page is 0.8 m by 0.4 m. The width needs 3200 / 0.8 = 4000 and the height 800 / 0.4 =
    // 2000; the smaller scale would cut off the sides.
    EXPECT_DOUBLE_EQ(s.projection.Scale(), 4000);
    EXPECT_EQ(s.projection.CenterPoint(), (TDoubleCoord{1600, 400}));
    s.projection.SetModelView({0, 0, 100, 400});
    // Now the height decides: 400 / 0.4 = 1000 against 100 / 0.8 = 125.
    EXPECT_DOUBLE_EQ(s.projection.Scale(), 1000);
    const TDoubleRect view = s.projection.GetModelView();
    EXPECT_LE(view.MinY, 0);
    EXPECT_GE(view.MaxY, 400);

    // A page without size leaves the projection as it was.
    T_Page empty;
    TPageProjection p;
    p.ChangeProjection({5, 5}, &empty, 123);
    p.SetModelView({0, 0, 10, 10});
    // Fitting would have to divide by a page size of zero, so the call changes nothing and the
    // scale is still 123.
    EXPECT_DOUBLE_EQ(p.Scale(), 123);
}

TEST_F(Projection, PaperProjectionPutsTheOriginAtTheLowerLeftCorner)
{
    T_Page page;
    page.SetRect(0, 0, 200, 100);
    page.SetResolution(1000, 1000);
    TPageProjection p;
    p.ChangeProjectionSimple(&page);
    EXPECT_DOUBLE_EQ(p.Scale(), 1);
    EXPECT_EQ(p.GetPagePoint(0, 0), QPoint(0, 100));
    // At scale 1 the model is measured in metres of paper: 200 pixels at 1000 per metre are 0.2 m
    // and 100 pixels are 0.1 m. This point is therefore the upper right corner.
    EXPECT_EQ(p.GetPagePoint(0.2, 0.1), QPoint(200, 0));
}

TEST_F(Projection, ReferenceScaleAngleAndValidity)
{
    TPageProjection p;
    EXPECT_FALSE(p.IsOK());
    EXPECT_DOUBLE_EQ(p.VirtualScaleValue(), 5000);
    EXPECT_DOUBLE_EQ(p.VirtualScale(), 5000);
    EXPECT_EQ(p.GetPropertyStringByName(QStringLiteral("VirtualScale")), QStringLiteral("5000"));
    T_Page page;
    page.SetRect(0, 0, 10, 10);
    page.SetResolution(1000, 1000);
    // A huge scale is stored but makes the projection invalid, as does 0 below. Setting a usable
    // scale makes it valid again.
    p.ChangeProjection({7, 8}, &page, 1e30);
    EXPECT_FALSE(p.IsOK());
    p.SetScale(0);
    EXPECT_FALSE(p.IsOK());
    p.SetScale(500);
    EXPECT_TRUE(p.IsOK());
    // The first angle takes the current centre point (7, 8) as the centre of rotation. Later
    // angles keep it even after the centre point has moved, so the view does not start turning
    // about another place.
    p.SetAngle(0.5);
    EXPECT_EQ(p.RotateCenter_X(), 7);
    EXPECT_EQ(p.RotateCenter_Y(), 8);
    p.SetCenterPoint({1, 1});
    p.SetAngle(0.25);
    EXPECT_EQ(p.RotateCenter_X(), 7); // kept
}

TEST_F(Projection, RotationTurnsClockwiseAndBack)
{
    auto device = makeBitmapDevice(100, 100, {0, 0}, 1000);
    device->Projection()->SetAngle(M_PI / 2);
    double x = 0, y = 10;
    // Both coordinates are changed in place, so the TransformOut below starts from this result and
    // has to lead back to (0, 10).
    device->TransformIn(x, y);
    EXPECT_NEAR(x, 10, 1e-9); // north turns east
    EXPECT_NEAR(y, 0, 1e-9);
    device->TransformOut(x, y);
    EXPECT_NEAR(x, 0, 1e-9);
    EXPECT_NEAR(y, 10, 1e-9);
}

TEST_F(Projection, StoredBlocksByteForByte)
{
    T_Page page;
    page.SetHandler(0x0102);
    page.SetColor(0x00FFEEDD);
    page.SetResolution(1.0, -2.0);
    page.SetRect(1, 2, 3, -4);
    page.SetClipRegion({5, 6, 7, 8});
    page.SetClipping(true);
    const QByteArray block = page.Block();
    // The fields follow each other without padding: 2 bytes of handler, 4 of colour, 16 of
    // resolution, 16 of rectangle, 16 of clip region and 2 closing bytes make 56. Numbers are
    // stored with the low byte first, so 0x0102 appears as 0201.
    ASSERT_EQ(block.size(), 56);
    EXPECT_EQ(block.toHex(),
              QByteArray("0201" "ddeeff00" "000000000000f03f" "00000000000000c0"
                         "01000000" "02000000" "03000000" "fcffffff"
                         "05000000" "06000000" "07000000" "08000000" "01" "00"));
    T_Page back;
    back.SetBlock(block);
    // Writing the block again and comparing it covers every stored field at once.
    EXPECT_EQ(back.Block(), block);

    TPageProjection p;
    p.ChangeProjection({1, 2}, &page, 4);
    p.SetVirtualScale(2000);
    const QByteArray pb = p.Block();
    // Eight doubles. The checks below fix the places of the centre, scale, reference scale, MultX
    // and AddX, so reordering them would break stored files.
    ASSERT_EQ(pb.size(), 64);
    const double *values = reinterpret_cast<const double *>(pb.constData());
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 2);
    EXPECT_EQ(values[2], 4);
    EXPECT_EQ(values[3], 2000);
    EXPECT_EQ(values[4], p.MultX());
    EXPECT_EQ(values[7], p.AddX());
}

TEST_F(Projection, SavedDeviceKeepsItsTransformAndItsRotation)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zarizeni.zuk"));
    auto device = makeBitmapDevice(640, 480, {-700000.5, -1100000.25}, 2500);
    device->Projection()->SetAngle(0.3);
    // Moved away from the centre point on purpose. If loading just took the centre point again,
    // the comparison below would fail.
    device->Projection()->SetRotateCenter_X(-700010);
    device->ResetID();
    {
        // The saver lives in a block of its own, so it is gone before the file is read back.
        TSaver saver(path);
        saver.SetInput(device.get());
        saver.DoIt();
    }
    std::unique_ptr<TElement> loaded(LoadModelFile(path));
    auto *back = dynamic_cast<TBitmapDevice *>(loaded.get());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetCount(), 2);
    TPageProjection *p = back->Projection();
    TPageProjection *q = device->Projection();
    // The projection must point to the page that was loaded with it, not merely to one with equal
    // values.
    EXPECT_EQ(p->Page(), back->Page());
    EXPECT_EQ(back->Page()->Block(), device->Page()->Block());
    for (auto [a, b] : {std::pair{p->AddX(), q->AddX()}, {p->AddY(), q->AddY()}, {p->MultX(), q->MultX()},
                        {p->Scale(), q->Scale()}, {p->Angle(), q->Angle()},
                        {p->RotateCenter_X(), q->RotateCenter_X()}, {p->RotateCenter_Y(), q->RotateCenter_Y()}})
        EXPECT_DOUBLE_EQ(a, b);
}

TEST_F(Projection, OlderRecordWithoutRotationStillReads)
{
    // A projection record as older files end it: block and page ID only.
    TPageProjection p;
    p.ChangeProjection({3, 4}, nullptr, 10);
    TValueWriter writer;
    writer.WriteListBegin();
    // The qualified call writes the base part alone. The projection's own Save would add the
    // rotation, which this record has to lack.
    p.TOwnerElement::Save(writer); // class name, ID and name
    const QByteArray block = p.Block();
    writer.WriteRaw(block.constData(), block.size());
    // Stands in the place of the page ID and refers to no page.
    writer.WriteInteger(-1);
    writer.WriteListEnd();
    TValueReader reader(writer.Data());
    reader.ReadListBegin();
    // The class name is read here, before Load, which goes on with what follows it.
    EXPECT_EQ(reader.ReadString(), QStringLiteral("TPageProjection"));
    TPageProjection back;
    back.Load(reader, nullptr);
    // Load must use up the whole record and stop at its end, without trying to read an angle that
    // is not there.
    EXPECT_TRUE(reader.EndOfList());
    EXPECT_EQ(back.CenterPoint(), (TDoubleCoord{3, 4}));
    EXPECT_EQ(back.Angle(), 0);
}

TEST_F(Projection, DeviceComesBackFromAModelFileOfPublishedValues)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("zarizeni.zuk"));
    auto device = makeBitmapDevice(320, 200, {-700000, -1100000}, 2000);
    device->Page()->SetClipRegion({10, 20, 300, 190});
    device->Page()->SetClipping(true);
    device->Projection()->SetAngle(-0.7);
    device->Projection()->SetVirtualScale(10000);
    SaveModelFile(device.get(), path);
    std::unique_ptr<TElement> loaded(LoadModelFile(path));
    auto *back = dynamic_cast<TBitmapDevice *>(loaded.get());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Page()->Block(), device->Page()->Block());
    TPageProjection *p = back->Projection();
    TPageProjection *q = device->Projection();
    EXPECT_EQ(p->Page(), back->Page());
    EXPECT_EQ(p->GetPagePoint(-699990, -1100010), q->GetPagePoint(-699990, -1100010));
    EXPECT_DOUBLE_EQ(p->AddY(), q->AddY());
    EXPECT_DOUBLE_EQ(p->Angle(), -0.7);
    // Never set directly: the centre of rotation was taken from the centre point when the angle
    // was set, and it has to survive the file.
    EXPECT_DOUBLE_EQ(p->RotateCenter_X(), -700000);
    EXPECT_DOUBLE_EQ(p->VirtualScale(), 10000);
}

TEST_F(Projection, AssignCopiesPagesAndTransformsButNotTheRotation)
{
    PageSetup s(200, 100, 1000, 1000, {5, 6}, 250);
    s.page.SetHandler(7);
    s.page.SetClipping(true);
    s.projection.SetVirtualScale(0);
    s.projection.SetAngle(1);
    T_Page page;
    page.Assign(&s.page);
    // The copy keeps its own handler; the 7 of the source is not taken over.
    EXPECT_EQ(page.Handler(), 0);
    EXPECT_TRUE(page.Clipping());
    EXPECT_EQ(page.Rect(), s.page.Rect());
    TPageProjection p;
    p.ChangeProjection({0, 0}, &page, 1);
    p.Assign(&s.projection);
    EXPECT_EQ(p.CenterPoint(), s.projection.CenterPoint());
    EXPECT_EQ(p.Scale(), 250);
    // The source was given a reference scale of 0, and the copy still reports the default 5000.
    EXPECT_EQ(p.VirtualScaleValue(), 5000);
    // One pixel is 250 / 1000 = 0.25 m and half the page is 100 pixels, so both shifts are 5 - 25
    // = -20.
    EXPECT_DOUBLE_EQ(p.AddX(), s.projection.AddX());
    EXPECT_EQ(p.Angle(), 0);
    page.Assign(&p); // not a page: nothing
    EXPECT_EQ(page.Rect(), s.page.Rect());
}
