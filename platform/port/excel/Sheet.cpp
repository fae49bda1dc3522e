// A sheet of a workbook: its cells and their values, row heights, and rows
// inserted, deleted and copied with their merges and page breaks.

#include "platform/port/excel/Workbook.h"

#include "platform/port/excel/ExcelError.h"
#include "platform/port/excel/StyleSheet.h"
#include "platform/port/excel/WorkbookXml.h"
#include "platform/port/excel/XmlFragments.h"
#include "platform/port/excel/ZipPackage.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace excel {

using namespace detail;

namespace {

// to_chars writes the shortest digits that read back as the same double, with a point whatever the
// locale: 0.1 gives "0.1" and not a row of seventeen digits. The longest such text has 24
// characters, so the buffer holds every value and the result needs no error check.
QString NumberText(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

} // namespace

// Tells whether a text is to be stored as a number and, if so, puts it in *value; on false *value
// is left alone. A decimal comma counts as a point, so "12,5" gives 12.5, while "007", "1 000",
// ".5" and "1e3" stay texts.
bool IsPlainDecimal(const QString &text, double *value)
{
    // Reports write tens of thousands of cells through here, so the shape
    // "^[-+]?(0|[1-9][0-9]*)([.,][0-9]+)?$" is checked by hand. Its "$"
    // also stands before one final line feed, which the conversion then
    // skips as trailing blank space: "12\n" is the number 12.
    qsizetype end = text.size();
    if (end == 0 || end > 32)
        return false;
    const char16_t *c = reinterpret_cast<const char16_t *>(text.constData());
    if (c[end - 1] == u'\n')
        --end;
    auto isDigit = [](char16_t ch) { return ch >= u'0' && ch <= u'9'; };
    char ascii[33];
    qsizetype i = 0;
    const bool negative = end > 0 && c[0] == u'-';
    if (end > 0 && (c[0] == u'-' || c[0] == u'+'))
        ascii[i] = char(c[i]), ++i;
    const qsizetype whole = i;
    while (i < end && isDigit(c[i]))
        ascii[i] = char(c[i]), ++i;
    const qsizetype wholeDigits = i - whole;
    // A leading zero is accepted only as the sole whole digit: "0,5" goes on, while "0123" is
    // refused and so keeps its zero as a text.
    if (wholeDigits == 0 || (wholeDigits > 1 && c[whole] == u'0'))
        return false;
    qsizetype fraction = 0;
    if (i < end && (c[i] == u'.' || c[i] == u',')) {
        ascii[i] = '.', ++i;
        const qsizetype first = i;
        while (i < end && isDigit(c[i]))
            ascii[i] = char(c[i]), ++i;
        fraction = i - first;
        if (fraction == 0)
            return false;
    }
    if (i != end)
        return false;
    // More digits than a double keeps: a code, not a number.
    if (wholeDigits + fraction > 15)
        return false;
    if (fraction == 0) {
        // Up to 15 digits are exact in a double, as the conversion reads them.
        qint64 n = 0;
        // With no fraction the first loop stopped at end, so digits alone lie between whole and
        // end. Negating the double and not the integer keeps the sign of "-0".
        for (qsizetype k = whole; k < end; ++k)
            n = n * 10 + (c[k] - u'0');
        *value = negative ? -double(n) : double(n);
        return true;
    }
    // Both conversions round correctly, so they give the same double.
    double parsed = 0;
    // from_chars takes a minus but not a plus, so a leading plus is stepped over.
    const qsizetype from = ascii[0] == '+' ? 1 : 0;
    const auto r = std::from_chars(ascii + from, ascii + end, parsed);
    if (r.ec != std::errc() || r.ptr != ascii + end)
        return false;
    *value = parsed;
    return true;
}

// --- Sheet ------------------------------------------------------------------

Sheet::Sheet(Workbook *workbook, const QString &name) : workbook_(workbook), name_(name) {}

namespace {

void CheckCell(const Sheet &sheet, int row, int column)
{
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
        throw ExcelError(QStringLiteral("Buňka (řádek %1, sloupec %2) leží mimo list \"%3\" sešitu \"%4\".")
                             .arg(row)
                             .arg(column)
                             .arg(sheet.name(), sheet.workbook()->fileName()));
}

} // namespace

// Returns null for a missing row or cell and creates neither. The cells of a row are kept ordered
// by column, which the binary search needs. The pointer holds until a cell is next added to that
// row or taken from it.
Cell *Sheet::findCell(int row, int column)
{
    // A writer that clears a cell of the row it fills finds the row at hand.
    Row *found = cachedRow_ && cachedRowNumber_ == row ? cachedRow_ : nullptr;
    if (!found) {
        auto it = rows_.find(row);
        if (it == rows_.end())
            return nullptr;
        found = &it->second;
    }
    auto &cells = found->cells;
    auto at = std::lower_bound(cells.begin(), cells.end(), column,
                               [](const Cell &c, int col) { return c.column < col; });
    return at != cells.end() && at->column == column ? &*at : nullptr;
}

const Cell *Sheet::findCell(int row, int column) const
{
    return const_cast<Sheet *>(this)->findCell(row, column);
}

Row &Sheet::rowAt(int row)
{
    // Writers fill a sheet row by row, a cell after another: the row last
    // reached is kept at hand instead of looked up again for every cell.
    if (cachedRow_ && cachedRowNumber_ == row)
        return *cachedRow_;
    // Creates the row when it is missing. The pointer survives rows added to the map, since a
    // map's nodes stay where they are, but not the removal of its row or a change of its number:
    // insertRows, deleteRows and copyRange call forgetCachedRow before they do either.
    cachedRow_ = &rows_[row];
    cachedRowNumber_ = row;
    return *cachedRow_;
}

// Finds the cell or creates it at its column's place. The reference holds only until another cell
// is put in the same row, as the vector may then move its cells.
Cell &Sheet::cellAt(int row, int column)
{
    CheckCell(*this, row, column);
    auto &cells = rowAt(row).cells;
    // Filling from left to right ends here: a column beyond the last one is appended without a
    // search, and the order by column is kept.
    if (cells.empty() || cells.back().column < column) {
        cells.push_back(Cell{column});
        return cells.back();
    }
    auto at = std::lower_bound(cells.begin(), cells.end(), column,
                               [](const Cell &c, int col) { return c.column < col; });
    if (at == cells.end() || at->column != column)
        at = cells.insert(at, Cell{column});
    return *at;
}

// Empties a cell but leaves its column and style. The cell knows a formula only by its index in
// the workbook, which is given back here. This has to happen before the cell's kind or text is
// overwritten or the cell is erased, because afterwards the index is lost.
void Sheet::releaseCell(Cell &cell)
{
    if (cell.kind == CellKind::Formula)
        workbook_->releaseFormula(cell.text);
    cell.kind = CellKind::Empty;
    cell.text = -1;
    cell.number = 0;
}

void Sheet::setCellKind(int row, int column, CellKind kind, int text, double number)
{
    Cell &c = cellAt(row, column);
    // The release comes first, as it resets the three fields set next. The caller has already
    // registered a new formula by now, so its index exists before the old one is given back.
    releaseCell(c);
    c.kind = kind;
    c.text = text;
    c.number = number;
    touch();
}

CellKind Sheet::kind(int row, int column) const
{
    const Cell *c = findCell(row, column);
    return c ? c->kind : CellKind::Empty;
}

QString Sheet::text(int row, int column) const
{
    const Cell *c = findCell(row, column);
    if (!c)
        return {};
    switch (c->kind) {
    case CellKind::Empty: return {};
    case CellKind::Number: return NumberText(c->number);
    case CellKind::String: return workbook_->sharedString(c->text);
    case CellKind::Bool: return c->number != 0 ? QStringLiteral("PRAVDA") : QStringLiteral("NEPRAVDA");
    case CellKind::Error:
    case CellKind::IsoDate: return workbook_->otherText(c->text);
    case CellKind::Formula: return u'=' + workbook_->formulaText(c->text);
    }
    return {};
}

double Sheet::number(int row, int column) const
{
    const Cell *c = findCell(row, column);
    return c && (c->kind == CellKind::Number || c->kind == CellKind::Bool) ? c->number : 0;
}

QString Sheet::formula(int row, int column) const
{
    const Cell *c = findCell(row, column);
    return c && c->kind == CellKind::Formula ? workbook_->formulaText(c->text) : QString();
}

int Sheet::style(int row, int column) const
{
    const Cell *c = findCell(row, column);
    return c ? c->style : -1;
}

// The kind follows from the text: "12,5" becomes the number 12.5 and "0123" a string. An empty
// text is no number and reaches setString, which clears the cell.
void Sheet::setValue(int row, int column, const QString &text)
{
    double value = 0;
    if (IsPlainDecimal(text, &value))
        setNumber(row, column, value);
    else
        setString(row, column, text);
}

void Sheet::setString(int row, int column, const QString &text)
{
    // An empty string is not stored: the cell loses its content, keeps its style, and is not
    // created if it is missing.
    if (text.isEmpty()) {
        clear(row, column);
        return;
    }
    // The position is checked before the text is registered, so that a wrong one leaves no entry
    // in the workbook. setFormula does the same.
    CheckCell(*this, row, column);
    setCellKind(row, column, CellKind::String, workbook_->addSharedString(text), 0);
}

void Sheet::setNumber(int row, int column, double value)
{
    // Infinity and NaN cannot be written as a cell's number, so an error value takes their place;
    // kind then answers Error and number answers 0.
    if (!std::isfinite(value)) {
        CheckCell(*this, row, column);
        setCellKind(row, column, CellKind::Error, workbook_->addOtherText(QStringLiteral("#NUM!")), 0);
        return;
    }
    setCellKind(row, column, CellKind::Number, -1, value);
}

void Sheet::setFormula(int row, int column, const QString &formula)
{
    CheckCell(*this, row, column);
    // Formulas are kept without their "="; text puts it back and formula leaves it off.
    const QString text = formula.startsWith(u'=') ? formula.mid(1) : formula;
    setCellKind(row, column, CellKind::Formula, workbook_->addFormula(text, this), 0);
}

void Sheet::setFormulaR1C1(int row, int column, const QString &formula)
{
    CheckCell(*this, row, column);
    // Relative references in R1C1 form depend on the cell they stand in, so its position goes into
    // the conversion: in B3 the reference R[-1]C means B2. A lone "=" and a text without one are
    // taken as plain values.
    if (formula.startsWith(u'=') && formula.size() > 1)
        setFormula(row, column, FormulaR1C1ToA1(formula.mid(1), row, column));
    else
        setValue(row, column, formula);
}

void Sheet::clear(int row, int column)
{
    if (Cell *c = findCell(row, column)) {
        releaseCell(*c);
        touch();
    }
}

void Sheet::setBottomBorder(int row, int column, BorderWeight weight)
{
    QString style = QStringLiteral("thin");
    switch (weight) {
    case BorderWeight::Hairline: style = QStringLiteral("hair"); break;
    case BorderWeight::Thin: style = QStringLiteral("thin"); break;
    case BorderWeight::Medium: style = QStringLiteral("medium"); break;
    case BorderWeight::Thick: style = QStringLiteral("thick"); break;
    }
    Cell &c = cellAt(row, column);
    c.style = workbook_->styles_->withBottomBorder(c.style, style);
    touch();
}

QString Sheet::bottomBorderStyle(int row, int column) const
{
    return workbook_->styles_->bottomBorderOf(style(row, column));
}

// Start counts from 1, and a length reaching past the text is cut to its end. For "Celkem 12" with
// start 8 and length 2, from is 7 and to is 9: "Celkem " stays a plain run and "12" gets the font.
// A cell that holds no string, or a part that covers the whole text, gets the font through the
// cell's style instead.
void Sheet::setCharactersFont(int row, int column, int start, int length, const QString &fontName, int size,
                              const QString &fontStyle)
{
    bool bold = false, italic = false;
    ParseFontStyle(fontStyle, &bold, &italic);
    Cell &c = cellAt(row, column);
    const QString text = c.kind == CellKind::String ? workbook_->sharedString(c.text) : QString();
    const int from = std::max(1, start) - 1;
    const int to = length <= 0 ? from : int(std::min<qint64>(qint64(from) + length, text.size()));
    if (c.kind != CellKind::String || (from == 0 && to >= text.size())) {
        c.style = workbook_->styles_->withFont(c.style, fontName, size, bold, italic);
        touch();
        return;
    }
    if (from >= to)
        return;
    // A part of a text: the cell's string becomes runs, the given part
    // with its own font.
    QString runs;
    auto plainRun = [&](int a, int b) {
        if (b > a)
            runs += QStringLiteral("<r>") + TextElement(text.mid(a, b - a)) + QStringLiteral("</r>");
    };
    plainRun(0, from);
    runs += QStringLiteral("<r><rPr>") + (bold ? QStringLiteral("<b/>") : QString()) +
            (italic ? QStringLiteral("<i/>") : QString()) +
            QStringLiteral("<sz val=\"%1\"/><rFont val=\"%2\"/></rPr>").arg(size).arg(EscapeXml(fontName)) +
            TextElement(text.mid(from, to - from)) + QStringLiteral("</r>");
    plainRun(to, int(text.size()));
    c.text = workbook_->richString(text, runs);
    touch();
}

double Sheet::defaultRowHeight() const
{
    return defaultRowHeight_;
}

double Sheet::rowHeight(int row) const
{
    auto it = rows_.find(row);
    if (it == rows_.end())
        return defaultRowHeight_;
    const double height = writtenHeight(row, it->second);
    return height >= 0 ? height : defaultRowHeight_;
}

void Sheet::setRowHeight(int row, double points)
{
    CheckCell(*this, row, 1);
    Row &r = rows_[row];
    // The flag set with it makes writtenHeight return this height as it is, without fitting it to
    // the row's texts.
    r.height = points;
    r.customHeight = true;
    touch();
}

double Sheet::rowHeightSum(int first, int last) const
{
    if (last < first)
        return 0;
    first = std::max(first, 1);
    last = std::min(last, kMaxRows);
    double sum = 0;
    int counted = 0;
    // Only stored rows are visited; the others are counted and taken at the default. For rows 2 to
    // 10 with a default of 15, where only rows 3 (height 20) and 4 (no height) are stored, the
    // loop gives 35 and the other seven rows add 105, together 140.
    for (auto it = rows_.lower_bound(first); it != rows_.end() && it->first <= last; ++it) {
        sum += it->second.height >= 0 ? it->second.height : defaultRowHeight_;
        ++counted;
    }
    return sum + double(last - first + 1 - counted) * defaultRowHeight_;
}

int Sheet::lastColumn() const
{
    int last = 0;
    // The cells are ordered by column, so a row's last one is its furthest. Cells with nothing but
    // a style count too; a sheet without cells gives 0.
    for (const auto &[r, row] : rows_)
        if (!row.cells.empty())
            last = std::max(last, row.cells.back().column);
    return last;
}

void Sheet::shiftOwnRows(const RowShift &shift)
{
    // The callback answers true for an area that is to go: one whose rows are all deleted, or one
    // left as a single cell, as A2:A4 is once rows 3 and 4 are deleted.
    merges_.rewrite([&](CellRange &m) {
        return !ShiftRowSpan(&m.top, &m.bottom, shift) || (m.top == m.bottom && m.left == m.right);
    });
    std::erase_if(breaks_, [&](PageBreak &b) {
        int bottom = b.before;
        return !ShiftRowSpan(&b.before, &bottom, shift) || b.before <= 1;
    });
}

void Sheet::insertRows(int row, int count)
{
    CheckCell(*this, row, 1);
    if (count <= 0)
        return;
    count = std::min(count, kMaxRows);
    forgetCachedRow();
    // Rows pushed off the end of the sheet must be empty.
    std::vector<int> &moving = movingRows_;
    moving.clear();
    for (auto it = rows_.lower_bound(row); it != rows_.end(); ++it)
        moving.push_back(it->first);
    // The last row moves first, so that each target number is free. With rows 5 and 6 stored and
    // one row inserted at 5, 6 goes to 7 and then 5 to 6; the other way round 5 would meet the old
    // 6 and be lost. Extracting the node changes its number without copying its cells.
    for (auto k = moving.rbegin(); k != moving.rend(); ++k) {
        auto node = rows_.extract(*k);
        if (*k + qint64(count) > kMaxRows) {
            if (!node.mapped().cells.empty())
                throw ExcelError(QStringLiteral("Do listu \"%1\" sešitu \"%2\" nelze vložit řádky: list je plný.")
                                     .arg(name_, workbook_->fileName()));
            continue;
        }
        node.key() += count;
        rows_.insert(std::move(node));
    }
    // The new rows take the formats of the row above, as a spreadsheet does.
    if (auto above = rows_.find(row - 1); above != rows_.end()) {
        Row blank;
        blank.height = above->second.height;
        blank.customHeight = above->second.customHeight;
        blank.style = above->second.style;
        blank.customFormat = above->second.customFormat;
        for (const Cell &c : above->second.cells)
            if (c.style >= 0)
                blank.cells.push_back(Cell{c.column, c.style});
        // The new rows lie one after another just before the first moved
        // row: each goes in at its place without a search.
        if (blank.height >= 0 || blank.style >= 0 || !blank.cells.empty()) {
            auto next = rows_.lower_bound(row);
            for (int k = 0; k < count && row + k <= kMaxRows; ++k)
                rows_.emplace_hint(next, row + k, blank);
        }
    }
    const RowShift shift{name_, row, count};
    shiftOwnRows(shift);
    workbook_->shiftRows(shift);
    touch();
}

void Sheet::deleteRows(int first, int last)
{
    if (last < first)
        return;
    CheckCell(*this, first, 1);
    CheckCell(*this, last, 1);
    forgetCachedRow();
    auto from = rows_.lower_bound(first);
    auto to = rows_.upper_bound(last);
    // Formulas must be given back while their cells still exist; erasing the rows alone would
    // leave them registered in the workbook.
    for (auto it = from; it != to; ++it)
        for (Cell &c : it->second.cells)
            releaseCell(c);
    rows_.erase(from, to);
    const int n = last - first + 1;
    std::vector<int> &moving = movingRows_;
    moving.clear();
    for (auto it = rows_.upper_bound(last); it != rows_.end(); ++it)
        moving.push_back(it->first);
    // Here the first row moves first, the reverse of insertRows: with row 4 deleted, 5 goes to 4
    // and thereby frees its number for 6.
    for (int k : moving) {
        auto node = rows_.extract(k);
        node.key() -= n;
        rows_.insert(std::move(node));
    }
    const RowShift shift{name_, first, -n};
    shiftOwnRows(shift);
    workbook_->shiftRows(shift);
    touch();
}

void Sheet::copyRange(const CellRange &source, int targetRow, int targetColumn)
{
    CheckCell(*this, source.top, source.left);
    CheckCell(*this, source.bottom, source.right);
    CheckCell(*this, targetRow, targetColumn);
    if (source.bottom < source.top || source.right < source.left)
        return;
    // Only a copy of full rows put at column 1 carries the rows' heights, styles and other
    // attributes; a copy of some columns leaves the target rows' own.
    const bool wholeRows = source.left == 1 && source.right == kMaxColumns && targetColumn == 1;
    const int dr = targetRow - source.top;
    const int dc = targetColumn - source.left;
    // Take what is copied first: source and target may overlap.
    struct Taken {
        int row;
        Row attributes;
        // One entry for each copied cell, empty if it has no formula. The texts are taken because
        // emptying the target may give back the very formulas the cells' indexes refer to.
        std::vector<QString> formulas;
    };
    std::vector<Taken> taken;
    for (auto it = rows_.lower_bound(source.top); it != rows_.end() && it->first <= source.bottom; ++it) {
        Taken t{it->first, Row{}, {}};
        if (wholeRows) {
            t.attributes = it->second;
            t.attributes.cells.clear();
        }
        for (const Cell &c : it->second.cells) {
            if (c.column < source.left || c.column > source.right)
                continue;
            t.attributes.cells.push_back(c);
            t.formulas.push_back(c.kind == CellKind::Formula ? workbook_->formulaText(c.text) : QString());
        }
        taken.push_back(std::move(t));
    }
    std::vector<CellRange> copiedMerges;
    std::vector<std::size_t> inSource;
    merges_.touchingRows(source.top, source.bottom, inSource);
    for (std::size_t k : inSource) {
        const CellRange &m = merges_.all()[k];
        if (m.top >= source.top && m.bottom <= source.bottom && m.left >= source.left && m.right <= source.right)
            copiedMerges.push_back({m.top + dr, m.left + dc, m.bottom + dr, m.right + dc});
    }

    const int lastTargetRow = std::min(kMaxRows, source.bottom + dr);
    const int lastTargetColumn = std::min(kMaxColumns, source.right + dc);
    forgetCachedRow();
    // The target is emptied first: a blank of the source is a blank there.
    for (auto it = rows_.lower_bound(targetRow); it != rows_.end() && it->first <= lastTargetRow;) {
        auto &cells = it->second.cells;
        for (Cell &c : cells)
            if (c.column >= targetColumn && c.column <= lastTargetColumn)
                releaseCell(c);
        cells.erase(std::remove_if(cells.begin(), cells.end(),
                                   [&](const Cell &c) { return c.column >= targetColumn && c.column <= lastTargetColumn; }),
                    cells.end());
        // Full rows go altogether, with their attributes; otherwise the row stays for its cells
        // outside the target columns.
        if (wholeRows)
            it = rows_.erase(it);
        else
            ++it;
    }
    for (Taken &t : taken) {
        const int row = t.row + dr;
        if (row > kMaxRows)
            continue;
        Row &target = rows_[row];
        if (wholeRows) {
            target.height = t.attributes.height;
            target.customHeight = t.attributes.customHeight;
            target.style = t.attributes.style;
            target.customFormat = t.attributes.customFormat;
            target.extraAttributes = t.attributes.extraAttributes;
        }
        for (std::size_t i = 0; i < t.attributes.cells.size(); ++i) {
            Cell c = t.attributes.cells[i];
            c.column += dc;
            if (c.column > kMaxColumns)
                continue;
            // The formula moves with the cell: copied from row 5 to row 10, dr is 5 and a relative
            // reference to A4 becomes A9. The copy registers its own text, since releaseCell will
            // later give one back for it.
            if (c.kind == CellKind::Formula)
                c.text = workbook_->addFormula(TranslateFormula(t.formulas[i], dr, dc), this);
            Cell &slot = cellAt(row, c.column);
            // The slot was emptied above, so it holds no formula to give back and is overwritten
            // whole.
            slot = c;
        }
    }
    // Merged areas of the target give way to those copied.
    merges_.removeOverlapping(CellRange{targetRow, targetColumn, lastTargetRow, lastTargetColumn});
    for (const CellRange &m : copiedMerges)
        if (m.bottom <= kMaxRows && m.right <= kMaxColumns)
            merges_.add(m);
    touch();
}

void Sheet::copyRows(int first, int last, int targetRow)
{
    copyRange(CellRange{first, 1, last, kMaxColumns}, targetRow, 1);
}

// The corners may come in either order. A single cell is no merge and changes nothing. Cells under
// the area keep their contents.
void Sheet::merge(const CellRange &range)
{
    CheckCell(*this, range.top, range.left);
    CheckCell(*this, range.bottom, range.right);
    CellRange m{std::min(range.top, range.bottom), std::min(range.left, range.right), std::max(range.top, range.bottom),
                std::max(range.left, range.right)};
    if (m.top == m.bottom && m.left == m.right)
        return;
    // An area overlapping others replaces them, as merging over them does.
    merges_.removeOverlapping(m);
    merges_.add(m);
    touch();
}

void Sheet::addPageBreakBefore(int row)
{
    CheckCell(*this, row, 1);
    if (row <= 1)
        return;
    for (const PageBreak &b : breaks_)
        if (b.before == row)
            return;
    breaks_.push_back({row, QStringLiteral(" max=\"16383\" man=\"1\"")});
    touch();
}

std::vector<int> Sheet::pageBreaksBefore() const
{
    std::vector<int> rows;
    for (const PageBreak &b : breaks_)
        rows.push_back(b.before);
    // Breaks are stored in the order they were added, so the copy is sorted for the caller.
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace excel
