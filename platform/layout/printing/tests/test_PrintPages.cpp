// Printer sheets over a page layout: how many, in which order, where they
// lie at a print scale with an overlap (which is paper, so a sheet is one
// printed sheet at every scale), centring, multi-page mode, and what the
// setters recompute.

#include "platform/core/testing/ObjectModelTest.h"
#include "platform/display/DisplayRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/layout/printing/PrintingRegistration.h"
#include "platform/layout/printing/e_PrintPages.h"

#include <gtest/gtest.h>

#include <memory>

namespace pluvo::test {
namespace {

// Lays printer sheets over a rectangular layout and checks their number, order and positions
// against hand-worked numbers. The fixture owns a device, a desktop and the sheets element, which
// is handed plain pointers to the other two. layout() builds a new desktop each time, so a test
// has to pass it on with SetDesktop before reading counts for it. Each test starts from the same
// sheet size, changes the element through its setters and reads the result without asking for a
// recompute.
class PrintPagesTest : public ObjectModelTest {
protected:
    void SetUp() override
    {
        RegisterGeometryClasses();
        RegisterLayoutViewsClasses();
        RegisterLayoutPrintingClasses();
        // A sheet of 0.2 x 0.28 m: 2000 x 2800 pixels at 10000 per metre.
        device.reset(new TDevice);
        device->Page()->SetRect(0, 0, 2000, 2800);
        device->Page()->SetResolution(10000, 10000);
        pages.reset(new TPrintPages);
        pages->SetPrintDevice(device.get());
    }
    void TearDown() override
    {
        // The element goes first, since it was given pointers to the desktop and the device.
        pages.reset();
        desktop.reset();
        device.reset();
        ObjectModelTest::TearDown();
    }
    void layout(double minX, double minY, double width, double height)
    {
        desktop.reset(new TDesktop);
        desktop->SetRect(new TRectangle(TDoubleRect{minX, minY, minX + width, minY + height}));
    }
    TDoubleRect sheet(int i) { return pages->GetPrintPage(i)->GetRect()->DoubleRect(); }

    std::unique_ptr<TDevice> device;
    std::unique_ptr<TDesktop> desktop;
    std::unique_ptr<TPrintPages> pages;
};

TEST_F(PrintPagesTest, SheetCountsAtScaleOne)
{
    // The 2.0005 and 2.002 rows bracket the tolerance: an excess of 0.0005 of a step adds no
    // column, one of 0.002 does.
    struct Case {
        const char *what;
        double width, height;
        int cols, rows;
    } cases[] = {
        {"smaller than a sheet", 0.1, 0.1, 1, 1},
        {"exactly two steps wide", 0.4, 0.28, 2, 1},
        {"2.05 steps wide", 0.41, 0.28, 3, 1},
        {"2.0005 steps wide", 0.4001, 0.28, 2, 1},
        {"2.002 steps wide", 0.4004, 0.28, 3, 1},
        {"two by two", 0.3, 0.5, 2, 2},
    };
    for (const Case &c : cases) {
        layout(0, 0, c.width, c.height);
        pages->SetDesktop(desktop.get());
        EXPECT_EQ(pages->ColNo(), c.cols) << c.what;
        EXPECT_EQ(pages->RowNo(), c.rows) << c.what;
        EXPECT_EQ(pages->PagesCount(), c.cols * c.rows) << c.what;
    }
    layout(0, 0, 0.4, 0.28);
    pages->SetDesktop(desktop.get());
    EXPECT_EQ(sheet(0).MinX, 0) << "the first sheet is the left one";
    EXPECT_NEAR(sheet(1).MinX, 0.2, 1e-12);
}

TEST_F(PrintPagesTest, OverlapIsPaperSoEverySheetIsOnePrintedSheetAtAnyScale)
{
    // At scale 25 a sheet covers 5 x 7, so 9 / 4.75 needs two columns and 5 / 6.75 one row.
    layout(1, 2, 9, 5);
    pages->SetDesktop(desktop.get());
    pages->SetScale(25);
    pages->SetOverlap(0.01);
    // Steps of (0.2 - 0.01) x 25 = 4.75 and (0.28 - 0.01) x 25 = 6.75.
    ASSERT_EQ(pages->ColNo(), 2);
    ASSERT_EQ(pages->RowNo(), 1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(sheet(i).MaxX - sheet(i).MinX, 0.2 * 25, 1e-9) << i;
        EXPECT_NEAR(sheet(i).MaxY - sheet(i).MinY, 0.28 * 25, 1e-9) << i;
    }
    // The first sheet starts one whole overlap, 0.25, left of the layout's edge at 1. The second
    // starts at 0.75 + 4.75 = 5.5 and the first ends at 5.75.
    EXPECT_NEAR(sheet(0).MinX, 1 - 0.25, 1e-9);
    EXPECT_NEAR(sheet(0).MaxX - sheet(1).MinX, 0.01 * 25, 1e-9) << "neighbours share the overlap";
    EXPECT_NEAR(pages->MinX(), sheet(0).MinX, 1e-12) << "the element's box is the union of the sheets";
    EXPECT_NEAR(pages->MaxX(), sheet(1).MaxX, 1e-12);
}

TEST_F(PrintPagesTest, RowsGoUpFromTheLowerLeftSheet)
{
    layout(0, 0, 0.3, 0.5);
    pages->SetDesktop(desktop.get());
    ASSERT_EQ(pages->PagesCount(), 4);
    // The index runs along a row first: 0 and 1 are the lower row, 2 starts the upper one.
    EXPECT_EQ(sheet(0).MinY, 0);
    EXPECT_EQ(sheet(1).MinY, 0);
    EXPECT_NEAR(sheet(2).MinY, 0.28, 1e-12);
    EXPECT_NEAR(sheet(1).MinX, 0.2, 1e-12);
    EXPECT_EQ(sheet(2).MinX, 0);
}

TEST_F(PrintPagesTest, CentringMultiPageAndTheScaleFloor)
{
    layout(0, 0, 0.1, 0.1);
    pages->SetDesktop(desktop.get());
    pages->SetCentering(true);
    EXPECT_NEAR(pages->CenterX(), 0.05, 1e-12);
    // Half of the 0.2 wide sheet lies left of the centre, so its edge is at -0.05.
    EXPECT_NEAR(sheet(0).MinX, 0.05 - 0.1, 1e-12);
    EXPECT_NEAR(pages->Pages()->CenterY(), 0.05, 1e-12);

    // Setting the same value again does not recompute: a sheet moved by
    // hand stays where it was put.
    pages->GetPrintPage(0)->Move(1, 0);
    pages->SetCentering(true);
    EXPECT_NEAR(sheet(0).MinX, 0.95, 1e-12);

    layout(0, 0, 2, 2);
    pages->SetMultiPage(true);
    pages->SetDesktop(desktop.get());
    // Without multi-page mode this layout takes 10 columns and, as 2 / 0.28 = 7.14, 8 rows.
    EXPECT_EQ(pages->PagesCount(), 1);

    pages->SetMultiPage(false);
    pages->SetScale(0);
    EXPECT_EQ(pages->Scale(), 1);
    pages->SetScale(-3);
    EXPECT_EQ(pages->PagesCount(), 10 * 8) << "a scale not above 0 is used as 1";
}

TEST_F(PrintPagesTest, NothingWithoutLayoutDeviceOrAStepToLayBy)
{
    layout(0, 0, 1, 1);
    pages->SetDesktop(nullptr);
    EXPECT_EQ(pages->PagesCount(), 0);
    EXPECT_FALSE(pages->IsValid());
    pages->SetPrintDevice(nullptr);
    pages->SetDesktop(desktop.get());
    EXPECT_EQ(pages->PagesCount(), 0);
    pages->SetPrintDevice(device.get());
    // The step across becomes 0 while the one upwards is still 0.08, so a single zero step is
    // enough to leave no sheets.
    pages->SetOverlap(0.2);
    EXPECT_EQ(pages->PagesCount(), 0) << "an overlap as wide as the sheet";
    // The sheets return without setting the layout or device again: 1 / 0.2 = 5 columns and 1 /
    // 0.28 = 3.57, so 4 rows.
    pages->SetOverlap(0);
    EXPECT_EQ(pages->PagesCount(), 5 * 4);
}

} // namespace
} // namespace pluvo::test
