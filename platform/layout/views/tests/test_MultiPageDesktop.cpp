// Map sheets and multi-page layouts: parts of a sheet found by name and
// class, the map space a layout holds, page numbers and the numbers of the
// neighbours written into each page's texts, choosing and deleting pages.

#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/testing/ObjectModelTest.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/layout/views/e_MapSheet.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace pluvo::test {
namespace {

// Test fixture giving each test a fresh, empty TMultiPageDesktop with its text names set; a test
// adds the pages it needs through addPage.
class MultiPageDesktopTest : public ObjectModelTest {
protected:
    void SetUp() override
    {
        RegisterGeometryClasses();
        RegisterLayoutSheetClasses();
        RegisterLayoutViewsClasses();
        pages.reset(new TMultiPageDesktop);
        // These five names must match the ones addPage gives its texts, because the numbers are
        // written into texts found by name.
        pages->SetNumberTextName(QStringLiteral("CISLO"));
        pages->SetLeftNumberTextName(QStringLiteral("VLEVO"));
        pages->SetRightNumberTextName(QStringLiteral("VPRAVO"));
        pages->SetTopNumberTextName(QStringLiteral("NAHORE"));
        pages->SetBottomNumberTextName(QStringLiteral("DOLE"));
        pages->SetNoNumberText(QStringLiteral("-"));
    }
    void TearDown() override
    {
        // Freed here and not left to the fixture's destructor, which runs only after the base
        // class has been torn down.
        pages.reset();
        ObjectModelTest::TearDown();
    }
    // A page of 0.2 x 0.3 at column `col` and row `row`, with its five
    // number texts.
    TDesktop *addPage(int col, int row)
    {
        auto *page = new TDesktop;
        // Neighbouring pages share an edge: column 1, row 0 spans x 0.2 to 0.4 and begins where
        // column 0 ends. Rows grow upwards, so row 1 lies on top of row 0.
        page->SetRect(new TRectangle(TDoubleRect{col * 0.2, row * 0.3, col * 0.2 + 0.2, row * 0.3 + 0.3}));
        for (const char *name : {"CISLO", "VLEVO", "VPRAVO", "NAHORE", "DOLE"}) {
            auto *text = new TText;
            text->SetName(QLatin1String(name));
            page->AddElement(text);
        }
        pages->AddElement(page);
        return page;
    }
    static QString text(TDesktop *page, const char *name)
    {
        auto *t = ElementAs<TText>(page->FindElementName(QLatin1String(name)));
        // A missing text, or an element of another class under that name, yields "?", so the
        // comparison fails with a readable value and no null pointer is followed.
        return t ? t->Text() : QStringLiteral("?");
    }
    std::unique_ptr<TMultiPageDesktop> pages;
};

TEST_F(MultiPageDesktopTest, FillNumbersNamesThePagesAndWritesTheNeighbours)
{
    TDesktop *p1 = addPage(0, 0);
    TDesktop *p2 = addPage(1, 0);
    TDesktop *p3 = addPage(2, 0);
    // Added last, so it becomes page 4 although it stands in column 1: numbers follow the order of
    // adding, not the position.
    TDesktop *above = addPage(1, 1);
    pages->SetFillNumbers(true);
    EXPECT_EQ(pages->ActualPage(), above) << "the last page stays current";
    EXPECT_EQ(p1->GetName(), QStringLiteral("Page 1"));
    EXPECT_EQ(p3->GetName(), QStringLiteral("Page 3"));
    // Neighbours come from the position. Page 2 in the middle of the row has 1 on its left, 3 on
    // its right and 4 on top; page 4 is alone in its row, so only its bottom text gets a number.
    struct Expect {
        TDesktop *page;
        const char *own, *left, *right, *top, *bottom;
    } cases[] = {{p1, "1", "-", "2", "-", "-"},
                 {p2, "2", "1", "3", "4", "-"},
                 {p3, "3", "2", "-", "-", "-"},
                 {above, "4", "-", "-", "-", "2"}};
    for (const Expect &e : cases) {
        EXPECT_EQ(text(e.page, "CISLO"), QLatin1String(e.own)) << e.own;
        EXPECT_EQ(text(e.page, "VLEVO"), QLatin1String(e.left)) << e.own;
        EXPECT_EQ(text(e.page, "VPRAVO"), QLatin1String(e.right)) << e.own;
        EXPECT_EQ(text(e.page, "NAHORE"), QLatin1String(e.top)) << e.own;
        EXPECT_EQ(text(e.page, "DOLE"), QLatin1String(e.bottom)) << e.own;
    }
}

TEST_F(MultiPageDesktopTest, ChoosingAPageClampsAndNumbersReadZeroWithoutOne)
{
    EXPECT_EQ(pages->ActualNumber(), 0);
    EXPECT_EQ(pages->ActualLeftNumber(), 0);
    // With no pages there is nothing to clamp to, and the current page stays null.
    pages->SetFIndPageNumber(1);
    EXPECT_EQ(pages->ActualPage(), nullptr);
    for (int i = 0; i < 3; ++i)
        addPage(i, 0);
    EXPECT_EQ(pages->ActualRightNumber(), 0) << "no current page";
    // Pairs of the number asked for and the number that becomes current. With three pages the
    // range is 1 to 3, so 0 and -5 end at 1 and 9 ends at 3.
    const int cases[][2] = {{0, 1}, {-5, 1}, {2, 2}, {3, 3}, {9, 3}};
    for (auto [asked, got] : cases) {
        pages->SetFIndPageNumber(asked);
        EXPECT_EQ(pages->ActualNumber(), got) << asked;
    }
    pages->SetFIndPageNumber(2);
    EXPECT_EQ(pages->ActualLeftNumber(), 1);
    EXPECT_EQ(pages->ActualRightNumber(), 3);
    // x = 0.2 is both the right edge of page 1 and the left edge of page 2.
    EXPECT_EQ(pages->GetpageNumberByXY(0.2, 0.1), 1) << "a shared border belongs to the first page";
    // GetDesktopPage counts from 0, unlike page numbers, and an index past the end gives the last
    // page.
    EXPECT_EQ(pages->GetDesktopPage(7), pages->Get(2));
}

TEST_F(MultiPageDesktopTest, DeletingPagesRenumbers)
{
    for (int i = 0; i < 3; ++i)
        addPage(i, 0);
    // The numbers just outside the valid range 1 to 3 must delete nothing.
    for (int bad : {0, 4})
        pages->SetPageNumberToDelete(bad);
    EXPECT_EQ(pages->PageCount(), 3);
    pages->SetFIndPageNumber(2);
    // Deleting the middle page doesn't move the others: they stay at x 0 to 0.2 and 0.4 to 0.6, so
    // they no longer touch and neither is the other's neighbour.
    pages->SetPageNumberToDelete(2);
    ASSERT_EQ(pages->PageCount(), 2);
    EXPECT_EQ(pages->ActualNumber(), 2) << "renumbering leaves the last page current";
    EXPECT_EQ(pages->Get(1)->GetName(), QStringLiteral("Page 2"));
    EXPECT_EQ(text(pages->GetDesktopPage(0), "VPRAVO"), QStringLiteral("-")) << "the gap has no neighbour";
    // Number 1 is deleted twice because the remaining page is renumbered to 1 after the first
    // deletion.
    pages->SetPageNumberToDelete(1);
    pages->SetPageNumberToDelete(1);
    EXPECT_EQ(pages->PageCount(), 0);
    EXPECT_EQ(pages->ActualPage(), nullptr);
}

TEST_F(MultiPageDesktopTest, MapSheetPartsByNameAndTheMapSpaceItHolds)
{
    std::unique_ptr<TmapSheet> sheet(new TmapSheet);
    auto *title = new TText;
    title->SetName(QStringLiteral("Nazev"));
    sheet->AddElement(title);
    auto *view = new TView;
    view->SetName(QStringLiteral("SMO10"));
    sheet->AddElement(view);
    // Both lookups differ from the stored name in letter case only, and must still find the
    // element.
    EXPECT_EQ(sheet->GetTextByName(QStringLiteral("NAZEV")), title);
    EXPECT_EQ(sheet->GetViewByName(QStringLiteral("smo10")), view);
    EXPECT_EQ(sheet->GetViewByName(QStringLiteral("Nazev")), nullptr) << "a text is not a view";

    auto *space = new TSMO_10;
    sheet->SetMapSpace(space);
    EXPECT_EQ(sheet->MapSpace(), space);
    EXPECT_GE(sheet->IndexOf(space), 0);
    auto *other = new TSMO_5;
    // From here on `space` points to a freed object, so the check below counts children by class
    // and doesn't use the pointer.
    sheet->SetMapSpace(other);
    EXPECT_EQ(sheet->IndexOf(other), sheet->GetCount() - 1);
    EXPECT_EQ(sheet->GetClassCount(TSMO_10::staticClass()), 0) << "the space held before is freed";

    // A model file brings the map space back once, as a child and as the
    // layout's map space.
    other->SetName(QStringLiteral("ABCD 3-5"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.zuk"));
    SaveModelFile(sheet.get(), file);
    std::unique_ptr<TElement> loaded(LoadModelFile(file));
    auto *back = ElementAs<TmapSheet>(loaded.get());
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->MapSpace(), nullptr);
    EXPECT_EQ(back->MapSpace()->GetName(), QStringLiteral("ABCD 3-5"));
    EXPECT_EQ(back->GetClassCount(TSMO_5::staticClass()), 1);
    // Equal counts show that the map space wasn't stored twice, once as a child and once as the
    // layout's own.
    EXPECT_EQ(back->GetCount(), sheet->GetCount());
}

} // namespace
} // namespace pluvo::test
