// What we write, read back by openpyxl (an independent reader), and a
// workbook re-saved by LibreOffice read and saved by us without loss.

#include "ExcelTestSupport.h"

#include "platform/port/excel/ExcelError.h"
#include "platform/port/excel/Workbook.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

using namespace excel;
using excel::test::WorkbookTest;

// A missing key yields an empty object at each step of the chain, so a wrong sheet name makes the
// later comparisons fail instead of crashing the test.
QJsonObject SheetOf(const QJsonObject &json, const QString &name)
{
    return json.value(QStringLiteral("sheets")).toObject().value(name).toObject();
}

QJsonObject CellsOf(const QJsonObject &json, const QString &name)
{
    return SheetOf(json, name).value(QStringLiteral("cells")).toObject();
}

// Fills a report the way a template is used: a row is inserted before the name konec for each
// record, and formulas, names, merges and breaks must follow. Rows and columns count from 1, and
// ranges are given as first row, first column, last row, last column, so {3, 3, 3, 4} is C3:D3.
TEST_F(WorkbookTest, OpenpyxlSeesRowsInsertedBeforeKonec)
{
    auto wb = Workbook::create();
    Sheet *s = wb->sheetAt(0);
    s->setString(1, 1, QStringLiteral("Plochy věkových tříd"));
    s->merge({1, 1, 1, 3});
    s->setString(2, 1, QStringLiteral("Dřevina"));
    s->setString(3, 1, QStringLiteral("---"));
    s->setString(4, 1, QStringLiteral("CELKEM"));
    // The sum takes in the konec row itself, so rows inserted before that row fall inside the
    // range and widen it.
    s->setFormula(4, 2, QStringLiteral("SUM(B2:B3)"));
    s->merge({3, 3, 3, 4});
    s->addPageBreakBefore(4);
    s->setFormula(5, 1, QStringLiteral("B3/2"));
    wb->defineName(QStringLiteral("Zacatek"), s, {2, 1, 2, 1});
    wb->defineName(QStringLiteral("konec"), s, {3, 1, 3, 1});
    const QString templatePath = path(QStringLiteral("plVek.xltx"));
    wb->saveAs(templatePath);

    auto report = Workbook::open(templatePath);
    EXPECT_TRUE(report->isTemplate());
    const QStringList species{QStringLiteral("SM"), QStringLiteral("BO"), QStringLiteral("BK")};
    for (int i = 0; i < species.size(); ++i) {
        Sheet *at = nullptr;
        int row = 0, column = 0;
        // Looked up anew on each pass, because every insertion pushes konec one row down: it is
        // found at 3, 4 and 5 and ends at 6.
        ASSERT_TRUE(report->findName(QStringLiteral("konec"), &at, &row, &column));
        at->insertRows(row);
        // Zacatek lies above the insertion point and stays at row 2, so the records land in rows
        // 3, 4 and 5.
        ASSERT_TRUE(report->findName(QStringLiteral("Zacatek"), &at, &row, &column));
        at->setValue(row + i + 1, column, species[i]);
        at->setValue(row + i + 1, column + 1, QString::number(10 * (i + 1)) + QStringLiteral(",5"));
    }
    const QString out = path(QStringLiteral("plVek.xlsx"));
    report->saveAs(out);

    VOREM_READ_BACK(json, out);
    const QJsonObject cells = CellsOf(json, QStringLiteral("List1"));
    EXPECT_EQ(cells.value(QStringLiteral("A3")).toString(), QStringLiteral("SM"));
    EXPECT_DOUBLE_EQ(cells.value(QStringLiteral("B5")).toDouble(), 30.5);
    EXPECT_EQ(cells.value(QStringLiteral("A7")).toString(), QStringLiteral("CELKEM"));
    // Three insertions at row 3 or below stretch B2:B3 to B2:B6, and the total itself moves from
    // row 4 to row 7.
    EXPECT_EQ(cells.value(QStringLiteral("B7")).toString(), QStringLiteral("=SUM(B2:B6)"));
    EXPECT_EQ(cells.value(QStringLiteral("A8")).toString(), QStringLiteral("=B6/2"));
    const QJsonObject names = json.value(QStringLiteral("names")).toObject();
    EXPECT_EQ(names.value(QStringLiteral("konec")).toString(), QStringLiteral("List1!$A$6"));
    EXPECT_EQ(names.value(QStringLiteral("Zacatek")).toString(), QStringLiteral("List1!$A$2"));
    const QJsonObject sheet = SheetOf(json, QStringLiteral("List1"));
    EXPECT_EQ(sheet.value(QStringLiteral("merges")).toArray(),
              QJsonArray({QStringLiteral("A1:C1"), QStringLiteral("C6:D6")}));
    // A break is listed by the row above it: set before row 4, it now stands before row 7 and
    // reads as 6.
    EXPECT_EQ(sheet.value(QStringLiteral("breaks")).toArray(), QJsonArray({6}));
}

TEST_F(WorkbookTest, OpenpyxlSeesCopiedRowsWithMovedFormulasAndFormats)
{
    auto wb = Workbook::create();
    Sheet *s = wb->sheetAt(0);
    s->setString(2, 1, QStringLiteral("vzor"));
    s->setFormula(2, 3, QStringLiteral("A2*B2+$B$1"));
    s->setFormulaR1C1(2, 4, QStringLiteral("=RC[-1]/R1C2"));
    s->setBottomBorder(2, 1, BorderWeight::Medium);
    // The 200 reaches far past the four letters of the text, so the font covers the whole cell and
    // is expected back as the font of the cell.
    s->setCharactersFont(2, 1, 1, 200, QStringLiteral("Arial"), 10, QStringLiteral("Tučné"));
    s->setRowHeight(2, 25.5);
    for (int r = 5; r <= 7; ++r)
        s->copyRange({2, 1, 2, 40}, r, 1);
    // Copying whole rows takes the row height along, which row 9 shows below.
    s->copyRows(2, 2, 9);
    const QString out = path(QStringLiteral("kopie.xlsx"));
    wb->saveAs(out);

    VOREM_READ_BACK(json, out);
    const QJsonObject cells = CellsOf(json, QStringLiteral("List1"));
    // Five rows down, the relative A2 and B2 become A7 and B7, while the absolute $B$1 stays.
    EXPECT_EQ(cells.value(QStringLiteral("C7")).toString(), QStringLiteral("=A7*B7+$B$1"));
    // RC[-1] is the cell to the left in the same row and R1C2 is the fixed B1, so the copy in row
    // 6 reads C6/$B$1.
    EXPECT_EQ(cells.value(QStringLiteral("D6")).toString(), QStringLiteral("=C6/$B$1"));
    EXPECT_EQ(cells.value(QStringLiteral("A5")).toString(), QStringLiteral("vzor"));
    const QJsonObject sheet = SheetOf(json, QStringLiteral("List1"));
    EXPECT_EQ(sheet.value(QStringLiteral("borders")).toObject().value(QStringLiteral("A6")).toString(),
              QStringLiteral("medium"));
    const QJsonArray font = sheet.value(QStringLiteral("fonts")).toObject().value(QStringLiteral("A7")).toArray();
    EXPECT_EQ(font, QJsonArray({QStringLiteral("Arial"), 10.0, true}));
    const QJsonObject heights = sheet.value(QStringLiteral("heights")).toObject();
    EXPECT_DOUBLE_EQ(heights.value(QStringLiteral("9")).toDouble(), 25.5);
    EXPECT_FALSE(heights.contains(QStringLiteral("5"))); // a cell copy leaves the row height
}

TEST_F(WorkbookTest, TemplateResavedByLibreOfficeLosesNothing)
{
    auto wb = Workbook::create();
    Sheet *s = wb->sheetAt(0);
    s->setString(1, 1, QStringLiteral("Lesní celek"));
    s->merge({1, 1, 1, 5});
    s->setString(3, 1, QStringLiteral("Zač"));
    s->setNumber(3, 2, 12.25);
    s->setFormula(4, 2, QStringLiteral("B3*4"));
    s->setBottomBorder(3, 2, BorderWeight::Thin);
    s->setRowHeight(3, 18);
    // The break lies below the last filled row, so it must survive without any cells near it.
    s->addPageBreakBefore(10);
    wb->defineName(QStringLiteral("Zacatek"), s, {3, 1, 3, 1});
    wb->defineName(QStringLiteral("konec"), s, {5, 1, 5, 1});
    // F1 is empty and just outside the merged A1:E1, so this name points to a cell without
    // content.
    wb->defineName(QStringLiteral("LHC_NAZ"), s, {1, 6, 1, 6});
    wb->saveAs(path(QStringLiteral("sablona.xlsx")));

    QString why;
    const QString resaved = excel::test::ConvertWithLibreOffice(path(QStringLiteral("sablona.xlsx")), QStringLiteral("xlsx"),
                                                                 path(QStringLiteral("lo")), &why);
    // Without a converted file there is nothing to compare, so the test is skipped with the reason
    // and does not fail.
    if (resaved.isEmpty())
        GTEST_SKIP() << "LibreOffice could not convert: " << why.toStdString();
    // The baseline is the file as LibreOffice saved it, so its own changes to the workbook do not
    // count as our losses.
    VOREM_READ_BACK(before, resaved);

    auto again = Workbook::open(resaved);
    Sheet *found = nullptr;
    int row = 0, column = 0;
    ASSERT_TRUE(again->findName(QStringLiteral("konec"), &found, &row, &column));
    EXPECT_EQ(row, 5);
    // formula() gives the text without the leading equals sign that openpyxl shows.
    EXPECT_EQ(found->formula(4, 2), QStringLiteral("B3*4"));
    EXPECT_EQ(found->bottomBorderStyle(3, 2), QStringLiteral("thin"));
    const QString ours = path(QStringLiteral("znovu.xlsx"));
    again->saveAs(ours);
    VOREM_READ_BACK(after, ours);
    EXPECT_EQ(after, before) << QJsonDocument(after).toJson().toStdString() << "\n---\n"
                             << QJsonDocument(before).toJson().toStdString();
    // Two equally empty results would also compare equal, so one known value proves that cells
    // were really read.
    EXPECT_EQ(CellsOf(after, QStringLiteral("List1")).value(QStringLiteral("B3")).toDouble(), 12.25);
}

} // namespace
