#pragma once

// Cell references inside formula texts: column letters, A1 texts, the
// structural shift of references when rows are inserted or deleted, the
// translation of relative references when a formula is copied, and the
// turning of R1C1 formulas into A1 ones.
//
// The scanner knows what a formula may hold around references: string
// literals, quoted and plain sheet names before "!", function names before
// "(", bracketed parts and defined names; only what is a reference by the
// grammar of A1 references is changed, the rest of the text is kept as it is.

#include <QString>

#include <vector>

namespace excel {

inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;

// "A" for 1, "Z" for 26, "AA" for 27 ... ; empty for a column out of range.
QString ColumnLetters(int column);
// The column of letters "A" .. "XFD" (either case); 0 when not a column.
int ColumnFromLetters(QStringView letters);
// "B7" for row 7, column 2.
QString CellName(int row, int column);
// The row and column of "B7" or "$B$7"; false when the text is not one cell.
bool ParseCellName(const QString &text, int *row, int *column);


// Rows `at` .. are moved down by `count` (count > 0), or the rows
// at .. at - count - 1 are deleted (count < 0), on the sheet `sheet`.
struct RowShift {
    QString sheet;
    int at = 0;
    int count = 0;
};

// One end of a reference: a cell, a whole row or a whole column.
struct FormulaRefEnd {
    int row = 0; // 0: no row part (a whole column)
    int column = 0; // 0: no column part (a whole row)
    bool rowAbsolute = false;
    bool columnAbsolute = false;
};

// A reference of a formula: one end, or two for a range, on the formula's
// own sheet or on a named one.
struct FormulaReference {
    bool hasSheet = false;
    QString sheet; // unquoted
    FormulaRefEnd first;
    FormulaRefEnd second;
    bool range = false;
};

// A formula (or the reference of a name) read once: its references are
// kept as numbers, so that a shift of rows changes numbers only; the text
// is made again when it is asked for.
class FormulaText {
public:
    FormulaText() = default;
    explicit FormulaText(const QString &text);
    const QString &text() const;
    // Moves the references as ShiftFormulaRows does; true when any moved.
    bool shiftRows(const QString &ownSheet, const RowShift &shift);
    // See GreatestRowOfFormula.
    int greatestRow() const { return greatest_; }
    // The sheet, row and column of the first reference (see
    // FirstCellOfReference).
    bool firstCell(QString *sheet, int *row, int *column) const;

private:
    struct Piece {
        QString literal; // text that is no reference (with a sheet part)
        bool isReference = false;
        bool error = false; // deleted: "#REF!"
        FormulaReference reference;
    };
    void updateGreatestRow();
    std::vector<Piece> pieces_;
    mutable QString text_;
    mutable bool textValid_ = true;
    int greatest_ = 0;
};

// Moves the rows top .. bottom (a range, a merged area, or top == bottom
// for one row) as `shift` moves rows; false when all of them are deleted.
bool ShiftRowSpan(int *top, int *bottom, const RowShift &shift);

// The formula with every reference to `shift.sheet` moved as the rows
// move. Unqualified references belong to `ownSheet`. A reference that lies
// wholly in deleted rows becomes "#REF!"; a range loses its deleted rows.
// The greatest row the result names goes to `greatestRow` when given (see
// GreatestRowOfFormula).
QString ShiftFormulaRows(const QString &formula, const QString &ownSheet, const RowShift &shift,
                         int *greatestRow = nullptr);

// The formula of a cell copied by `rows` and `columns`: relative parts of
// references move, absolute ("$") parts stay. A reference moved off the
// sheet becomes "#REF!".
QString TranslateFormula(const QString &formula, int rows, int columns);

// The R1C1 formula of the cell (row, column) as an A1 formula: "R2C3" is
// "$C$2", "R[1]C[-1]" is relative to the cell, "RC" the cell itself,
// "R2:R4" whole rows, "C3" a whole column.
QString FormulaR1C1ToA1(const QString &formula, int row, int column);

// The greatest row any reference of the formula names (kMaxRows for whole
// columns); 0 when it names none. A row inserted or deleted below it leaves
// the formula as it is.
int GreatestRowOfFormula(const QString &formula);

// The sheet, row and column of the first cell of a defined name's
// reference ("List1!$B$3", "'List 1'!$B$3:$D$3"); false when it does not
// refer to one cell or range.
bool FirstCellOfReference(const QString &reference, QString *sheet, int *row, int *column);

// The sheet name as a formula writes it: quoted when it needs quotes.
QString QuoteSheetName(const QString &sheet);

} // namespace excel
