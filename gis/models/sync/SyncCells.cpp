/*
 * Reads the current row's cells and builds the protocol lines about them. A cell passes through up
 * to three stages, text, number and whole number, each calling the one before it and turning a
 * value it cannot accept into Unreadable. The duplicate search walks the whole table and leaves
 * the cursor at its end, so a run must make that pass first and then start its own walk from the
 * first row. Rows are matched by position counted from 1, so the walk has to count every row, the
 * skipped ones too.
 */
#include "gis/models/sync/SyncCells.h"

#include "platform/port/bde/Table.h"

#include <cmath>
#include <limits>

namespace pluvo::sync {

Cell TextCell(bde::Table &table, const QString &column)
{
    Cell cell;
    // Returning here keeps the state Absent, so a column that is not chosen never looks like a
    // blank cell.
    if (column.isEmpty() || table.fieldIndex(column) < 0)
        return cell;
    const bde::Field field = table.fieldByName(column);
    cell.text = field.isNull() ? QString() : field.asString().trimmed();
    cell.state = cell.text.isEmpty() ? CellState::Blank : CellState::Value;
    return cell;
}

Cell NumberCell(bde::Table &table, const QString &column)
{
    Cell cell = TextCell(table, column);
    if (!cell.value())
        return cell;
    const QVariant v = table.fieldByName(column).value();
    bool ok = false;
    if (v.typeId() == QMetaType::QString) {
        QString t = cell.text;
        // "2,5" is read as 2.5. "1.234,5" turns into "1.234.5" and fails, so grouped thousands end
        // up Unreadable.
        t.replace(QLatin1Char(','), QLatin1Char('.'));
        cell.number = t.toDouble(&ok);
    } else if (v.typeId() != QMetaType::Bool) {
        // Number columns hold numbers; a date or a logical value is none.
        cell.number = v.toDouble(&ok);
    }
    if (!ok || !std::isfinite(cell.number))
        cell.state = CellState::Unreadable;
    return cell;
}

Cell IntegerCell(bde::Table &table, const QString &column)
{
    Cell cell = NumberCell(table, column);
    // 2.0 passes and 2.5 does not. The range test keeps the cast in Cell::integer() defined.
    if (cell.value() &&
        (cell.number != std::nearbyint(cell.number) || std::abs(cell.number) > std::numeric_limits<int>::max()))
        cell.state = CellState::Unreadable;
    return cell;
}

QString RowName(int row)
{
    return QStringLiteral("řádek ") + QString::number(row);
}

QString UnreadableCellLine(const QString &where, const QString &column, const QString &text)
{
    return QStringLiteral(" Nečitelná hodnota: ") + where + QLatin1Char(' ') + column + QStringLiteral(" \"") +
           text + QStringLiteral("\" - nezapsáno");
}

QString BlankAddressLine(const QString &where, const QString &columns)
{
    return QStringLiteral(" Prázdná adresa: ") + where + QLatin1Char(' ') + columns +
           QStringLiteral(" - řádek vynechán");
}

QString DuplicateRowsLine(int firstRow, int secondRow, const QString &what)
{
    return DuplicateRowsLine(QList<int>{firstRow, secondRow}, what);
}

QString DuplicateRowsLine(const QList<int> &rows, const QString &what)
{
    // Rows {1, 3} read "řádek 1 a řádek 3", rows {1, 3, 5} read "řádky 1, 3 a 5".
    if (rows.size() <= 2)
        return QStringLiteral(" Dvakrát v DB: ") + what + QStringLiteral(" (") + RowName(rows.value(0)) +
               QStringLiteral(" a ") + RowName(rows.value(1)) + QStringLiteral(") - nezapsáno");
    QStringList numbers;
    for (int row : rows)
        numbers << QString::number(row);
    const QString last = numbers.takeLast();
    return QStringLiteral(" Vícekrát v DB: ") + what + QStringLiteral(" (řádky ") +
           numbers.join(QStringLiteral(", ")) + QStringLiteral(" a ") + last + QStringLiteral(") - nezapsáno");
}

void DuplicateRows::Find(bde::Table &table, const std::function<QString()> &key)
{
    // Every row of an address, and whether any of them differs from the
    // first: one disagreement refuses them all, copies of the first too.
    struct Address {
        QStringList cells; // the first row's
        QList<int> rows;
        bool disagree = false;
    };
    QHash<QString, Address> addresses;
    QStringList order;
    int row = 0;
    for (table.first(); !table.eof(); table.next()) {
        ++row;
        const QString address = key();
        if (address.isEmpty())
            continue;
        // All columns are compared, so a difference in a column the run does not use also counts
        // as a conflict.
        QStringList cells;
        for (int i = 0; i < table.fieldCount(); ++i)
            cells << table.field(i).asString();
        auto it = addresses.find(address);
        if (it == addresses.end()) {
            addresses.insert(address, Address{cells, {row}, false});
            order << address;
            continue;
        }
        it->rows << row;
        it->disagree = it->disagree || it->cells != cells;
    }
    for (const QString &address : std::as_const(order)) {
        const Address &a = addresses[address];
        if (!a.disagree)
            continue;
        for (int r : a.rows)
            m_rows.insert(r);
        // Filed under the first row, so the line comes out when the walk reaches that row.
        m_lines[a.rows.front()] << DuplicateRowsLine(a.rows, address);
    }
}

} // namespace pluvo::sync
