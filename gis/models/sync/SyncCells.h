#pragma once

// The cells of a forester's table as the synchronisations read them. A
// blank cell is a value the table lacks, not 0: the model keeps what it
// holds. A cell that does not read as the column's kind of value (text in
// a number column, a fraction in a whole-number column) is not written
// either; the run lists it. Numbers are read with either decimal separator.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace bde {
class Table;
}

namespace pluvo::sync {

enum class CellState {
    Absent,     // the column is not chosen or the table lacks it
    Blank,      // the cell is empty
    Value,      // the cell holds a value of the column's kind
    Unreadable, // the cell holds something else
};

struct Cell {
    CellState state = CellState::Absent;
    QString text; // the cell as it stands, trimmed
    double number = 0;

    bool absent() const { return state == CellState::Absent; }
    bool blank() const { return state == CellState::Blank; }
    bool value() const { return state == CellState::Value; }
    bool unreadable() const { return state == CellState::Unreadable; }
    int integer() const { return int(number); }
};

// The cell of `column` in the table's current row read as text: Blank when
// it holds nothing but blanks.
Cell TextCell(bde::Table &table, const QString &column);
// ... as a number: a decimal comma or point, Unreadable for any other text.
Cell NumberCell(bde::Table &table, const QString &column);
// ... as a whole number: also Unreadable for a fraction ("2,5").
Cell IntegerCell(bde::Table &table, const QString &column);

// The protocol line of a cell the row cannot give: `where` says which row.
QString UnreadableCellLine(const QString &where, const QString &column, const QString &text);
// The protocol line of a row left alone because address cells are blank.
QString BlankAddressLine(const QString &where, const QString &columns);
// The protocol line of two rows that address one element; neither writes.
QString DuplicateRowsLine(int firstRow, int secondRow, const QString &what);
// ... of two or more rows (in table order) that address one element.
QString DuplicateRowsLine(const QList<int> &rows, const QString &what);
// "řádek N" of the table's current row, the way the lines above name rows.
QString RowName(int row);

// The rows of a table that give one address with different values: a
// run writes none of them (the last would silently win) and lists them.
// Rows that repeat one another cell for cell are no conflict; once any
// row of the address differs, its copies are refused with the rest.
class DuplicateRows {
public:
    // Walks the table from its first row; `key` reads the current row's
    // address, an empty text when it has none. Rows count from 1.
    void Find(bde::Table &table, const std::function<QString()> &key);
    bool Contains(int row) const { return m_rows.contains(row); }
    // The line on the address whose first row is `row`, given once.
    QStringList TakeLines(int row) { return m_lines.take(row); }

private:
    QSet<int> m_rows;
    QHash<int, QStringList> m_lines;
};

} // namespace pluvo::sync
