// The workbook layer in memory and on disk: values and the plain-number
// rule, row insertion and deletion with everything that follows rows,
// copies, formats, saving, and damaged input.

#include "ExcelTestSupport.h"

#include "platform/port/excel/ExcelError.h"
#include "platform/port/excel/Workbook.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <bit>
#include <functional>
#include <memory>
#include <random>

namespace {

using namespace excel;
using excel::test::ReportTemplate;
using excel::test::WorkbookTest;


// Goes through Sheet::setValue, which chooses the kind of the cell from the text it gets. A text
// that is not a plain number must be kept character by character.
TEST(WorkbookValues, PlainDecimalTextBecomesANumber)
{
    // The refused texts show the limits of the rule: 007 would lose its zeros, "12 " and "1 000"
    // hold a space, 1e5 has an exponent, "12," has no digit after its comma, and 1234567890123456
    // has 16 digits, more than the 15 a double surely keeps.
    const struct {
        const char *text;
        bool number;
        double value;
    } cases[] = {
        {"12", true, 12},     {"-3,5", true, -3.5},  {"0.25", true, 0.25}, {"+7", true, 7},
        {"0", true, 0},       {"007", false, 0},     {"1A1", false, 0},    {"12 ", false, 0},
        {"1e5", false, 0},    {"1.2.3", false, 0},   {"", false, 0},       {"1 000", false, 0},
        {"12,", false, 0},    {"1234567890123456", false, 0}, {"Smrk", false, 0},
    };
    auto wb = Workbook::create();
    Sheet *s = wb->sheetAt(0);
    int row = 1;
    for (const auto &c : cases) {
        s->setValue(row, 1, QString::fromUtf8(c.text));
        if (c.number) {
            EXPECT_EQ(s->kind(row, 1), CellKind::Number) << c.text;
            EXPECT_DOUBLE_EQ(s->number(row, 1), c.value) << c.text;
        } else {
            // Asks only that the kind is not a number, so the empty text may leave the cell empty
            // or make it an empty string.
            EXPECT_NE(s->kind(row, 1), CellKind::Number) << c.text;
            EXPECT_EQ(s->text(row, 1), QString::fromUtf8(c.text)) << c.text;
        }
        ++row;
    }
}

// The plain-number rule as a pattern, the way it is written down: the
// check by hand must answer every text as this does, to the bit of the
// value (the sign of a zero included).
bool PlainDecimalByPattern(const QString &text, double *value)
{
    // Static, so that the pattern is compiled once for the thousands of texts checked below. In it
    // $ also matches before one last line feed, so "12\n" gets past it and "12\n\n" does not.
    static const QRegularExpression plain(QStringLiteral("^[-+]?(0|[1-9][0-9]*)([.,][0-9]+)?$"));
    if (text.isEmpty() || text.size() > 32 || !plain.match(text).hasMatch())
        return false;
    // Counts the digits on both sides of the separator, zeros included, but neither the sign nor
    // the separator. isDigit knows digits of other scripts too; the pattern has refused those by
    // now.
    int digits = 0;
    for (const QChar c : text)
        if (c.isDigit())
            ++digits;
    if (digits > 15)
        return false;
    QString normal = text;
    normal.replace(u',', u'.');
    bool ok = false;
    *value = normal.toDouble(&ok);
    return ok;
}

// An ASSERT in here leaves only this function, so the caller goes on and every differing text is
// reported on its own. The values are compared just when both sides take the text as a number.
void ExpectSameAsPattern(const QString &text)
{
    double byHand = 0, byPattern = 0;
    const bool hand = IsPlainDecimal(text, &byHand);
    const bool pattern = PlainDecimalByPattern(text, &byPattern);
    ASSERT_EQ(hand, pattern) << qPrintable(text);
    if (hand) {
        // Compared as bits, because -0.0 and 0.0 are equal as numbers: "-0" must give the negative
        // zero on both sides.
        ASSERT_EQ(std::bit_cast<quint64>(byHand), std::bit_cast<quint64>(byPattern)) << qPrintable(text);
    }
}

TEST(WorkbookValues, PlainDecimalCheckAnswersAsItsPattern)
{
    // Chosen for the edges of the rule: signed zeros, line feeds at the end, 15 digits against 16,
    // separators without digits on one side, and digits of other scripts, which QChar counts as
    // digits but the pattern does not.
    const char16_t *const cases[] = {
        u"-0", u"+0", u"-0,0", u"0.000", u"12\n", u"12\n\n", u"\n", u"-\n", u"1,5\n", u" 1",
        u"123456789012345", u"1234567890123456", u"-99999999999999.9", u"0.1", u"0,3",
        u"12345678901.2345", u"1.23456789012345", u"9007199254740993", u"+", u"-", u".5", u"5.",
        u"1,2,3", u"00", u"01", u"\u0663", u"1\u0663", u"\uff11", u"12\r", u"12\t", u"1e3", u"0x1",
        u"3.14159265358979", u"2.2250738585072014", u"-1234567.891234",
        u"000000000000000000000000000000001", u"10000000000000000000000000000000",
    };
    for (const char16_t *c : cases)
        ExpectSameAsPattern(QString::fromUtf16(c));
    // Every text of up to four characters over the characters the rule
    // turns on.
    const QString alphabet = QStringLiteral("019-+.,\n a");
    // One text shared by all levels of the recursion: each level appends a character, goes deeper
    // and chops it off again, so the text is unchanged when the level returns.
    QString text;
    // A std::function and not a plain lambda, because it has to call itself by name.
    const std::function<void(int)> every = [&](int left) {
        // Checked before the depth is tested, so the shorter texts and the empty one are covered
        // as well.
        ExpectSameAsPattern(text);
        if (left == 0)
            return;
        for (const QChar ch : alphabet) {
            text.append(ch);
            every(left - 1);
            text.chop(1);
        }
    };
    // With ten characters in the alphabet this makes 1 + 10 + 100 + 1000 + 10000 = 11111 texts.
    // Each further character of length would multiply that by ten.
    every(4);
}

// Three rows go in at the row of the name konec, which is 5 in the template, so everything from
// there on moves to a row three higher in number. The checks walk through what has to follow:
// names, values, formulas, heights, page breaks and merged areas.
TEST(WorkbookRows, InsertBeforeKonecMovesEverythingBelow)
{
    auto wb = ReportTemplate();
    Sheet *s = wb->sheetAt(0);
    Sheet *found = nullptr;
    int row = 0, column = 0;
    ASSERT_TRUE(wb->findName(QStringLiteral("konec"), &found, &row, &column));
    s->insertRows(row, 3);
    // Looked up in capitals on purpose: names are found whatever the case of their letters.
    ASSERT_TRUE(wb->findName(QStringLiteral("KONEC"), &found, &row, &column));
    EXPECT_EQ(found, s);
    EXPECT_EQ(row, 8);
    ASSERT_TRUE(wb->findName(QStringLiteral("Zacatek"), &found, &row, &column));
    EXPECT_EQ(row, 3);
    EXPECT_EQ(s->text(8, 1), QStringLiteral("Celkem"));
    // A range ending right above the inserted rows stays as it was (as in
    // a spreadsheet); one reaching over them grows.
    EXPECT_EQ(s->formula(8, 2), QStringLiteral("SUM(B3:B4)"));
    EXPECT_EQ(s->formula(10, 2), QStringLiteral("B8*2"));
    EXPECT_EQ(s->formula(10, 3), QStringLiteral("SUM(B4:B9)"));
    EXPECT_DOUBLE_EQ(s->rowHeight(8), 30);
    // The break stood before row 6 and moves with that row to 9.
    EXPECT_EQ(s->pageBreaksBefore(), std::vector<int>{9});
    const std::vector<CellRange> merges{{1, 1, 1, 4}, {8, 3, 8, 4}};
    EXPECT_EQ(s->merges(), merges);
}

TEST(WorkbookRows, DeleteRowsMovesUpAndDropsWhatWasDeleted)
{
    auto wb = ReportTemplate();
    Sheet *s = wb->sheetAt(0);
    // A value in a row about to be deleted. The last check of the test shows that it neither stays
    // in B4 nor turns up there again.
    s->setNumber(4, 2, 3);
    s->deleteRows(3, 4);
    Sheet *found = nullptr;
    int row = 0, column = 0;
    // A name whose cell was deleted is no longer found, but it still exists: its reference can be
    // read and holds #REF!.
    EXPECT_FALSE(wb->findName(QStringLiteral("Zacatek"), &found, &row, &column));
    EXPECT_EQ(wb->nameReference(QStringLiteral("Zacatek")), QStringLiteral("List1!#REF!"));
    ASSERT_TRUE(wb->findName(QStringLiteral("konec"), &found, &row, &column));
    EXPECT_EQ(row, 3);
    // Both rows of SUM(B3:B4) are gone, so nothing is left to refer to. The sum checked two lines
    // below reached from B4 to B6, lost just its first row and now covers B3:B4.
    EXPECT_EQ(s->formula(3, 2), QStringLiteral("SUM(#REF!)"));
    EXPECT_EQ(s->formula(5, 2), QStringLiteral("B3*2"));
    EXPECT_EQ(s->formula(5, 3), QStringLiteral("SUM(B3:B4)"));
    EXPECT_DOUBLE_EQ(s->rowHeight(3), 30);
    EXPECT_EQ(s->pageBreaksBefore(), std::vector<int>{4});
    EXPECT_EQ(s->kind(4, 2), CellKind::Empty);
}

// The new rows take the borders and the height of row 2 but not its value. B2 is an empty cell
// with a border, so formats of cells without a value have to be carried as well.
TEST(WorkbookRows, InsertedRowTakesTheFormatsOfTheRowAbove)
{
    auto wb = Workbook::create();
    Sheet *s = wb->sheetAt(0);
    s->setString(2, 1, QStringLiteral("a"));
    s->setBottomBorder(2, 2, BorderWeight::Medium);
    s->setRowHeight(2, 22);
    s->insertRows(3, 2);
    EXPECT_EQ(s->bottomBorderStyle(3, 2), QStringLiteral("medium"));
    EXPECT_EQ(s->bottomBorderStyle(4, 2), QStringLiteral("medium"));
    EXPECT_EQ(s->kind(3, 1), CellKind::Empty);
    EXPECT_DOUBLE_EQ(s->rowHeight(4), 22);
}

TEST(WorkbookRows, CopyCarriesValuesFormulasFormatsAndMerges)
{
    auto wb = Workbook::create();
    Sheet *s = wb->sheetAt(0);
    s->setString(2, 1, QStringLiteral("vzor"));
    s->setFormula(2, 2, QStringLiteral("A2&$A$1&C2"));
    s->setBottomBorder(2, 3, BorderWeight::Thin);
    s->merge({2, 4, 2, 5});
    s->setString(9, 1, QStringLiteral("přepsáno"));
    s->setNumber(9, 7, 1);
    // The source is 40 columns wide although it holds only a few cells. Its blanks count too,
    // which is why the 1 in G9 must disappear.
    s->copyRange({2, 1, 2, 40}, 9, 1);
    EXPECT_EQ(s->text(9, 1), QStringLiteral("vzor"));
    // The copy moves seven rows down, so A2 and C2 become A9 and C9, while $A$1 is absolute and
    // stays.
    EXPECT_EQ(s->formula(9, 2), QStringLiteral("A9&$A$1&C9"));
    EXPECT_EQ(s->bottomBorderStyle(9, 3), QStringLiteral("thin"));
    EXPECT_EQ(s->kind(9, 7), CellKind::Empty); // a blank of the source is a blank there
    const std::vector<CellRange> merges{{2, 4, 2, 5}, {9, 4, 9, 5}};
    EXPECT_EQ(s->merges(), merges);

    // Whole rows carry their heights; an overlapping copy takes the source
    // as it was before the copy.
    s->setRowHeight(3, 40);
    s->setNumber(3, 1, 5);
    // Rows 2 and 3 go to rows 3 and 4, so row 3 is both source and target. Copied one after the
    // other in place, row 4 would get the text of row 2 and not the 5 and the height 40 of the old
    // row 3.
    s->copyRows(2, 3, 3);
    EXPECT_EQ(s->text(3, 1), QStringLiteral("vzor"));
    EXPECT_DOUBLE_EQ(s->number(4, 1), 5);
    EXPECT_DOUBLE_EQ(s->rowHeight(4), 40);
    EXPECT_EQ(s->formula(3, 2), QStringLiteral("A3&$A$1&C3"));
}

// A writer keeps writing after rows moved under it: the sheet must not
// put the next cell into the row it reached before, now renumbered or
// removed. Each case writes into one row, changes the rows, then writes
// into the same row number again.
TEST(WorkbookRows, CellWrittenAfterRowsMovedLandsInItsRow)
{
    // The changes are functions, so that one loop can run the same writes and checks around each
    // of them.
    struct Case {
        const char *name;
        int written; // the row written before and after the change
        std::function<void(Sheet &)> change;
        int movedTo; // where the first write is found after the change; 0: gone
    };
    // The targets follow from the change: two rows inserted at 3 move row 5 to 7, one inserted at
    // 5 moves it to 6, and deleting rows 2 and 3 moves it to 3. A deleted or overwritten row is
    // found nowhere, hence 0.
    const std::vector<Case> cases = {
        {"rows inserted above", 5, [](Sheet &s) { s.insertRows(3, 2); }, 7},
        {"rows inserted at it", 5, [](Sheet &s) { s.insertRows(5, 1); }, 6},
        {"rows deleted above", 5, [](Sheet &s) { s.deleteRows(2, 3); }, 3},
        {"the row deleted", 5, [](Sheet &s) { s.deleteRows(5, 5); }, 0},
        {"another row copied over it", 8, [](Sheet &s) {
             s.copyRows(2, 2, 8);
             EXPECT_EQ(s.text(8, 3), QStringLiteral("vzor"));
         }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto wb = Workbook::create();
        Sheet *s = wb->sheetAt(0);
        // Stands in row 2 as the source for the case that copies a row over the written one.
        s->setString(2, 3, QStringLiteral("vzor"));
        s->setString(c.written, 1, QStringLiteral("před"));
        c.change(*s);
        s->setString(c.written, 2, QStringLiteral("po"));
        EXPECT_EQ(s->text(c.written, 2), QStringLiteral("po"));
        if (c.movedTo > 0) {
            EXPECT_EQ(s->text(c.movedTo, 1), QStringLiteral("před"));
            // The second write must not have followed the moved row either.
            EXPECT_EQ(s->kind(c.movedTo, 2), CellKind::Empty);
        }
        // The first write is no longer in that row number in any case.
        EXPECT_EQ(s->kind(c.written, 1), CellKind::Empty);
    }
}

// The merged areas as the sheet kept them before it had an index: every
// operation walks all of them. The indexed sheet must end with the same
// areas in the same order after any run of operations.
struct PlainWalkMerges {
    // The order is part of the result, as the tests compare whole vectors: new areas go to the end
    // and the others keep their places.
    std::vector<CellRange> areas;

    static bool overlap(const CellRange &a, const CellRange &b)
    {
        // The edges belong to the areas, so a single shared cell is an overlap. An area kept
        // bottom row first is not turned round: one from row 9 to 4 is met only by a range
        // reaching from row 4 or above to row 9 or below.
        return a.top <= b.bottom && a.bottom >= b.top && a.left <= b.right && a.right >= b.left;
    }
    void merge(const CellRange &range)
    {
        // The corners may come in either order and are sorted here. A single cell returns before
        // anything is removed, so it leaves an area it lies in alone; a real area replaces those
        // it overlaps and does not join them.
        const CellRange m{std::min(range.top, range.bottom), std::min(range.left, range.right),
                          std::max(range.top, range.bottom), std::max(range.left, range.right)};
        if (m.top == m.bottom && m.left == m.right)
            return;
        std::erase_if(areas, [&](const CellRange &o) { return overlap(o, m); });
        areas.push_back(m);
    }
    void copy(const CellRange &source, int targetRow, int targetColumn)
    {
        const int dr = targetRow - source.top, dc = targetColumn - source.left;
        // Collected before the target is cleared, since source and target may overlap and the
        // clearing could remove the very areas to be copied. Only areas lying wholly within the
        // source are taken.
        std::vector<CellRange> copied;
        for (const CellRange &m : areas)
            if (m.top >= source.top && m.bottom <= source.bottom && m.left >= source.left &&
                m.right <= source.right)
                copied.push_back({m.top + dr, m.left + dc, m.bottom + dr, m.right + dc});
        // The target is cut off at the edge of the sheet, and a copied area that would reach past
        // that edge is left out whole.
        const CellRange target{targetRow, targetColumn, std::min(kMaxRows, source.bottom + dr),
                               std::min(kMaxColumns, source.right + dc)};
        std::erase_if(areas, [&](const CellRange &m) { return overlap(m, target); });
        for (const CellRange &m : copied)
            if (m.bottom <= kMaxRows && m.right <= kMaxColumns)
                areas.push_back(m);
    }
    void shift(const RowShift &shift)
    {
        // ShiftRowSpan changes the two rows in place and returns false when nothing of the span is
        // left. An area shrunk to one cell goes too: A2:A3 without row 3 would be just A2.
        std::erase_if(areas, [&](CellRange &m) {
            return !ShiftRowSpan(&m.top, &m.bottom, shift) || (m.top == m.bottom && m.left == m.right);
        });
    }
};

// A sheet read from a file with the given <mergeCell> elements.
std::unique_ptr<Workbook> SheetWithReadMerges(const QByteArray &mergeCells)
{
    // Replaces the whole sheet part, so the sheet holds nothing but these areas. They arrive
    // through the reader and not through Sheet::merge, which is how an area with its bottom row
    // first can get in.
    std::vector<PackagePart> parts = Workbook::newPackageParts(QStringLiteral("List1"));
    for (PackagePart &p : parts)
        if (p.name == u"xl/worksheets/sheet1.xml")
            p.data =
                "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData/>"
                "<mergeCells>" +
                mergeCells + "</mergeCells></worksheet>";
    return Workbook::fromParts(std::move(parts), QStringLiteral("sloucene.xlsx"));
}

// One operation of the sheet's rows or merges, done on the sheet and on
// the plain walk.
void MergeStep(Sheet &s, PlainWalkMerges &plain, int op, const CellRange &area, int targetRow,
               int targetColumn)
{
    // Of the numbers 0 to 9, four merge, two copy a range, one copies whole rows, two insert and
    // one deletes. Whole rows are, for the plain walk, a range over all columns copied to column
    // 1.
    if (op <= 3) {
        s.merge(area);
        plain.merge(area);
    } else if (op <= 5) {
        s.copyRange(area, targetRow, targetColumn);
        plain.copy(area, targetRow, targetColumn);
    } else if (op == 6) {
        const CellRange rows{area.top, 1, area.bottom, kMaxColumns};
        s.copyRows(area.top, area.bottom, targetRow);
        plain.copy(rows, targetRow, 1);
    } else if (op <= 8) {
        const int count = area.bottom - area.top + 1;
        s.insertRows(area.top, count);
        // A shift names the sheet, the first row and the count, which is negative for a deletion:
        // removing rows 5 to 7 is a shift by -3 at row 5.
        plain.shift({s.name(), area.top, count});
    } else {
        s.deleteRows(area.top, area.bottom);
        plain.shift({s.name(), area.top, -(area.bottom - area.top + 1)});
    }
}

TEST(WorkbookMerges, IndexedAreasFollowThePlainWalkThroughEveryOperation)
{
    // Two areas come from a file, so the index is also tried on areas that were there from the
    // start. The plain walk has to begin with the same two in the same order.
    auto wb = SheetWithReadMerges("<mergeCell ref=\"A2:D2\"/><mergeCell ref=\"E30:E40\"/>");
    Sheet *s = wb->sheetAt(0);
    PlainWalkMerges plain;
    plain.areas = {{2, 1, 2, 4}, {30, 5, 40, 5}};
    ASSERT_EQ(s->merges(), plain.areas);

    // Areas of one or two rows, now and then a tall one; copies to other
    // rows and over their own source; rows inserted and deleted.
    std::mt19937 rng(20261216);
    auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(rng); };
    for (int step = 0; step < 1500; ++step) {
        const int op = pick(0, 9);
        const int top = pick(1, 80);
        // The height counts the rows below the top one. One area in ten spans 6 to 31 rows, so the
        // index also meets areas that reach far beyond their first row.
        int height = pick(0, 9) == 0 ? pick(5, 30) : pick(0, 1);
        if (op == 6 || op >= 7)
            height = std::min(height, 2); // whole rows: a few at a time
        const int left = pick(1, 10);
        const CellRange area{top, left, top + height, left + pick(0, 3)};
        // Operation 5 copies to at most two rows from its source, so that copies over their own
        // source come up often.
        const int targetRow = op == 5 ? std::max(1, top + pick(-2, 2)) : pick(1, 120);
        MergeStep(*s, plain, op, area, targetRow, pick(1, 12));
        // Compared after every step, because a later merge or deletion could remove the area that
        // went wrong.
        ASSERT_EQ(s->merges(), plain.areas) << "after step " << step << " (operation " << op << ")";
    }
    // Makes sure that the run ended with a good number of areas: comparing lists that are nearly
    // empty would prove little.
    EXPECT_GT(s->merges().size(), 20u);
}

// An area a file names bottom row first is copied, moved and replaced as
// the plain walk does it.
TEST(WorkbookMerges, AreaReadBottomRowFirstFollowsThePlainWalk)
{
    auto wb = SheetWithReadMerges("<mergeCell ref=\"B9:C4\"/><mergeCell ref=\"A2:D2\"/>");
    Sheet *s = wb->sheetAt(0);
    PlainWalkMerges plain;
    plain.areas = {{9, 2, 4, 3}, {2, 1, 2, 4}};
    // The first area is kept just as the file names it, from row 9 to row 4, and is not turned
    // round when read.
    ASSERT_EQ(s->merges(), plain.areas);
    // In the first step the source covers rows 5 to 8, yet the area from 9 to 4 counts as inside
    // it, since 9 is not above 5 and 4 is not below 8. Its copy, 15 rows lower, runs from row 24
    // to 19.
    const struct {
        int op;
        CellRange area;
        int targetRow, targetColumn;
    } steps[] = {
        {4, {5, 1, 8, 5}, 20, 1},  // copied by a source inside its rows
        {6, {3, 1, 10, 1}, 40, 1}, // and by whole rows
        {7, {6, 1, 6, 1}, 0, 0},   // rows inserted inside it
        {9, {1, 1, 1, 1}, 0, 0},   // and deleted above it
        {4, {1, 1, 50, 8}, 60, 2}, // everything copied aside
        {0, {20, 3, 24, 3}, 0, 0}, // a merge over the copied ones
        {9, {5, 1, 7, 1}, 0, 0},
    };
    for (const auto &st : steps) {
        MergeStep(*s, plain, st.op, st.area, st.targetRow, st.targetColumn);
        ASSERT_EQ(s->merges(), plain.areas) << "after operation " << st.op << " at row " << st.area.top;
    }
}

// The index answers the areas touching some rows as a walk of all finds
// them, in their order, after areas were added, moved and removed.
TEST(WorkbookMerges, RowQueryAnswersWhatAWalkFinds)
{
    // Works on MergedAreas directly, without a sheet, beside a plain vector that gets the same
    // changes.
    MergedAreas areas;
    std::vector<CellRange> plain;
    std::mt19937 rng(4242);
    auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(rng); };
    // Here the rows of an area are sorted first, so one kept bottom row first is found by all the
    // rows it covers. The answer is a list of positions in the vector, from the lowest up.
    auto walk = [&](int first, int last) {
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < plain.size(); ++i)
            if (std::min(plain[i].top, plain[i].bottom) <= last &&
                std::max(plain[i].top, plain[i].bottom) >= first)
                found.push_back(i);
        return found;
    };
    // One vector serves all the queries, so touchingRows has to replace what it finds in it and
    // not add to it.
    std::vector<std::size_t> found;
    for (int step = 0; step < 2000; ++step) {
        const int op = pick(0, 5);
        const int top = pick(1, 200);
        if (op <= 2) {
            // Some areas name their bottom row first, some are tall.
            const int other = top + (pick(0, 6) == 0 ? pick(-40, 40) : pick(0, 2));
            const CellRange a{top, pick(1, 5), std::max(1, other), pick(5, 9)};
            areas.add(a);
            plain.push_back(a);
        } else if (op == 3) {
            const int by = pick(-3, 3);
            // Moves the areas starting at or below top and answers true for one pushed above row
            // 1, which is then removed. It changes the area it is given, so rewrite must call it
            // just once for each area.
            auto move = [&](CellRange &m) {
                if (std::min(m.top, m.bottom) < top)
                    return false;
                m.top += by;
                m.bottom += by;
                return m.top < 1 || m.bottom < 1;
            };
            areas.rewrite(move);
            std::erase_if(plain, move);
        } else if (op == 4) {
            const CellRange gone{top, pick(1, 9), top + pick(0, 5), 9};
            areas.removeOverlapping(gone);
            std::erase_if(plain, [&](const CellRange &m) { return PlainWalkMerges::overlap(m, gone); });
        } else {
            const int last = top + pick(0, 20);
            areas.touchingRows(top, last, found);
            ASSERT_EQ(found, walk(top, last)) << "rows " << top << " to " << last << " at step " << step;
        }
        // The list is compared after each step, also when nothing was asked of the index, so a
        // wrong change shows up at the step that made it.
        ASSERT_EQ(areas.all(), plain);
    }
}

TEST(WorkbookRows, HeightSumCountsDefaultRows)
{
    auto wb = Workbook::create();
    Sheet *s = wb->sheetAt(0);
    s->setRowHeight(2, 20);
    EXPECT_DOUBLE_EQ(s->rowHeightSum(1, 3), 20 + 2 * s->defaultRowHeight());
    // A last row before the first is an empty span and gives 0, not an error.
    EXPECT_DOUBLE_EQ(s->rowHeightSum(8, 7), 0);
}

TEST(WorkbookFormats, FontOfPartOfATextBecomesRuns)
{
    auto wb = Workbook::create();
    Sheet *s = wb->sheetAt(0);
    s->setString(1, 1, QStringLiteral("Tučný nadpis"));
    // The length of 200 runs past the end of the text, so the font covers all of it and ends up in
    // the style of the cell, which is checked below.
    s->setCharactersFont(1, 1, 1, 200, QStringLiteral("Arial"), 10, QStringLiteral("Tučné"));
    s->setString(2, 1, QStringLiteral("Část tučně"));
    // Characters are counted from 1: five of them from the sixth on are the word "tučně".
    s->setCharactersFont(2, 1, 6, 5, QStringLiteral("Arial"), 12, QStringLiteral("Tučné"));
    EXPECT_EQ(s->text(2, 1), QStringLiteral("Část tučně"));
    EXPECT_GE(s->style(1, 1), 1);
    // Goes through the package in memory without a file, so this checks the writing and reading of
    // the parts alone.
    auto again = Workbook::fromParts(wb->packageParts(false), QStringLiteral("again.xlsx"));
    EXPECT_EQ(again->sheetAt(0)->text(2, 1), QStringLiteral("Část tučně"));
    EXPECT_EQ(again->sheetAt(0)->style(1, 1), s->style(1, 1));
}

TEST_F(WorkbookTest, SaveKeepsUnknownPartsAndMarksTheWorkbookKind)
{
    std::vector<PackagePart> parts = Workbook::newPackageParts(QStringLiteral("List1"));
    // Turns the new workbook into a template by its content type. If the replaced text were not in
    // the first part, the isTemplate check below would fail.
    parts[0].data.replace("sheet.main+xml", "template.main+xml");
    // The double space, the mixed quotes and the comment would not all survive being parsed and
    // written anew, so equal bytes show that the part was passed through untouched.
    const QByteArray custom("<?xml version=\"1.0\"?><vlastni a=\"1\"  b='2'><!-- ponechat --></vlastni>");
    parts.push_back({QStringLiteral("customXml/item1.xml"), custom, false});
    auto wb = Workbook::fromParts(parts, QStringLiteral("sablona.xltx"));
    EXPECT_TRUE(wb->isTemplate());
    wb->sheetAt(0)->setValue(1, 1, QStringLiteral("x"));
    wb->saveAs(path(QStringLiteral("vystup.xlsx")));
    auto back = Workbook::open(path(QStringLiteral("vystup.xlsx")));
    EXPECT_FALSE(back->isTemplate());
    bool kept = false;
    for (const PackagePart &p : back->packageParts(false))
        if (p.name == u"customXml/item1.xml")
            kept = p.data == custom;
    EXPECT_TRUE(kept);
    EXPECT_EQ(back->sheetAt(0)->text(1, 1), QStringLiteral("x"));
    // No temporary file is left beside the output.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("vystup.xlsx")});
}

TEST_F(WorkbookTest, FailedSaveLeavesTheTargetAndNamesIt)
{
    // A folder stands where the file should go, and the folder inside it keeps it from being
    // empty, so it cannot simply be replaced.
    QDir(dir_.path()).mkpath(QStringLiteral("obsazeno.xlsx/uvnitr"));
    auto wb = ReportTemplate();
    try {
        wb->saveAs(path(QStringLiteral("obsazeno.xlsx")));
        FAIL() << "a save over a folder must fail";
    } catch (const ExcelError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("obsazeno.xlsx"))) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("nelze uložit"))) << e.what();
    }
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("obsazeno.xlsx/uvnitr"))).isDir());
    // Lists files only, hidden ones too, so a temporary file left by the failed save would show up
    // here while the folder does not.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(WorkbookTest, DamagedInputIsACzechErrorNamingTheFile)
{
    auto wb = ReportTemplate();
    wb->saveAs(path(QStringLiteral("dobry.xlsx")));
    QFile good(path(QStringLiteral("dobry.xlsx")));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    // The bytes of a good file, cut in half below. A zip keeps its directory at the end, so the
    // half has lost it.
    const QByteArray bytes = good.readAll();

    // The cell element is never closed, so this sheet fails as XML. The next one is sound XML and
    // fails only on the value x in a cell that should hold a number.
    std::vector<PackagePart> brokenSheet = Workbook::newPackageParts(QStringLiteral("List1"));
    for (PackagePart &p : brokenSheet)
        if (p.name == u"xl/worksheets/sheet1.xml")
            p.data = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></row></sheetData></worksheet>";
    std::vector<PackagePart> badNumber = Workbook::newPackageParts(QStringLiteral("List1"));
    for (PackagePart &p : badNumber)
        if (p.name == u"xl/worksheets/sheet1.xml")
            p.data = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData><row r=\"1\"><c r=\"A1\"><v>x</v></c></row></sheetData></worksheet>";
    std::vector<PackagePart> noWorkbook = Workbook::newPackageParts(QStringLiteral("List1"));
    std::erase_if(noWorkbook, [](const PackagePart &p) { return p.name == u"xl/workbook.xml"; });

    // Each case pairs a call that must fail with the file name its message has to contain, so that
    // a user can tell which of several files is meant.
    const struct {
        const char *what;
        std::function<void()> open;
        const char *mentions;
    } cases[] = {
        {"truncated zip", [&] { Workbook::fromBytes(bytes.left(bytes.size() / 2), QStringLiteral("zkraceny.xltx")); }, "zkraceny.xltx"},
        {"not a zip", [&] { Workbook::fromBytes("obyčejný text", QStringLiteral("text.xlsx")); }, "text.xlsx"},
        {"empty file", [&] { Workbook::fromBytes(QByteArray(), QStringLiteral("prazdny.xlsx")); }, "prazdny.xlsx"},
        {"broken sheet XML", [&] { Workbook::fromParts(brokenSheet, QStringLiteral("list.xltx")); }, "list.xltx"},
        {"bad number", [&] { Workbook::fromParts(badNumber, QStringLiteral("cislo.xltx")); }, "cislo.xltx"},
        {"no workbook part", [&] { Workbook::fromParts(noWorkbook, QStringLiteral("bez.xltx")); }, "bez.xltx"},
        {"missing file", [&] { Workbook::open(path(QStringLiteral("neni.xltx"))); }, "neni.xltx"},
    };
    for (const auto &c : cases) {
        try {
            c.open();
            // ADD_FAILURE notes the missing error and lets the loop go on, so one run shows all
            // the cases that failed. An exception of another type is not caught here and ends the
            // test as failed.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const ExcelError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.mentions))) << c.what << ": " << e.what();
        }
    }
}

} // namespace
