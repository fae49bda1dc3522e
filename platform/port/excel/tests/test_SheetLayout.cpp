// Number formats, alignment, text orientation, fonts of ranges, column
// widths and their estimate, the page's orientation, and the references
// of conditional formats and validations under inserted and deleted rows:
// read again by us and by openpyxl, one sheet rendered by LibreOffice.

#include "ExcelTestSupport.h"

#include "platform/port/excel/ExcelError.h"
#include "platform/port/excel/Workbook.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>

namespace {

using namespace excel;
using excel::test::WorkbookTest;

// Steps down from the read-back JSON to the object of one sheet, found by its name. Qt gives an
// empty object for a missing key, so a wrong name shows up in the checks as empty strings, zeros
// and false values, not as a crash.
QJsonObject LayoutSheetOf(const QJsonObject &json, const QString &name)
{
    return json.value(QStringLiteral("sheets")).toObject().value(name).toObject();
}

// Takes the object LayoutSheetOf returns and finds one cell's format by its address, such as "B5".
// A cell without an entry gives an empty object: its rotation then reads as 0 and its bold as
// false.
QJsonObject LayoutFormatOf(const QJsonObject &sheet, const QString &cell)
{
    return sheet.value(QStringLiteral("formats")).toObject().value(cell).toObject();
}

// The same saved file is read twice, by Workbook::open and as JSON. Our reader alone would not
// notice a mistake made the same way in writing and in reading.
TEST_F(WorkbookTest, FormatsOfRangesSurviveSavingAndReachOpenpyxl)
{
    auto wb = Workbook::create(QStringLiteral("Typologie"));
    Sheet *s = wb->sheetAt(0);
    s->setNumber(1, 1, 1.23456);
    // The four numbers of a range are top, left, bottom and right, counted from 1: {1, 1, 1, 1} is
    // A1 and {7, 1, 7, 3} is A7:C7.
    s->setNumberFormat({1, 1, 1, 1}, QStringLiteral("0.0000"));
    s->setNumber(2, 1, 0.256);
    s->setNumberFormat({2, 1, 2, 1}, QStringLiteral("0.0%"));
    s->setNumber(3, 1, 2.5);
    s->setNumberFormat({3, 1, 3, 1}, QStringLiteral("0.00")); // built in
    // Written as a text, so the leading zeros must still be there when the file is read back at
    // the end of the test.
    s->setString(4, 1, QStringLiteral("0012"));
    s->setNumberFormat({4, 1, 4, 1}, QStringLiteral("@"));
    s->setString(5, 1, QStringLiteral("SLT"));
    s->setString(5, 2, QStringLiteral("CHS"));
    s->setHorizontalAlignment({5, 1, 5, 2}, QStringLiteral("center"));
    s->setTextOrientation({5, 2, 5, 2}, 90);
    s->setString(6, 1, QStringLiteral("dolů"));
    s->setTextOrientation({6, 1, 6, 1}, -45);
    s->setString(6, 2, QStringLiteral("svisle"));
    s->setTextOrientation({6, 2, 6, 2}, kVerticalText);
    s->setString(7, 1, QStringLiteral("SUMA"));
    s->setFontBold({7, 1, 7, 3}, true); // B7 and C7 are empty cells with a format
    s->setFontSize({7, 1, 7, 1}, 12);
    s->setFontUnderline({7, 2, 7, 2}, true);
    // Two changes of one cell keep each other.
    s->setNumberFormat({7, 2, 7, 2}, QStringLiteral("0.00"));
    s->setHorizontalAlignment({7, 2, 7, 2}, QStringLiteral("center"));
    const QString out = path(QStringLiteral("formaty.xlsx"));
    wb->saveAs(out);

    auto again = Workbook::open(out);
    Sheet *r = again->sheetAt(0);
    EXPECT_EQ(r->numberFormat(1, 1), QStringLiteral("0.0000"));
    EXPECT_EQ(r->numberFormat(2, 1), QStringLiteral("0.0%"));
    EXPECT_EQ(r->numberFormat(3, 1), QStringLiteral("0.00"));
    // A5 was given an alignment but no number format, so it answers with the default name and not
    // with an empty text.
    EXPECT_EQ(r->numberFormat(5, 1), QStringLiteral("General"));
    EXPECT_EQ(r->horizontalAlignment(5, 2), QStringLiteral("center"));
    // An alignment never set reads as an empty text. Qt compares a null and an empty QString as
    // equal, so either answer passes.
    EXPECT_EQ(r->horizontalAlignment(1, 1), QString());
    EXPECT_EQ(r->textOrientation(5, 2), 90);
    EXPECT_EQ(r->textOrientation(6, 1), -45);
    EXPECT_EQ(r->textOrientation(6, 2), kVerticalText);
    EXPECT_TRUE(r->fontBold(7, 3));
    EXPECT_FALSE(r->fontBold(6, 1));
    EXPECT_DOUBLE_EQ(r->fontSize(7, 1), 12);
    // B7 was changed four times: bold through the range A7:C7, then underline, number format and
    // centring. All four must be there, so each setter has to build on the style the cell already
    // has.
    EXPECT_TRUE(r->fontUnderline(7, 2));
    EXPECT_EQ(r->numberFormat(7, 2), QStringLiteral("0.00"));
    EXPECT_EQ(r->horizontalAlignment(7, 2), QStringLiteral("center"));
    EXPECT_TRUE(r->fontBold(7, 2));

    VOREM_READ_BACK(json, out);
    const QJsonObject sheet = LayoutSheetOf(json, QStringLiteral("Typologie"));
    EXPECT_EQ(LayoutFormatOf(sheet, QStringLiteral("A1")).value(QStringLiteral("numFmt")).toString(), QStringLiteral("0.0000"));
    EXPECT_EQ(LayoutFormatOf(sheet, QStringLiteral("A2")).value(QStringLiteral("numFmt")).toString(), QStringLiteral("0.0%"));
    EXPECT_EQ(LayoutFormatOf(sheet, QStringLiteral("A4")).value(QStringLiteral("numFmt")).toString(), QStringLiteral("@"));
    EXPECT_EQ(LayoutFormatOf(sheet, QStringLiteral("B5")).value(QStringLiteral("horizontal")).toString(), QStringLiteral("center"));
    EXPECT_EQ(LayoutFormatOf(sheet, QStringLiteral("B5")).value(QStringLiteral("rotation")).toInt(), 90);
    // The file has no negative angles: a text turned downwards is stored as 90 plus the angle, so
    // -45 becomes 90 + 45 = 135.
    EXPECT_EQ(LayoutFormatOf(sheet, QStringLiteral("A6")).value(QStringLiteral("rotation")).toInt(), 135);
    // 255 is not an angle but the file format's mark for letters stacked upright, which
    // kVerticalText stands for on our side.
    EXPECT_EQ(LayoutFormatOf(sheet, QStringLiteral("B6")).value(QStringLiteral("rotation")).toInt(), 255);
    EXPECT_TRUE(LayoutFormatOf(sheet, QStringLiteral("C7")).value(QStringLiteral("bold")).toBool());
    EXPECT_DOUBLE_EQ(LayoutFormatOf(sheet, QStringLiteral("A7")).value(QStringLiteral("size")).toDouble(), 12);
    EXPECT_TRUE(LayoutFormatOf(sheet, QStringLiteral("B7")).value(QStringLiteral("underline")).toBool());
    EXPECT_EQ(LayoutFormatOf(sheet, QStringLiteral("B7")).value(QStringLiteral("numFmt")).toString(), QStringLiteral("0.00"));
    EXPECT_EQ(sheet.value(QStringLiteral("cells")).toObject().value(QStringLiteral("A4")).toString(), QStringLiteral("0012"));
}

// Row heights are estimates, so they are checked within bounds. What must be exact is that the
// saved file, our reader and the JSON all give the same number as the sheet in memory.
TEST_F(WorkbookTest, TurnedTextsMakeTheirRowTallerAndFontsTakeAColour)
{
    auto wb = Workbook::create(QStringLiteral("Kultury"));
    Sheet *s = wb->sheetAt(0);
    // Row 2: turned before and after the text is written; the longest wins.
    s->setString(2, 1, QStringLiteral("KÓD KATASTRU"));
    s->setString(2, 2, QStringLiteral("JED.ROZ.LESA"));
    // C2 is still empty when the range is turned and gets the longest text only on the next line.
    // The height must therefore follow a text written into a turned cell, not just the turning
    // itself.
    s->setTextOrientation({2, 1, 2, 3}, 90);
    s->setString(2, 3, QStringLiteral("KULTURA DLE KATASTRU NEMOVITOSTÍ"));
    // Row 3: half turned; row 4: letters stacked; row 5: a height of its own
    // stays; row 6: level text keeps the default height.
    s->setString(3, 1, QStringLiteral("KULTURA DLE KATASTRU NEMOVITOSTÍ"));
    s->setTextOrientation({3, 1, 3, 1}, -45);
    s->setString(4, 1, QStringLiteral("ČÁST"));
    s->setTextOrientation({4, 1, 4, 1}, kVerticalText);
    s->setString(5, 1, QStringLiteral("KULTURA DLE KATASTRU NEMOVITOSTÍ"));
    // The height is set before the text is turned. The turning that follows must not replace it,
    // although the same text makes row 2 far taller than 20.
    s->setRowHeight(5, 20);
    s->setTextOrientation({5, 1, 5, 1}, 90);
    s->setString(6, 1, QStringLiteral("KULTURA DLE KATASTRU NEMOVITOSTÍ"));
    s->setFontBold({6, 1, 6, 1}, true);
    s->setFontColor({6, 1, 6, 1}, 0xFF0000);
    s->setString(7, 1, QStringLiteral("modrá"));
    s->setFontColor({7, 1, 7, 1}, 0x0000FF);
    s->setFontColor({7, 1, 7, 1}, 0x00FF00); // a second colour replaces the first

    // For 32 letters the bounds 150 and 260 allow about 4.7 to 8.1 points a letter, so a changed
    // estimate of the letter widths may still pass.
    const double full = s->rowHeight(2);
    EXPECT_GT(full, 150); // 32 letters standing
    EXPECT_LT(full, 260);
    // A text at 45 degrees needs about 0.71 of its length in height (the sine of 45 degrees) and a
    // little more for the height of its letters, hence the bounds 0.6 and 0.85.
    EXPECT_GT(s->rowHeight(3), 0.6 * full);
    EXPECT_LT(s->rowHeight(3), 0.85 * full);
    // ČÁST has four letters, each taking one default row height when stacked, and 4 is added for
    // the whole text. The last argument lets the result differ by 1.
    EXPECT_NEAR(s->rowHeight(4), 4 * s->defaultRowHeight() + 4, 1);
    EXPECT_DOUBLE_EQ(s->rowHeight(5), 20);
    EXPECT_DOUBLE_EQ(s->rowHeight(6), s->defaultRowHeight());
    EXPECT_EQ(s->fontColor(6, 1), 0xFF0000);
    EXPECT_TRUE(s->fontBold(6, 1)); // the colour keeps the rest of the font
    EXPECT_EQ(s->fontColor(7, 1), 0x00FF00);
    // A1 was never written. -1 means no colour of its own and cannot be mistaken for black, which
    // is 0.
    EXPECT_EQ(s->fontColor(1, 1), -1);

    const QString out = path(QStringLiteral("otocene.xlsx"));
    wb->saveAs(out);
    auto again = Workbook::open(out);
    EXPECT_DOUBLE_EQ(again->sheetAt(0)->rowHeight(2), full);
    EXPECT_EQ(again->sheetAt(0)->fontColor(6, 1), 0xFF0000);

    VOREM_READ_BACK(json, out);
    const QJsonObject sheet = LayoutSheetOf(json, QStringLiteral("Kultury"));
    const QJsonObject heights = sheet.value(QStringLiteral("heights")).toObject();
    EXPECT_DOUBLE_EQ(heights.value(QStringLiteral("2")).toDouble(), full);
    EXPECT_DOUBLE_EQ(heights.value(QStringLiteral("5")).toDouble(), 20);
    // Row 6 is level and was never given a height, so the file must not state one for it, even
    // though its text is as long as the one in row 2.
    EXPECT_FALSE(heights.contains(QStringLiteral("6")));
    // The file stores the colour with its opacity in front, so 0xFF0000 is written as FF (opaque)
    // followed by FF0000.
    EXPECT_EQ(LayoutFormatOf(sheet, QStringLiteral("A6")).value(QStringLiteral("color")).toString(),
              QStringLiteral("FFFF0000"));
    EXPECT_EQ(LayoutFormatOf(sheet, QStringLiteral("A7")).value(QStringLiteral("color")).toString(),
              QStringLiteral("FF00FF00"));

    // Rendered, the turned headings stand whole in their row.
    QString why;
    // An empty path means that the conversion failed, and why then holds the reason. The test is
    // skipped and not failed, because it depends on a program outside the build; the checks above
    // have run by then.
    const QString pdf = excel::test::ConvertWithLibreOffice(out, QStringLiteral("pdf"), path(QStringLiteral("pdf")), &why);
    if (pdf.isEmpty())
        GTEST_SKIP() << "LibreOffice could not convert: " << why.toStdString();
    QProcess text;
    // The "-" makes pdftotext write to its standard output, which is read below. A program that
    // cannot be started also ends in waitForFinished returning false.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (!text.waitForFinished(60000) || text.exitCode() != 0)
        GTEST_SKIP() << "pdftotext did not run";
    const QString shown = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(shown.contains(QStringLiteral("JED.ROZ.LESA"))) << shown.toStdString();
    // The variable names the file to copy the PDF to, for looking at it by eye. QFile::copy does
    // not overwrite, so a file already there stays as it was.
    if (const QByteArray keep = qgetenv("VOREM_KEEP_PDF"); !keep.isEmpty())
        QFile::copy(pdf, QString::fromLocal8Bit(keep));
}

TEST_F(WorkbookTest, ColumnWidthsSplitAndJoinSpansAndFitTheValues)
{
    auto wb = Workbook::create();
    Sheet *s = wb->sheetAt(0);
    // After the three calls columns 2 and 3 have 10, column 4 has 16, column 5 has 10 again and
    // columns 6 to 8 have 15. A later width wins wherever spans overlap, and the rest of the cut
    // span keeps its own.
    s->setColumnWidth(2, 6, 10);
    s->setColumnWidth(4, 4, 16); // cuts the span 2..6 in three
    s->setColumnWidth(6, 8, 15); // overlaps its end and runs past it
    // Column 1 has no width set and answers with the default 8.43. Use hasColumnWidth to tell such
    // a column from one really set to that number.
    EXPECT_DOUBLE_EQ(s->columnWidth(1), 8.43);
    EXPECT_DOUBLE_EQ(s->columnWidth(3), 10);
    EXPECT_DOUBLE_EQ(s->columnWidth(4), 16);
    EXPECT_DOUBLE_EQ(s->columnWidth(5), 10);
    EXPECT_DOUBLE_EQ(s->columnWidth(8), 15);
    EXPECT_FALSE(s->hasColumnWidth(9));

    // Fitted widths follow the longest shown value of each column.
    s->setString(1, 10, QStringLiteral("Soupis typologie lesního celku Vzor"));
    s->merge({1, 10, 1, 12}); // a merged title does not widen its first column
    s->setString(2, 10, QStringLiteral("SLT"));
    s->setString(2, 11, QStringLiteral("Převod z kultury 10"));
    // The width must follow the shown text: with the format 0.0000 this is "1.2346", six
    // characters. The number beside it in column 13 shows more digits, so that column must come
    // out wider.
    s->setNumber(3, 12, 1.2346);
    s->setNumberFormat({3, 12, 3, 12}, QStringLiteral("0.0000"));
    s->setNumber(3, 13, 12345678.5);
    // The formula's own text is six characters with its quotes and its result only four. The bound
    // of 6 below asks for a narrow column.
    s->setFormula(3, 14, QStringLiteral("\"0012\""));
    s->setString(2, 15, QStringLiteral("PCHS"));
    s->setTextOrientation({2, 15, 2, 15}, 90);
    s->setString(2, 16, QStringLiteral("SUMA"));
    s->setFontBold({2, 16, 2, 16}, true);
    s->setFontSize({2, 16, 2, 16}, 22);
    // Fitting works on what the cells hold now, so it has to come after the values, formats, fonts
    // and orientations. A text written later is not covered by these checks.
    s->autoFitColumns(10, 17);
    EXPECT_LT(s->columnWidth(10), 6); // "SLT" only
    EXPECT_GT(s->columnWidth(11), 17);
    EXPECT_GT(s->columnWidth(12), 6); // "1.2346"
    EXPECT_LT(s->columnWidth(12), s->columnWidth(13));
    EXPECT_LT(s->columnWidth(14), 6);
    EXPECT_LT(s->columnWidth(15), 3); // standing text takes a line's width
    // "SUMA" is only a third longer than "SLT" by its count of letters, so more than twice the
    // width can come only from the bold type and the size 22.
    EXPECT_GT(s->columnWidth(16), 2 * s->columnWidth(10)); // large bold type
    EXPECT_FALSE(s->hasColumnWidth(17)); // nothing in it: left alone
    // Kept so that the number read back can be compared with it exactly: a fitted width must not
    // be rounded by saving.
    const double fitted = s->columnWidth(11);

    const QString out = path(QStringLiteral("sirky.xlsx"));
    wb->saveAs(out);
    auto again = Workbook::open(out);
    EXPECT_DOUBLE_EQ(again->sheetAt(0)->columnWidth(4), 16);
    EXPECT_DOUBLE_EQ(again->sheetAt(0)->columnWidth(11), fitted);

    VOREM_READ_BACK(json, out);
    const QJsonObject widths = LayoutSheetOf(json, QStringLiteral("List1")).value(QStringLiteral("widths")).toObject();
    EXPECT_DOUBLE_EQ(widths.value(QStringLiteral("B")).toDouble(), 10);
    EXPECT_DOUBLE_EQ(widths.value(QStringLiteral("D")).toDouble(), 16);
    EXPECT_DOUBLE_EQ(widths.value(QStringLiteral("E")).toDouble(), 10);
    // Column G lies in the middle of the span F:H, so the JSON must also answer for columns that
    // are not the first of their span.
    EXPECT_DOUBLE_EQ(widths.value(QStringLiteral("G")).toDouble(), 15);
    EXPECT_DOUBLE_EQ(widths.value(QStringLiteral("K")).toDouble(), fitted);
    EXPECT_FALSE(widths.contains(QStringLiteral("A")));
}

// The first save writes the orientation on a sheet just created, the second changes settings that
// came from a file. The sheet left alone shows that the setting belongs to one sheet and not to
// the workbook.
TEST_F(WorkbookTest, LandscapeIsSetOnNewAndOnReadPageSettings)
{
    auto wb = Workbook::create(QStringLiteral("Široký"));
    wb->sheetAt(0)->setString(1, 1, QStringLiteral("x"));
    Sheet *second = wb->addSheet(QStringLiteral("Úzký"));
    second->setString(1, 1, QStringLiteral("y"));
    EXPECT_FALSE(wb->sheetAt(0)->isLandscape());
    wb->sheetAt(0)->setLandscape(true);
    const QString out = path(QStringLiteral("na_sirku.xlsx"));
    wb->saveAs(out);

    // Settings read from a file keep their other attributes.
    auto again = Workbook::open(out);
    EXPECT_TRUE(again->sheetAt(0)->isLandscape());
    EXPECT_FALSE(again->sheetAt(1)->isLandscape());
    // Turned off and on again, so that the orientation read from the file is really rewritten both
    // ways before the second save.
    again->sheetAt(0)->setLandscape(false);
    again->sheetAt(0)->setLandscape(true);
    const QString twice = path(QStringLiteral("znovu.xlsx"));
    again->saveAs(twice);

    VOREM_READ_BACK(json, twice);
    EXPECT_EQ(LayoutSheetOf(json, QStringLiteral("Široký")).value(QStringLiteral("orientation")).toString(),
              QStringLiteral("landscape"));
    // Asks only that it is not landscape, because a sheet whose orientation was never set may have
    // none stated in its file.
    EXPECT_NE(LayoutSheetOf(json, QStringLiteral("Úzký")).value(QStringLiteral("orientation")).toString(),
              QStringLiteral("landscape"));
}

// Wrapped texts in a column 15 wide: a row grows by the lines its text
// takes (its line feeds, its words filling each line, a word wider than
// the column taking the lines its width takes) unless the text is not
// wrapped, lies in a merged area or the row has a height of its own.
TEST_F(WorkbookTest, WrappedTextsMakeTheirRowTallerByTheirLines)
{
    // The cases take rows 2 to 9, one each, and are checked in memory, after opening the file
    // again and in the JSON. Both loops count rows the same way, so a new case needs no other
    // change.
    auto wb = Workbook::create(QStringLiteral("Soupis"));
    Sheet *s = wb->sheetAt(0);
    // Column C gets the width too, since one case merges B with C.
    s->setColumnWidth(2, 3, 15);
    // An ownHeight of -1 means that none is set. The lines follow from the width of 15: 40
    // characters without a space need three lines (40 / 15 = 2.7), and 29 characters broken at
    // their spaces need two.
    const struct {
        const char *text;
        bool wrap;
        bool merged;
        double ownHeight;
        int lines; // 0: the row keeps the default height, written without one
    } cases[] = {
        {"1 A,1 B,1 C", true, false, -1, 0},               // one line
        {"1 A,1 B,1 C,\n2 A,2 B", true, false, -1, 2},     // a line feed
        {"1 A,1 B,\n\n2 A", true, false, -1, 3},           // an empty line between
        {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", true, false, -1, 3}, // 40 characters
        {"1 A 1,1 B 1,1 C 1,2 A 1,2 B 1", true, false, -1, 2}, // words filling lines
        {"1 A,1 B,1 C,\n2 A,2 B", false, false, -1, 0},    // not wrapped
        {"1 A,1 B,1 C,\n2 A,2 B", true, true, -1, 0},      // merged B:C
        {"1 A,1 B,1 C,\n2 A,2 B", true, false, 20, 0},     // its own height
    };
    int r = 1;
    for (const auto &c : cases) {
        ++r;
        s->setString(r, 2, QString::fromUtf8(c.text));
        // Merging and the row's own height come after the wrapping, so they must win over the
        // height the wrapped text alone would give its row.
        s->setWrapText({r, 2, r, 2}, c.wrap);
        if (c.merged)
            s->merge({r, 2, r, 3});
        if (c.ownHeight > 0)
            s->setRowHeight(r, c.ownHeight);
        EXPECT_EQ(s->wrapText(r, 2), c.wrap) << c.text;
    }
    // A2 is an empty cell. It is in the range so that the last check can show that a format
    // reaches the file without a value.
    s->setVerticalAlignment({2, 1, 2, 2}, QStringLiteral("top"));
    EXPECT_EQ(s->verticalAlignment(2, 2), QStringLiteral("top"));
    EXPECT_TRUE(s->wrapText(2, 2)) << "the alignment keeps the wrapping";
    // B3 is wrapped but was never aligned: wrapping must not bring a vertical alignment with it.
    EXPECT_EQ(s->verticalAlignment(3, 2), QString());

    const QString out = path(QStringLiteral("zalomene.xlsx"));
    wb->saveAs(out);
    auto again = Workbook::open(out);
    VOREM_READ_BACK(json, out);
    const QJsonObject sheet = LayoutSheetOf(json, QStringLiteral("Soupis"));
    const QJsonObject heights = sheet.value(QStringLiteral("heights")).toObject();
    r = 1;
    for (const auto &c : cases) {
        ++r;
        SCOPED_TRACE(c.text);
        const QString row = QString::number(r);
        // Gives 20 for the row with its own height, lines times the default for a grown row, and 0
        // for a row that stays as it was. That 0 then means the default height in memory and no
        // height in the file.
        const double expected = c.ownHeight > 0 ? c.ownHeight : c.lines * s->defaultRowHeight();
        EXPECT_DOUBLE_EQ(s->rowHeight(r), expected > 0 ? expected : s->defaultRowHeight());
        EXPECT_DOUBLE_EQ(again->sheetAt(0)->rowHeight(r), s->rowHeight(r));
        if (expected > 0)
            EXPECT_DOUBLE_EQ(heights.value(row).toDouble(), expected);
        else
            EXPECT_FALSE(heights.contains(row));
        EXPECT_EQ(LayoutFormatOf(sheet, QStringLiteral("B") + row).value(QStringLiteral("wrap")).toBool(), c.wrap);
    }
    EXPECT_EQ(LayoutFormatOf(sheet, QStringLiteral("B2")).value(QStringLiteral("vertical")).toString(),
              QStringLiteral("top"));
    EXPECT_EQ(LayoutFormatOf(sheet, QStringLiteral("A2")).value(QStringLiteral("vertical")).toString(),
              QStringLiteral("top"));
}

// One page across: set on a new sheet, on one whose properties a template
// brings (kept beside it), and taken back (the rendering is below).
TEST_F(WorkbookTest, ASheetFitsOnePageAcrossAsManyDownAsItTakes)
{
    // The package is changed before it is opened, because the sheet properties have to come from a
    // file and not from our own setters.
    std::vector<PackagePart> parts = Workbook::newPackageParts(QStringLiteral("Vzor"));
    for (PackagePart &part : parts)
        if (part.name == u"xl/worksheets/sheet1.xml") {
            // The properties go in as text just before this element. If a new package no longer
            // has it, the test stops here, as there would be no place to insert them.
            const int at = int(part.data.indexOf("<sheetFormatPr"));
            ASSERT_GE(at, 0) << part.data.toStdString();
            part.data.insert(at, "<sheetPr codeName=\"List1\"><tabColor rgb=\"FF00B050\"/></sheetPr>");
        }
    auto wb = Workbook::fromParts(std::move(parts), QStringLiteral("vzor.xlsx"));
    // This pointer is used again after two sheets are added, so adding a sheet must leave the
    // existing Sheet objects where they are.
    Sheet *read = wb->sheetAt(0);
    Sheet *fresh = wb->addSheet(QStringLiteral("Nový"));
    Sheet *plain = wb->addSheet(QStringLiteral("Bez měřítka"));
    for (Sheet *s : {read, fresh, plain}) {
        EXPECT_EQ(s->fitToPagesWide(), 0) << s->name().toStdString();
        s->setColumnWidth(1, 20, 12);
        for (int c = 1; c <= 20; ++c)
            s->setString(1, c, QStringLiteral("Sloupec %1").arg(c));
    }
    read->setFitToPagesWide(1);
    fresh->setFitToPagesWide(1);
    // Called after the scale is set: the portrait orientation and the fit must stand side by side
    // in the page settings. Setting false here must write portrait out, as the check further down
    // reads it by name.
    fresh->setLandscape(false);
    // Set and taken back: 0 pages across means no fitting, and the file must then carry no
    // fitToPage flag.
    plain->setFitToPagesWide(1);
    plain->setFitToPagesWide(0);
    EXPECT_EQ(read->fitToPagesWide(), 1);
    EXPECT_EQ(plain->fitToPagesWide(), 0);
    const QString out = path(QStringLiteral("na_sirku_stranky.xlsx"));
    wb->saveAs(out);
    auto again = Workbook::open(out);
    EXPECT_EQ(again->sheetAt(0)->fitToPagesWide(), 1);
    EXPECT_EQ(again->sheetAt(1)->fitToPagesWide(), 1);
    EXPECT_EQ(again->sheetAt(2)->fitToPagesWide(), 0);

    VOREM_READ_BACK(json, out);
    for (const char *name : {"Vzor", "Nový"}) {
        SCOPED_TRACE(name);
        const QJsonObject sheet = LayoutSheetOf(json, QString::fromUtf8(name));
        EXPECT_TRUE(sheet.value(QStringLiteral("fitToPage")).toBool());
        EXPECT_EQ(sheet.value(QStringLiteral("fitToWidth")).toInt(), 1);
        // 0 pages down means no limit, so the sheet is scaled by its width alone and takes as many
        // pages down as it needs.
        EXPECT_EQ(sheet.value(QStringLiteral("fitToHeight")).toInt(), 0);
    }
    EXPECT_EQ(LayoutSheetOf(json, QStringLiteral("Nový")).value(QStringLiteral("orientation")).toString(),
              QStringLiteral("portrait"));
    EXPECT_FALSE(LayoutSheetOf(json, QStringLiteral("Bez měřítka")).value(QStringLiteral("fitToPage")).toBool());
    // The template's own properties stay beside the scale.
    bool seen = false;
    for (const PackagePart &part : again->packageParts(false))
        if (part.name == u"xl/worksheets/sheet1.xml") {
            seen = true;
            // The flag must come after tabColor, because the file format fixes the order of
            // elements inside sheetPr. The comparison is literal, so a change in how the element
            // is written also fails here.
            EXPECT_TRUE(part.data.contains("<sheetPr codeName=\"List1\"><tabColor rgb=\"FF00B050\"/>"
                                           "<pageSetUpPr fitToPage=\"1\"/></sheetPr>"))
                << part.data.toStdString();
        }
    // Without this check, a sheet part under another name would let the loop end with nothing
    // compared.
    EXPECT_TRUE(seen);
}

// A sheet with a conditional format and two validations, as a template
// made elsewhere brings them.
std::unique_ptr<Workbook> LayoutRulesWorkbook()
{
    std::vector<PackagePart> parts = Workbook::newPackageParts(QStringLiteral("List1"));
    for (PackagePart &part : parts)
        if (part.name == u"xl/worksheets/sheet1.xml") {
            QByteArray xml = part.data;
            const QByteArray rules =
                "<conditionalFormatting sqref=\"B2:B5 F9\"><cfRule type=\"expression\" priority=\"1\">"
                "<formula>$B2&gt;$C$6</formula></cfRule></conditionalFormatting>"
                "<dataValidations count=\"2\"><dataValidation type=\"whole\" allowBlank=\"1\" sqref=\"C3:C4\">"
                "<formula1>0</formula1><formula2>$C$6</formula2></dataValidation>"
                "<dataValidation type=\"list\" allowBlank=\"1\" sqref=\"D3\"><formula1>$E$3:$E$8</formula1>"
                "</dataValidation></dataValidations>";
            // A sheet without rows may be written as one empty element or as a pair of tags, so
            // both forms are handled. The rules have to follow the sheet data, where the file
            // format expects them.
            const int at = int(xml.indexOf("</sheetData>"));
            if (at >= 0)
                xml.insert(at + int(qstrlen("</sheetData>")), rules);
            else
                xml.replace("<sheetData/>", "<sheetData/>" + rules);
            part.data = xml;
        }
    auto wb = Workbook::fromParts(std::move(parts), QStringLiteral("pravidla.xlsx"));
    Sheet *s = wb->sheetAt(0);
    // Fills B2:B8 with each row's own number, so that the sheet has real rows to move along with
    // the rules.
    for (int r = 2; r <= 8; ++r)
        s->setNumber(r, 2, r);
    return wb;
}

TEST_F(WorkbookTest, RulesOfConditionalFormatsAndValidationsFollowRows)
{
    auto wb = LayoutRulesWorkbook();
    Sheet *s = wb->sheetAt(0);
    s->insertRows(3, 2); // rows 3.. move down by two
    const QString inserted = path(QStringLiteral("vlozene.xlsx"));
    wb->saveAs(inserted);
    {
        // The macro declares json, so each read-back of this test sits in a block of its own.
        VOREM_READ_BACK(json, inserted);
        const QJsonObject sheet = LayoutSheetOf(json, QStringLiteral("List1"));
        // Two rows inserted at 3 stretch B2:B5 to B2:B7 and move F9 to F11 and $C$6 to $C$8. $B2
        // lies above the insertion and stays.
        EXPECT_EQ(sheet.value(QStringLiteral("conditional")).toArray(),
                  QJsonArray({QJsonArray({QStringLiteral("B2:B7 F11"), QJsonArray({QStringLiteral("$B2>$C$8")})})}));
        // Each entry holds the range, the first formula and the second one. The list rule has no
        // second formula, so its place is an empty text.
        EXPECT_EQ(sheet.value(QStringLiteral("validations")).toArray(),
                  QJsonArray({QJsonArray({QStringLiteral("C5:C6"), QStringLiteral("0"), QStringLiteral("$C$8")}),
                              QJsonArray({QStringLiteral("D5"), QStringLiteral("$E$5:$E$10"), QString()})}));
    }
    // A deleted row inside the ranges shrinks them and moves what is below.
    s->deleteRows(6, 6);
    // With row 6 gone, B2:B7 ends at B6, F11 moves to F10 and C5:C6 shrinks to the single cell C5.
    // The references inside the formulas follow: $C$8 becomes $C$7 and $E$5:$E$10 ends at row 9.
    const QString shrunk = path(QStringLiteral("zmensene.xlsx"));
    wb->saveAs(shrunk);
    {
        VOREM_READ_BACK(json, shrunk);
        const QJsonObject sheet = LayoutSheetOf(json, QStringLiteral("List1"));
        EXPECT_EQ(sheet.value(QStringLiteral("conditional")).toArray(),
                  QJsonArray({QJsonArray({QStringLiteral("B2:B6 F10"), QJsonArray({QStringLiteral("$B2>$C$7")})})}));
        EXPECT_EQ(sheet.value(QStringLiteral("validations")).toArray(),
                  QJsonArray({QJsonArray({QStringLiteral("C5"), QStringLiteral("0"), QStringLiteral("$C$7")}),
                              QJsonArray({QStringLiteral("D5"), QStringLiteral("$E$5:$E$9"), QString()})}));
    }
    // Rules whose every cell is deleted go with them.
    s->deleteRows(5, 5);
    // The order matters: deleting row 5 removes C5 and D5, and with them both validations, and
    // moves F10 up to F9. Only then does deleting row 9 hit that cell.
    s->deleteRows(9, 9);
    const QString emptied = path(QStringLiteral("bez_pravidel.xlsx"));
    wb->saveAs(emptied);
    VOREM_READ_BACK(json, emptied);
    const QJsonObject sheet = LayoutSheetOf(json, QStringLiteral("List1"));
    EXPECT_EQ(sheet.value(QStringLiteral("validations")).toArray(), QJsonArray());
    // Just the lost cell leaves the list of areas. The rule itself stays, because B2:B5 still has
    // cells.
    EXPECT_EQ(sheet.value(QStringLiteral("conditional")).toArray(),
              QJsonArray({QJsonArray({QStringLiteral("B2:B5"), QJsonArray({QStringLiteral("$B2>$C$6")})})}));
}

// Rendered: fitted columns across a landscape A4, and a sheet of twenty
// columns of 12 (twice a portrait page's width) fitted to one page across.
TEST_F(WorkbookTest, FormattedWideSheetRendersOnOneLandscapePageAndAFittedOneOnOnePortraitPage)
{
    auto wb = Workbook::create(QStringLiteral("Soupis"));
    Sheet *s = wb->sheetAt(0);
    s->setString(1, 1, QStringLiteral("Soupis typologie – Vzor"));
    s->setFontBold({1, 1, 1, 1}, true);
    s->setFontSize({1, 1, 1, 1}, 12);
    const QStringList header{QStringLiteral("SLT"), QStringLiteral("CHS"), QStringLiteral("PCHS"),
                             QStringLiteral("PLOCHA"), QStringLiteral("%")};
    // Every second column shows percentages, so its texts are longer than the numbers behind them:
    // 1234.56789 * 3 in the first column shows as 370370.4%. The fitted widths have to leave room
    // for that.
    for (int i = 0; i < 12; ++i) {
        s->setString(2, i + 1, header[i % header.size()] + QString::number(i));
        for (int r = 3; r < 9; ++r) {
            s->setNumber(r, i + 1, 1234.56789 * r / (i + 1));
            s->setNumberFormat({r, i + 1, r, i + 1}, i % 2 ? QStringLiteral("0.00") : QStringLiteral("0.0%"));
        }
    }
    s->setHorizontalAlignment({2, 1, 2, 12}, QStringLiteral("center"));
    s->setTextOrientation({2, 12, 2, 12}, 90);
    // Comes after the formats and the turned heading, because the widths depend on both.
    s->autoFitColumns(1, 12);
    s->setLandscape(true);
    Sheet *fitted = wb->addSheet(QStringLiteral("Na šířku stránky"));
    fitted->setColumnWidth(1, 20, 12);
    for (int c = 1; c <= 20; ++c)
        fitted->setString(1, c, QStringLiteral("Sloupec %1").arg(c));
    // A text in row 60 makes the height of the page count as well: the sheet must still take a
    // single page once it is scaled to the width.
    fitted->setString(60, 1, QStringLiteral("konec"));
    fitted->setFitToPagesWide(1);
    const QString out = path(QStringLiteral("soupis.xlsx"));
    wb->saveAs(out);
    QString why;
    const QString pdf = excel::test::ConvertWithLibreOffice(out, QStringLiteral("pdf"), path(QStringLiteral("pdf")), &why);
    if (pdf.isEmpty())
        GTEST_SKIP() << "LibreOffice could not convert: " << why.toStdString();
    // A page each: the twelve fitted columns fit across a landscape A4, the
    // twenty columns on a portrait one.
    QProcess info;
    // With -f and -l pdfinfo prints the size of every page in that range on a line of its own,
    // which the patterns for pages 1 and 2 rely on.
    info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                           QStringLiteral("2"), pdf});
    if (!info.waitForFinished(60000) || info.exitCode() != 0)
        GTEST_SKIP() << "pdfinfo did not run";
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    // Two sheets on two pages: a column that did not fit across its page would add a further page
    // and raise this count.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << text.toStdString();
    // The sizes are in points. A4 is about 595 by 842, so a first number of 841 means a page lying
    // down and 595 an upright one; the patterns match just the whole part.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Page +1 size:\\s+841"))))
        << text.toStdString(); // A4 across
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Page +2 size:\\s+595"))))
        << text.toStdString(); // A4 upright
    if (const QByteArray keep = qgetenv("VOREM_KEEP_PDF"); !keep.isEmpty())
        QFile::copy(pdf, QString::fromLocal8Bit(keep));
}

} // namespace
