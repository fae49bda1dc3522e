// References inside formulas: R1C1 turned into A1, the shift of rows on
// insertion and deletion, and the translation of a copied formula.

#include "platform/port/excel/FormulaRefs.h"

#include <gtest/gtest.h>

namespace {

using namespace excel;

// Letters count in base 26 without a zero digit, so Z (26) is followed by AA (27) and ZZ (702) by
// AAA (703). XFD is 24*676 + 6*26 + 4 = 16384, the last column of a sheet.
TEST(FormulaRefs, ColumnLettersBothWays)
{
    const struct {
        int column;
        const char *letters;
    } cases[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}};
    for (const auto &c : cases) {
        EXPECT_EQ(ColumnLetters(c.column), QString::fromLatin1(c.letters)) << c.column;
        EXPECT_EQ(ColumnFromLetters(QString::fromLatin1(c.letters)), c.column) << c.letters;
    }
    // Out of range is an answer, not an error: an empty string for a column number on either side
    // of 1..16384, and 0, which is no column, for letters past XFD.
    EXPECT_EQ(ColumnLetters(0), QString());
    EXPECT_EQ(ColumnLetters(16385), QString());
    EXPECT_EQ(ColumnFromLetters(QStringLiteral("XFE")), 0);
    EXPECT_EQ(ColumnFromLetters(QStringLiteral("ABCD")), 0);
}

// A bare number is absolute and gains a $, a number in brackets is an offset from the formula's
// cell, and a missing number means that cell's own row or column. From C5, R[-1]C[+2] is row 4,
// column 5, so E4, while R[-5]C would be row 0 and becomes #REF!.
TEST(FormulaRefs, R1C1BecomesA1RelativeToTheCell)
{
    // The cell the formula is written into: row 5, column 3 (C5).
    const struct {
        // R or C standing alone is a whole row or column, so C2 here means column B and not the
        // cell C2. Quoted text and names that merely start with these letters, such as COUNT and
        // Cena, must come through unchanged.
        const char *r1c1;
        const char *a1;
    } cases[] = {
        {"R1C1", "$A$1"},
        {"RC", "C5"},
        {"R[1]C[-1]", "B6"},
        {"R[-4]C", "C1"},
        {"R2C", "C$2"},
        {"RC2", "$B5"},
        {"R[-1]C[+2]", "E4"},
        {"SUM(R[-3]C:R[-1]C)", "SUM(C2:C4)"},
        {"SUM(R1C1:R2C2)*2", "SUM($A$1:$B$2)*2"},
        {"R2:R4", "$2:$4"},
        {"C3:C4", "$C:$D"},
        {"R[1]", "6:6"},
        {"C2", "$B:$B"},
        {"ROUND(RC[-1],2)", "ROUND(B5,2)"},
        {"\"RC\"&RC[1]", "\"RC\"&D5"},
        {"List1!R1C1+'Druhý list'!RC", "List1!$A$1+'Druhý list'!C5"},
        {"R[-5]C", "#REF!"},
        {"RC[-3]", "#REF!"},
        {"COUNT(Cena)+RC", "COUNT(Cena)+C5"},
        {"R1048576C16384", "$XFD$1048576"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormulaR1C1ToA1(QString::fromUtf8(c.r1c1), 5, 3), QString::fromUtf8(c.a1)) << c.r1c1;
}

// Insertion moves references at or below the row, with or without $, and stretches a range that
// spans it: A1:A10 becomes A1:A12, but A1:A4 ends above row 5 and stays. Deletion clips a range to
// its surviving rows: in A6:A9 row 6 goes, rows 7 to 9 move up to 5 to 7, and #REF! is left only
// when no row survives.
TEST(FormulaRefs, InsertedAndDeletedRowsMoveReferences)
{
    const struct {
        const char *formula;
        int at;
        int count; // > 0 insert, < 0 delete
        const char *expected;
    } cases[] = {
        // insertion of two rows at row 5
        {"A4", 5, 2, "A4"},
        {"A5", 5, 2, "A7"},
        {"$A$5", 5, 2, "$A$7"},
        {"SUM(A1:A10)", 5, 2, "SUM(A1:A12)"},
        {"SUM(A5:A10)", 5, 2, "SUM(A7:A12)"},
        {"SUM(A1:A4)", 5, 2, "SUM(A1:A4)"},
        {"SUM(3:6)", 5, 2, "SUM(3:8)"},
        {"SUM(B:B)", 5, 2, "SUM(B:B)"},
        {"List1!B9", 5, 2, "List1!B11"},
        {"Jiny!B9", 5, 2, "Jiny!B9"},
        {"'List1'!B9", 5, 2, "'List1'!B11"},
        {"\"A9\"&A9", 5, 2, "\"A9\"&A11"},
        {"LOG10(A9)", 5, 2, "LOG10(A11)"},
        {"konec+kk", 5, 2, "konec+kk"},
        // deletion of rows 5 and 6
        {"A4", 5, -2, "A4"},
        {"A5", 5, -2, "#REF!"},
        {"A6", 5, -2, "#REF!"},
        {"A7", 5, -2, "A5"},
        {"SUM(A1:A10)", 5, -2, "SUM(A1:A8)"},
        {"SUM(A5:A6)", 5, -2, "SUM(#REF!)"},
        {"SUM(A6:A9)", 5, -2, "SUM(A5:A7)"},
        {"SUM(A2:A5)", 5, -2, "SUM(A2:A4)"},
    };
    for (const auto &c : cases) {
        const QString formula = QString::fromUtf8(c.formula);
        const QString expected = QString::fromUtf8(c.expected);
        // The first sheet name is where the formula stands, the one in RowShift is where rows
        // move. A reference without a sheet belongs to the former. The names match regardless of
        // case, as the check with "list1" below shows.
        EXPECT_EQ(ShiftFormulaRows(formula, QStringLiteral("List1"), RowShift{QStringLiteral("List1"), c.at, c.count}),
                  expected)
            << c.formula << " at " << c.at << " count " << c.count;
    }
    // References to another sheet follow that sheet's rows only.
    EXPECT_EQ(ShiftFormulaRows(QStringLiteral("A9+List1!A9"), QStringLiteral("Souhrn"),
                               RowShift{QStringLiteral("list1"), 5, 1}),
              QStringLiteral("A9+List1!A10"));
}

// Unlike a row shift, a copy leaves parts with $ alone: three rows down and one column right, $A1
// becomes $A4 and A$1 becomes B$1. A reference pushed above row 1 turns into #REF!.
TEST(FormulaRefs, CopiedFormulaMovesRelativeParts)
{
    const struct {
        const char *formula;
        int rows, columns;
        const char *expected;
    } cases[] = {
        {"A1+B2", 3, 0, "A4+B5"},
        {"$A$1+A$1+$A1", 3, 1, "$A$1+B$1+$A4"},
        {"SUM(C2:C9)", 10, 0, "SUM(C12:C19)"},
        {"A2", -1, 0, "A1"},
        {"A2", -2, 0, "#REF!"},
        {"SUM(B:B)", 5, 1, "SUM(C:C)"},
        {"\"A1\"", 5, 0, "\"A1\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TranslateFormula(QString::fromUtf8(c.formula), c.rows, c.columns), QString::fromUtf8(c.expected))
            << c.formula;
}

// Spans follow the same arithmetic as ranges in formulas: with rows 5 and 6 deleted, 4..7 keeps
// rows 4 and 7 and becomes 4..5. A span deleted whole is reported by a false result.
TEST(FormulaRefs, RowSpansOfMergesAndBreaks)
{
    const struct {
        int top, bottom, at, count;
        bool kept;
        int newTop, newBottom;
    } cases[] = {
        {3, 4, 5, 1, true, 3, 4},   {5, 6, 5, 1, true, 6, 7},   {3, 6, 5, 2, true, 3, 8},
        {5, 6, 5, -2, false, 0, 0}, {7, 8, 5, -2, true, 5, 6},  {4, 7, 5, -2, true, 4, 5},
        {6, 9, 5, -2, true, 5, 7},  {1, 2, 5, -2, true, 1, 2},
    };
    for (const auto &c : cases) {
        // Copies, because ShiftRowSpan writes the new bounds through its pointers.
        int top = c.top, bottom = c.bottom;
        const bool kept = ShiftRowSpan(&top, &bottom, RowShift{QString(), c.at, c.count});
        EXPECT_EQ(kept, c.kept) << c.top << ".." << c.bottom << " at " << c.at << " count " << c.count;
        // For a deleted span the table's bounds are mere fillers, so they are compared only when
        // both sides say the span survives.
        if (kept && c.kept) {
            EXPECT_EQ(top, c.newTop);
            EXPECT_EQ(bottom, c.newBottom);
        }
    }
}

TEST(FormulaRefs, FirstCellOfNameReference)
{
    QString sheet;
    int row = 0, column = 0;
    ASSERT_TRUE(FirstCellOfReference(QStringLiteral("List1!$B$3"), &sheet, &row, &column));
    EXPECT_EQ(sheet, QStringLiteral("List1"));
    EXPECT_EQ(row, 3);
    EXPECT_EQ(column, 2);
    // A range gives its top left cell, and the quotes are not part of the sheet name returned.
    ASSERT_TRUE(FirstCellOfReference(QStringLiteral("'List 1'!$C$7:$F$9"), &sheet, &row, &column));
    EXPECT_EQ(sheet, QStringLiteral("List 1"));
    EXPECT_EQ(row, 7);
    EXPECT_EQ(column, 3);
    EXPECT_FALSE(FirstCellOfReference(QStringLiteral("#REF!"), &sheet, &row, &column));
    EXPECT_FALSE(FirstCellOfReference(QStringLiteral("\"text\""), &sheet, &row, &column));
    EXPECT_EQ(QuoteSheetName(QStringLiteral("List1")), QStringLiteral("List1"));
    EXPECT_EQ(QuoteSheetName(QStringLiteral("List 1")), QStringLiteral("'List 1'"));
    // A name that reads like a cell needs quotes even without a space, and an apostrophe inside a
    // quoted name is doubled.
    EXPECT_EQ(QuoteSheetName(QStringLiteral("A1")), QStringLiteral("'A1'"));
    EXPECT_EQ(QuoteSheetName(QStringLiteral("Jan's")), QStringLiteral("'Jan''s'"));
}

} // namespace
