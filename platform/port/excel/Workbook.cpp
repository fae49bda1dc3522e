#include "platform/port/excel/Workbook.h"

#include "platform/port/excel/ExcelError.h"
#include "platform/port/excel/StyleSheet.h"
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

namespace {

const QString kMainNs = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
const QString kRelNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString kRelTypeBase = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
const QString kSheetMainType = QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
const QString kTemplateMainType =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml");

// The order of a worksheet's elements.
const QStringList kSheetOrder = {
    QStringLiteral("sheetPr"), QStringLiteral("dimension"), QStringLiteral("sheetViews"),
    QStringLiteral("sheetFormatPr"), QStringLiteral("cols"), QStringLiteral("sheetData"),
    QStringLiteral("sheetCalcPr"), QStringLiteral("sheetProtection"), QStringLiteral("protectedRanges"),
    QStringLiteral("scenarios"), QStringLiteral("autoFilter"), QStringLiteral("sortState"),
    QStringLiteral("dataConsolidate"), QStringLiteral("customSheetViews"), QStringLiteral("mergeCells"),
    QStringLiteral("phoneticPr"), QStringLiteral("conditionalFormatting"), QStringLiteral("dataValidations"),
    QStringLiteral("hyperlinks"), QStringLiteral("printOptions"), QStringLiteral("pageMargins"),
    QStringLiteral("pageSetup"), QStringLiteral("headerFooter"), QStringLiteral("rowBreaks"),
    QStringLiteral("colBreaks"), QStringLiteral("customProperties"), QStringLiteral("cellWatches"),
    QStringLiteral("ignoredErrors"), QStringLiteral("smartTags"), QStringLiteral("drawing"),
    QStringLiteral("legacyDrawing"), QStringLiteral("legacyDrawingHF"), QStringLiteral("drawingHF"),
    QStringLiteral("picture"), QStringLiteral("oleObjects"), QStringLiteral("controls"),
    QStringLiteral("webPublishItems"), QStringLiteral("tableParts"), QStringLiteral("extLst")};

const QStringList kWorkbookNamesBefore = {QStringLiteral("sheets"), QStringLiteral("functionGroups"),
                                          QStringLiteral("externalReferences")};

[[noreturn]] void ThrowDamaged(const QString &fileName, const QString &part, const QString &why)
{
    throw ExcelError(QStringLiteral("Sešit \"%1\" je poškozený: část %2: %3").arg(fileName, part, why));
}

struct Relationship {
    QString id, type, target;
};

std::vector<Relationship> ReadRelationships(const QString &xml)
{
    std::vector<Relationship> rels;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"Relationship") {
            const QXmlStreamAttributes a = reader.attributes();
            if (a.value(QLatin1String("TargetMode")) == u"External")
                continue;
            rels.push_back({a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Type")).toString(), a.value(QLatin1String("Target")).toString()});
        }
    }
    return rels;
}

// The part a relationship target names, relative to the folder `base`.
QString ResolvePartName(const QString &base, const QString &target)
{
    QString path = target.startsWith(u'/') ? target.mid(1) : base + target;
    QStringList out;
    for (const QString &piece : path.split(u'/')) {
        if (piece == u"..") {
            if (!out.isEmpty())
                out.removeLast();
        } else if (!piece.isEmpty() && piece != u".") {
            out << piece;
        }
    }
    return out.join(u'/');
}

QString FolderOf(const QString &partName)
{
    const qsizetype slash = partName.lastIndexOf(u'/');
    return slash < 0 ? QString() : partName.left(slash + 1);
}

QString RelsPartOf(const QString &partName)
{
    return FolderOf(partName) + QStringLiteral("_rels/") + partName.mid(FolderOf(partName).size()) +
           QStringLiteral(".rels");
}

bool RelTypeIs(const QString &type, const QString &kind)
{
    return type.endsWith(u'/' + kind);
}

QString XmlText(const QByteArray &data)
{
    return QString::fromUtf8(data);
}

void AppendNumber(QByteArray &out, double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr - buffer);
}

void AppendInt(QByteArray &out, int value)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr - buffer);
}

QString NumberText(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// The text of a string item or inline string: its <t> elements, without
// the phonetic runs.
QString StringItemText(const QString &inner)
{
    QXmlStreamReader reader(QStringLiteral("<si>") + inner + QStringLiteral("</si>"));
    reader.setNamespaceProcessing(false);
    QString text;
    int phonetic = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (reader.name() == u"rPh")
                ++phonetic;
            else if (reader.name() == u"t" && phonetic == 0)
                text += reader.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (token == QXmlStreamReader::EndElement && reader.name() == u"rPh") {
            --phonetic;
        }
    }
    return text;
}

bool IsPlainStringItem(const QString &inner)
{
    const XmlFragment f = SplitXmlFragment(QStringLiteral("<si>") + inner + QStringLiteral("</si>"));
    return f.children.size() <= 1 && (f.children.empty() || f.children[0].first == u"t");
}

QString TextElement(const QString &text)
{
    const bool keepSpaces = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
    return (keepSpaces ? QStringLiteral("<t xml:space=\"preserve\">") : QStringLiteral("<t>")) + EscapeXml(text) +
           QStringLiteral("</t>");
}

} // namespace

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
        for (qsizetype k = whole; k < end; ++k)
            n = n * 10 + (c[k] - u'0');
        *value = negative ? -double(n) : double(n);
        return true;
    }
    // Both conversions round correctly, so they give the same double.
    double parsed = 0;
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

Cell *Sheet::findCell(int row, int column)
{
    auto it = rows_.find(row);
    if (it == rows_.end())
        return nullptr;
    auto &cells = it->second.cells;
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
    cachedRow_ = &rows_[row];
    cachedRowNumber_ = row;
    return *cachedRow_;
}

Cell &Sheet::cellAt(int row, int column)
{
    CheckCell(*this, row, column);
    auto &cells = rowAt(row).cells;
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
    if (text.isEmpty()) {
        clear(row, column);
        return;
    }
    CheckCell(*this, row, column);
    setCellKind(row, column, CellKind::String, workbook_->addSharedString(text), 0);
}

void Sheet::setNumber(int row, int column, double value)
{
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
    const QString text = formula.startsWith(u'=') ? formula.mid(1) : formula;
    setCellKind(row, column, CellKind::Formula, workbook_->addFormula(text, this), 0);
}

void Sheet::setFormulaR1C1(int row, int column, const QString &formula)
{
    CheckCell(*this, row, column);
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
    const double height = writtenHeight(it->second);
    return height >= 0 ? height : defaultRowHeight_;
}

void Sheet::setRowHeight(int row, double points)
{
    CheckCell(*this, row, 1);
    Row &r = rows_[row];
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
    for (auto it = rows_.lower_bound(first); it != rows_.end() && it->first <= last; ++it) {
        sum += it->second.height >= 0 ? it->second.height : defaultRowHeight_;
        ++counted;
    }
    return sum + double(last - first + 1 - counted) * defaultRowHeight_;
}

int Sheet::lastColumn() const
{
    int last = 0;
    for (const auto &[r, row] : rows_)
        if (!row.cells.empty())
            last = std::max(last, row.cells.back().column);
    return last;
}

// --- merged areas ----------------------------------------------------------

MergedAreas::Entry MergedAreas::entryOf(const CellRange &area, std::size_t position)
{
    return Entry{std::min(area.top, area.bottom), position};
}

void MergedAreas::add(const CellRange &area)
{
    const Entry e = entryOf(area, areas_.size());
    areas_.push_back(area);
    tallest_ = std::max(tallest_, std::abs(area.bottom - area.top));
    // Areas mostly come in row order: the entry then goes at the end.
    if (byFirstRow_.empty() || byFirstRow_.back() < e)
        byFirstRow_.push_back(e);
    else
        byFirstRow_.insert(std::upper_bound(byFirstRow_.begin(), byFirstRow_.end(), e), e);
}

void MergedAreas::compact(const std::vector<bool> &removed)
{
    std::vector<std::size_t> moved(areas_.size());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < areas_.size(); ++i) {
        if (removed[i])
            continue;
        areas_[kept] = areas_[i];
        moved[i] = kept++;
    }
    areas_.resize(kept);
    // The index keeps its order (a shift of rows keeps the order of the
    // areas' first rows); it is sorted anew only when the rows were
    // rearranged otherwise.
    std::size_t n = 0;
    for (const Entry &e : byFirstRow_)
        if (!removed[e.position])
            byFirstRow_[n++] = entryOf(areas_[moved[e.position]], moved[e.position]);
    byFirstRow_.resize(n);
    if (!std::is_sorted(byFirstRow_.begin(), byFirstRow_.end()))
        std::sort(byFirstRow_.begin(), byFirstRow_.end());
    tallest_ = 0;
    for (const CellRange &a : areas_)
        tallest_ = std::max(tallest_, std::abs(a.bottom - a.top));
}

void MergedAreas::rewrite(const std::function<bool(CellRange &)> &change)
{
    std::vector<bool> removed(areas_.size());
    for (std::size_t i = 0; i < areas_.size(); ++i)
        removed[i] = change(areas_[i]);
    compact(removed);
}

void MergedAreas::removeOverlapping(const CellRange &area)
{
    std::vector<std::size_t> found;
    touchingRows(area.top, area.bottom, found);
    std::vector<bool> removed;
    for (std::size_t p : found) {
        const CellRange &o = areas_[p];
        if (o.top <= area.bottom && o.bottom >= area.top && o.left <= area.right && o.right >= area.left) {
            removed.resize(areas_.size());
            removed[p] = true;
        }
    }
    if (!removed.empty())
        compact(removed);
}

void MergedAreas::touchingRows(int first, int last, std::vector<std::size_t> &positions) const
{
    positions.clear();
    // An area touching the rows starts at most tallest_ rows above them.
    auto it = std::lower_bound(byFirstRow_.begin(), byFirstRow_.end(), Entry{first - tallest_, 0});
    for (; it != byFirstRow_.end() && it->first <= last; ++it)
        if (std::max(areas_[it->position].top, areas_[it->position].bottom) >= first)
            positions.push_back(it->position);
    std::sort(positions.begin(), positions.end());
}

void Sheet::shiftOwnRows(const RowShift &shift)
{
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
    for (auto it = from; it != to; ++it)
        for (Cell &c : it->second.cells)
            releaseCell(c);
    rows_.erase(from, to);
    const int n = last - first + 1;
    std::vector<int> &moving = movingRows_;
    moving.clear();
    for (auto it = rows_.upper_bound(last); it != rows_.end(); ++it)
        moving.push_back(it->first);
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
    const bool wholeRows = source.left == 1 && source.right == kMaxColumns && targetColumn == 1;
    const int dr = targetRow - source.top;
    const int dc = targetColumn - source.left;
    // Take what is copied first: source and target may overlap.
    struct Taken {
        int row;
        Row attributes;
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
            if (c.kind == CellKind::Formula)
                c.text = workbook_->addFormula(TranslateFormula(t.formulas[i], dr, dc), this);
            Cell &slot = cellAt(row, c.column);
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
    std::sort(rows.begin(), rows.end());
    return rows;
}

void Sheet::parse(const QString &xml, const QString &partName)
{
    const QString &file = workbook_->fileName();
    QString error;
    std::vector<XmlSpan> spans;
    if (!ReadTopLevelSpans(xml, &rootStartTag_, &spans, &error))
        ThrowDamaged(file, partName, error);
    std::map<int, std::pair<QString, std::pair<int, int>>> sharedFormulas; // si -> master text, its cell
    for (const XmlSpan &span : spans) {
        const QString element = xml.mid(span.begin, span.end - span.begin);
        if (span.localName == u"dimension")
            continue; // written anew from the cells
        if (span.localName == u"sheetFormatPr") {
            bool ok = false;
            const double h = XmlAttribute(element, QStringLiteral("defaultRowHeight")).toDouble(&ok);
            if (ok && h >= 0 && h <= 409.5)
                defaultRowHeight_ = h;
            const double w = XmlAttribute(element, QStringLiteral("defaultColWidth")).toDouble(&ok);
            if (ok && w >= 0 && w <= 255)
                defaultColumnWidth_ = w;
        }
        if (span.localName == u"cols") {
            parseColumns(element);
            continue;
        }
        if (span.localName == u"mergeCells") {
            QXmlStreamReader reader(element);
            reader.setNamespaceProcessing(false);
            while (!reader.atEnd()) {
                if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"mergeCell")
                    continue;
                const QStringList ends = reader.attributes().value(QLatin1String("ref")).toString().split(u':');
                CellRange m;
                if (ends.size() != 2 || !ParseCellName(ends[0], &m.top, &m.left) ||
                    !ParseCellName(ends[1], &m.bottom, &m.right))
                    ThrowDamaged(file, partName, QStringLiteral("neplatná sloučená oblast"));
                merges_.add(m);
            }
            continue;
        }
        if (span.localName == u"rowBreaks") {
            QXmlStreamReader reader(element);
            reader.setNamespaceProcessing(false);
            while (!reader.atEnd()) {
                if (reader.readNext() != QXmlStreamReader::StartElement)
                    continue;
                if (reader.name() == u"rowBreaks") {
                    breakAttributes_ = OtherAttributes(reader.attributes(),
                                                       {QStringLiteral("count"), QStringLiteral("manualBreakCount")});
                    continue;
                }
                if (reader.name() != u"brk")
                    continue;
                bool ok = false;
                const int id = reader.attributes().value(QLatin1String("id")).toInt(&ok);
                if (!ok || id < 1 || id >= kMaxRows)
                    ThrowDamaged(file, partName, QStringLiteral("neplatný konec stránky"));
                breaks_.push_back({id + 1, OtherAttributes(reader.attributes(), {QStringLiteral("id")})});
            }
            continue;
        }
        if (span.localName != u"sheetData") {
            elements_.push_back({span.localName, element});
            continue;
        }
        QXmlStreamReader reader(element);
        reader.setNamespaceProcessing(false);
        int rowNumber = 0;
        int column = 0;
        Cell *cell = nullptr;
        int cellRow = 0;
        QString cellType;
        QString value;
        bool hasValue = false;
        bool hasFormula = false;
        QString formula;
        QString inlineInner;
        bool hasInline = false;
        auto fail = [&](const QString &why) {
            ThrowDamaged(file, partName, QStringLiteral("řádek %1: %2").arg(rowNumber).arg(why));
        };
        while (!reader.atEnd()) {
            const auto token = reader.readNext();
            if (token == QXmlStreamReader::StartElement) {
                const auto name = reader.name();
                const QXmlStreamAttributes a = reader.attributes();
                if (name == u"row") {
                    if (a.hasAttribute(QLatin1String("r"))) {
                        bool ok = false;
                        rowNumber = a.value(QLatin1String("r")).toInt(&ok);
                        if (!ok)
                            rowNumber = 0;
                    } else {
                        ++rowNumber;
                    }
                    if (rowNumber < 1 || rowNumber > kMaxRows)
                        fail(QStringLiteral("neplatné číslo řádku"));
                    Row &row = rows_[rowNumber];
                    bool ok = false;
                    const int s = a.value(QLatin1String("s")).toInt(&ok);
                    row.style = ok && s >= 0 ? s : -1;
                    row.customFormat = a.value(QLatin1String("customFormat")) == u"1" || a.value(QLatin1String("customFormat")) == u"true";
                    const double h = a.value(QLatin1String("ht")).toDouble(&ok);
                    row.height = ok && h >= 0 && h <= 409.5 ? h : -1;
                    row.customHeight = a.value(QLatin1String("customHeight")) == u"1" || a.value(QLatin1String("customHeight")) == u"true";
                    row.extraAttributes = OtherAttributes(a, {QStringLiteral("r"), QStringLiteral("spans"),
                                                              QStringLiteral("s"), QStringLiteral("customFormat"),
                                                              QStringLiteral("ht"), QStringLiteral("customHeight")});
                    column = 0;
                } else if (name == u"c") {
                    if (rowNumber == 0)
                        fail(QStringLiteral("buňka mimo řádek"));
                    int r = rowNumber;
                    if (a.hasAttribute(QLatin1String("r"))) {
                        if (!ParseCellName(a.value(QLatin1String("r")).toString(), &r, &column) || r != rowNumber)
                            fail(QStringLiteral("neplatná adresa buňky"));
                    } else {
                        ++column;
                    }
                    if (column < 1 || column > kMaxColumns)
                        fail(QStringLiteral("neplatný sloupec"));
                    cell = &cellAt(rowNumber, column);
                    cellRow = rowNumber;
                    releaseCell(*cell);
                    bool ok = false;
                    const int s = a.value(QLatin1String("s")).toInt(&ok);
                    cell->style = ok && s >= 0 ? s : -1;
                    cellType = a.value(QLatin1String("t")).toString();
                    hasValue = hasFormula = hasInline = false;
                    value.clear();
                    formula.clear();
                } else if (name == u"f" && cell) {
                    hasFormula = true;
                    const QString type = a.value(QLatin1String("t")).toString();
                    const QString si = a.value(QLatin1String("si")).toString();
                    formula = reader.readElementText(QXmlStreamReader::IncludeChildElements);
                    if (type == u"shared") {
                        bool ok = false;
                        const int index = si.toInt(&ok);
                        if (!ok)
                            fail(QStringLiteral("neplatný sdílený vzorec"));
                        if (!formula.isEmpty()) {
                            sharedFormulas[index] = {formula, {cellRow, column}};
                        } else if (auto it = sharedFormulas.find(index); it != sharedFormulas.end()) {
                            formula = TranslateFormula(it->second.first, cellRow - it->second.second.first,
                                                       column - it->second.second.second);
                        } else {
                            hasFormula = false;
                        }
                    }
                } else if (name == u"v" && cell) {
                    hasValue = true;
                    value = reader.readElementText(QXmlStreamReader::IncludeChildElements);
                } else if (name == u"is" && cell) {
                    hasInline = true;
                    const int innerStart = int(reader.characterOffset());
                    int depth = 1;
                    int innerEnd = innerStart;
                    while (depth > 0 && !reader.atEnd()) {
                        const auto t = reader.readNext();
                        if (t == QXmlStreamReader::StartElement)
                            ++depth;
                        else if (t == QXmlStreamReader::EndElement)
                            --depth;
                        if (depth == 0)
                            innerEnd = std::max(innerStart, TagStart(element, int(reader.characterOffset())));
                    }
                    inlineInner = element.mid(innerStart, innerEnd - innerStart);
                }
            } else if (token == QXmlStreamReader::EndElement && reader.name() == u"c" && cell) {
                if (hasFormula && !formula.isEmpty()) {
                    cell->kind = CellKind::Formula;
                    cell->text = workbook_->addFormula(formula, this);
                } else if (cellType == u"s") {
                    bool ok = false;
                    const int index = value.trimmed().toInt(&ok);
                    if (hasValue) {
                        if (!ok || index < 0 || index >= int(workbook_->strings_.size()))
                            fail(QStringLiteral("odkaz na neexistující text"));
                        cell->kind = CellKind::String;
                        cell->text = index;
                    }
                } else if (cellType == u"inlineStr") {
                    if (hasInline) {
                        const QString text = StringItemText(inlineInner);
                        cell->kind = CellKind::String;
                        cell->text = IsPlainStringItem(inlineInner) ? workbook_->addSharedString(text)
                                                                    : workbook_->richString(text, inlineInner);
                    }
                } else if (cellType == u"str") {
                    if (!value.isEmpty()) {
                        cell->kind = CellKind::String;
                        cell->text = workbook_->addSharedString(value);
                    }
                } else if (cellType == u"b") {
                    if (hasValue) {
                        cell->kind = CellKind::Bool;
                        cell->number = value.trimmed() == u"1" || value.trimmed() == u"true" ? 1 : 0;
                    }
                } else if (cellType == u"e" || cellType == u"d") {
                    if (hasValue) {
                        cell->kind = cellType == u"e" ? CellKind::Error : CellKind::IsoDate;
                        cell->text = workbook_->addOtherText(value);
                    }
                } else if (hasValue) {
                    bool ok = false;
                    const double v = value.trimmed().toDouble(&ok);
                    if (!ok || !std::isfinite(v))
                        fail(QStringLiteral("neplatné číslo buňky"));
                    cell->kind = CellKind::Number;
                    cell->number = v;
                }
                cell = nullptr;
            }
        }
        if (reader.hasError())
            ThrowDamaged(file, partName, reader.errorString());
    }
}

// The parts of a sheet's XML around its cells, in the schema's order: those
// kept as read and those written here; an element the order does not know
// stays after its predecessor.
struct Sheet::XmlFrame {
    QByteArray head; // the declaration, the root's start tag, what precedes <sheetData>
    QByteArray tail; // what follows </sheetData>, the root's end tag
};

Sheet::XmlFrame Sheet::xmlFrame() const
{
    std::vector<std::pair<int, QByteArray>> parts;
    int rank = 0;
    for (const RawElement &e : elements_) {
        const int known = int(kSheetOrder.indexOf(e.localName));
        if (known >= 0)
            rank = known;
        parts.emplace_back(rank, e.text.toUtf8());
    }
    const int lastRowNumber = lastRow();
    const int lastColumnNumber = lastColumn();
    QByteArray dimension = "<dimension ref=\"A1";
    if (lastRowNumber > 0 && lastColumnNumber > 0)
        dimension += ":" + CellName(lastRowNumber, lastColumnNumber).toLatin1();
    dimension += "\"/>";
    parts.emplace_back(int(kSheetOrder.indexOf(QStringLiteral("dimension"))), dimension);
    // The cells' place: what stands before it in the list sorts before it
    // at an equal rank, what is added after it sorts after it.
    if (!columns_.empty())
        parts.emplace_back(int(kSheetOrder.indexOf(QStringLiteral("cols"))), columnsXml());
    const int cellsRank = int(kSheetOrder.indexOf(QStringLiteral("sheetData")));
    const std::size_t beforeCells = parts.size();

    if (!merges_.empty()) {
        QByteArray m = "<mergeCells count=\"" + QByteArray::number(qsizetype(merges_.all().size())) + "\">";
        for (const CellRange &r : merges_.all())
            m += "<mergeCell ref=\"" + CellName(r.top, r.left).toLatin1() + ':' +
                 CellName(r.bottom, r.right).toLatin1() + "\"/>";
        m += "</mergeCells>";
        parts.emplace_back(int(kSheetOrder.indexOf(QStringLiteral("mergeCells"))), m);
    }
    if (!breaks_.empty()) {
        std::vector<PageBreak> sorted = breaks_;
        std::sort(sorted.begin(), sorted.end(), [](const PageBreak &a, const PageBreak &b) { return a.before < b.before; });
        const QByteArray n = QByteArray::number(qsizetype(sorted.size()));
        QByteArray b = "<rowBreaks count=\"" + n + "\" manualBreakCount=\"" + n + '"' + breakAttributes_.toUtf8() + '>';
        for (const PageBreak &p : sorted)
            b += "<brk id=\"" + QByteArray::number(p.before - 1) + '"' + p.extraAttributes.toUtf8() + "/>";
        b += "</rowBreaks>";
        parts.emplace_back(int(kSheetOrder.indexOf(QStringLiteral("rowBreaks"))), b);
    }
    std::vector<std::size_t> order(parts.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return parts[a].first < parts[b].first; });

    XmlFrame frame;
    frame.head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    frame.head += (rootStartTag_.isEmpty()
                       ? QStringLiteral("<worksheet xmlns=\"%1\" xmlns:r=\"%2\">").arg(kMainNs, kRelNs)
                       : rootStartTag_)
                      .toUtf8();
    for (std::size_t i : order) {
        const bool before = parts[i].first < cellsRank || (parts[i].first == cellsRank && i < beforeCells);
        (before ? frame.head : frame.tail) += parts[i].second;
    }
    frame.head += "<sheetData>";
    frame.tail.prepend("</sheetData>");
    frame.tail += "</worksheet>";
    return frame;
}

std::vector<QByteArray> Sheet::columnLetters() const
{
    const int lastColumnNumber = lastColumn();
    std::vector<QByteArray> letters(std::size_t(std::max(lastColumnNumber, 0) + 1));
    for (int c = 1; c <= lastColumnNumber; ++c)
        letters[std::size_t(c)] = ColumnLetters(c).toLatin1();
    return letters;
}

void Sheet::appendRowXml(QByteArray &data, int r, const Row &row, const std::vector<QByteArray> &letters) const
{
    const double height = writtenHeight(row);
    if (row.cells.empty() && height < 0 && row.style < 0 && row.extraAttributes.isEmpty())
        return;
    data += "<row r=\"";
    AppendInt(data, r);
    data += '"';
    if (row.style >= 0) {
        data += " s=\"";
        AppendInt(data, row.style);
        data += "\" customFormat=\"1\"";
    }
    if (height >= 0) {
        data += " ht=\"";
        AppendNumber(data, height);
        data += "\" customHeight=\"1\"";
    }
    if (!row.extraAttributes.isEmpty())
        data += row.extraAttributes.toUtf8();
    if (row.cells.empty()) {
        data += "/>";
        return;
    }
    data += '>';
    for (const Cell &c : row.cells) {
        data += "<c r=\"";
        data += letters[std::size_t(c.column)];
        AppendInt(data, r);
        data += '"';
        if (c.style >= 0) {
            data += " s=\"";
            AppendInt(data, c.style);
            data += '"';
        }
        switch (c.kind) {
        case CellKind::Empty: data += "/>"; break;
        case CellKind::Number:
            data += "><v>";
            AppendNumber(data, c.number);
            data += "</v></c>";
            break;
        case CellKind::String:
            data += " t=\"s\"><v>";
            AppendInt(data, c.text);
            data += "</v></c>";
            break;
        case CellKind::Bool: data += c.number != 0 ? " t=\"b\"><v>1</v></c>" : " t=\"b\"><v>0</v></c>"; break;
        case CellKind::Error:
        case CellKind::IsoDate:
            data += c.kind == CellKind::Error ? " t=\"e\"><v>" : " t=\"d\"><v>";
            AppendEscapedXml(data, workbook_->otherText(c.text));
            data += "</v></c>";
            break;
        case CellKind::Formula:
            data += "><f>";
            AppendEscapedXml(data, workbook_->formulaText(c.text));
            data += "</f></c>";
            break;
        }
    }
    data += "</row>";
}

std::size_t Sheet::cellCount() const
{
    std::size_t count = 0;
    for (const auto &[r, row] : rows_)
        count += row.cells.size();
    return count;
}

QByteArray Sheet::serialize() const
{
    const XmlFrame frame = xmlFrame();
    const std::vector<QByteArray> letters = columnLetters();
    QByteArray out;
    out.reserve(qsizetype(frame.head.size() + frame.tail.size() + cellCount() * 40 + rows_.size() * 24));
    out += frame.head;
    for (const auto &[r, row] : rows_)
        appendRowXml(out, r, row, letters);
    out += frame.tail;
    return out;
}

std::function<QByteArray()> Sheet::serializeInPieces() const
{
    // Pieces of about a megabyte: the frame's head, the rows, the tail.
    struct State {
        const Sheet *sheet;
        std::vector<QByteArray> letters;
        std::map<int, Row>::const_iterator next;
        QByteArray tail;
        int phase = 0;
    };
    auto state = std::make_shared<State>(State{this, columnLetters(), rows_.cbegin(), {}, 0});
    return [state]() -> QByteArray {
        constexpr qsizetype kPiece = 1 << 20;
        QByteArray piece;
        switch (state->phase) {
        case 0: {
            XmlFrame frame = state->sheet->xmlFrame();
            state->tail = std::move(frame.tail);
            state->phase = 1;
            return frame.head;
        }
        case 1:
            piece.reserve(kPiece + 4096);
            while (state->next != state->sheet->rows_.cend() && piece.size() < kPiece) {
                state->sheet->appendRowXml(piece, state->next->first, state->next->second, state->letters);
                ++state->next;
            }
            if (state->next == state->sheet->rows_.cend())
                state->phase = 2;
            if (!piece.isEmpty())
                return piece;
            [[fallthrough]];
        case 2:
            state->phase = 3;
            return std::move(state->tail);
        default:
            return {};
        }
    };
}

// --- Workbook ---------------------------------------------------------------

Workbook::Workbook() : styles_(std::make_unique<StyleSheet>()) {}
Workbook::~Workbook() = default;

std::unique_ptr<Workbook> Workbook::open(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile())
        throw ExcelError(QStringLiteral("Sešit \"%1\" neexistuje.").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw ExcelError(QStringLiteral("Sešit \"%1\" nelze otevřít: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    return fromBytes(bytes, path);
}

std::unique_ptr<Workbook> Workbook::fromBytes(const QByteArray &bytes, const QString &fileName)
{
    std::unique_ptr<Workbook> workbook(new Workbook);
    workbook->fileName_ = fileName;
    workbook->load(ReadZipPackage(bytes, fileName));
    return workbook;
}

std::unique_ptr<Workbook> Workbook::fromParts(std::vector<PackagePart> parts, const QString &fileName)
{
    std::unique_ptr<Workbook> workbook(new Workbook);
    workbook->fileName_ = fileName;
    workbook->load(std::move(parts));
    return workbook;
}

std::unique_ptr<Workbook> Workbook::create(const QString &sheetName)
{
    return fromParts(newPackageParts(sheetName), sheetName);
}

std::vector<PackagePart> Workbook::newPackageParts(const QString &sheetName)
{
    std::vector<PackagePart> parts;
    parts.push_back({QStringLiteral("[Content_Types].xml"),
                     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                     "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                     "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                     "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                     "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" + kSheetMainType.toUtf8() + "\"/>"
                     "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                     "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
                     "</Types>"});
    parts.push_back({QStringLiteral("_rels/.rels"),
                     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
                     "</Relationships>"});
    parts.push_back({QStringLiteral("xl/workbook.xml"),
                     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                     "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                     "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                     "<sheets><sheet name=\"" + EscapeXml(sheetName).toUtf8() + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets>"
                     "</workbook>"});
    parts.push_back({QStringLiteral("xl/_rels/workbook.xml.rels"),
                     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                     "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                     "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>"
                     "</Relationships>"});
    parts.push_back({QStringLiteral("xl/worksheets/sheet1.xml"),
                     "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                     "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                     "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                     "<sheetFormatPr defaultRowHeight=\"12.75\"/><sheetData/>"
                     "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
                     "</worksheet>"});
    parts.push_back({QStringLiteral("xl/styles.xml"), StyleSheet::emptyPart().toUtf8()});
    return parts;
}

QByteArray Workbook::partData(const QString &name) const
{
    for (const PackagePart &p : parts_)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p.data;
    return {};
}

void Workbook::setPartData(const QString &name, const QByteArray &data)
{
    for (PackagePart &p : parts_)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0) {
            p.data = data;
            return;
        }
    parts_.push_back({name, data, false});
}

namespace {

bool HasPart(const std::vector<PackagePart> &parts, const QString &name)
{
    return std::any_of(parts.begin(), parts.end(),
                       [&](const PackagePart &p) { return p.name.compare(name, Qt::CaseInsensitive) == 0; });
}

QByteArray AddRelationshipText(const QByteArray &rels, const QString &type, const QString &target)
{
    QString text = QString::fromUtf8(rels);
    int n = 1;
    while (text.contains(QStringLiteral("\"rIdV%1\"").arg(n)))
        ++n;
    const QString rel = QStringLiteral("<Relationship Id=\"rIdV%1\" Type=\"%2%3\" Target=\"%4\"/>")
                            .arg(n)
                            .arg(kRelTypeBase, type, target);
    const qsizetype end = text.lastIndexOf(QStringLiteral("</Relationships>"));
    if (end >= 0)
        text.insert(end, rel);
    return text.toUtf8();
}

QByteArray AddOverrideText(const QByteArray &types, const QString &partName, const QString &contentType)
{
    QString text = QString::fromUtf8(types);
    const qsizetype end = text.lastIndexOf(QStringLiteral("</Types>"));
    if (end >= 0)
        text.insert(end, QStringLiteral("<Override PartName=\"/%1\" ContentType=\"%2\"/>").arg(partName, contentType));
    return text.toUtf8();
}

} // namespace

QString Workbook::addRelatedPart(const QString &part, const QString &relationType, const QString &contentTypeEnd)
{
    const QString target = part.mid(FolderOf(workbookPart_).size());
    const QByteArray rels = AddRelationshipText(partData(workbookRelsPart_), relationType, target);
    setPartData(workbookRelsPart_, rels);
    setPartData(QStringLiteral("[Content_Types].xml"),
                AddOverrideText(partData(QStringLiteral("[Content_Types].xml")), part,
                                QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.") +
                                    contentTypeEnd));
    const QString text = QString::fromUtf8(rels);
    const qsizetype idAt = text.lastIndexOf(QStringLiteral("Id=\""));
    return idAt < 0 ? QString() : text.mid(idAt + 4, text.indexOf(u'"', idAt + 4) - idAt - 4);
}

void Workbook::load(std::vector<PackagePart> parts)
{
    parts_ = std::move(parts);
    if (!HasPart(parts_, QStringLiteral("[Content_Types].xml")))
        ThrowDamaged(fileName_, QStringLiteral("[Content_Types].xml"), QStringLiteral("chybí"));
    const QString contentTypes = XmlText(partData(QStringLiteral("[Content_Types].xml")));
    template_ = contentTypes.contains(kTemplateMainType);

    // The workbook part is named by the package's relationships.
    for (const Relationship &r : ReadRelationships(XmlText(partData(QStringLiteral("_rels/.rels")))))
        if (RelTypeIs(r.type, QStringLiteral("officeDocument")))
            workbookPart_ = ResolvePartName(QString(), r.target);
    if (!HasPart(parts_, workbookPart_))
        ThrowDamaged(fileName_, workbookPart_, QStringLiteral("chybí"));
    workbookRelsPart_ = RelsPartOf(workbookPart_);
    const QString base = FolderOf(workbookPart_);
    QHash<QString, QString> targets; // relationship id -> worksheet part
    for (const Relationship &r : ReadRelationships(XmlText(partData(workbookRelsPart_)))) {
        const QString part = ResolvePartName(base, r.target);
        if (RelTypeIs(r.type, QStringLiteral("worksheet")))
            targets.insert(r.id, part);
        else if (RelTypeIs(r.type, QStringLiteral("sharedStrings")))
            sharedStringsPart_ = part;
        else if (RelTypeIs(r.type, QStringLiteral("styles")))
            stylesPart_ = part;
        else if (RelTypeIs(r.type, QStringLiteral("calcChain")))
            calcChainPart_ = part;
    }
    // A package without shared strings or styles gets them, so that texts
    // and formats have a place.
    if (sharedStringsPart_.isEmpty() || !HasPart(parts_, sharedStringsPart_)) {
        if (sharedStringsPart_.isEmpty()) {
            sharedStringsPart_ = base + QStringLiteral("sharedStrings.xml");
            addRelatedPart(sharedStringsPart_, QStringLiteral("sharedStrings"), QStringLiteral("sharedStrings+xml"));
        }
        setPartData(sharedStringsPart_, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<sst xmlns=\"" +
                                            kMainNs.toUtf8() + "\" count=\"0\" uniqueCount=\"0\"/>");
    }
    if (stylesPart_.isEmpty() || !HasPart(parts_, stylesPart_)) {
        if (stylesPart_.isEmpty()) {
            stylesPart_ = base + QStringLiteral("styles.xml");
            addRelatedPart(stylesPart_, QStringLiteral("styles"), QStringLiteral("styles+xml"));
        }
        setPartData(stylesPart_, StyleSheet::emptyPart().toUtf8());
    }

    // Shared strings keep their numbers: cells of unchanged sheets use them.
    {
        const QString xml = XmlText(partData(sharedStringsPart_));
        QString root, error;
        std::vector<XmlSpan> spans;
        if (!ReadTopLevelSpans(xml, &root, &spans, &error))
            ThrowDamaged(fileName_, sharedStringsPart_, error);
        for (const XmlSpan &span : spans) {
            if (span.localName != u"si")
                continue;
            const XmlFragment si = SplitXmlFragment(xml.mid(span.begin, span.end - span.begin));
            QString inner;
            for (const auto &child : si.children)
                inner += child.second;
            const QString text = StringItemText(inner);
            if (IsPlainStringItem(inner)) {
                strings_.push_back({text, {}});
                plainStrings_.insert(text, int(strings_.size() - 1));
            } else {
                strings_.push_back({text, inner});
            }
        }
        stringsRead_ = int(strings_.size());
    }
    {
        QString error;
        if (!styles_->parse(XmlText(partData(stylesPart_)), &error))
            ThrowDamaged(fileName_, stylesPart_, error);
    }

    workbookXml_ = XmlText(partData(workbookPart_));
    QString root, error;
    std::vector<XmlSpan> spans;
    if (!ReadTopLevelSpans(workbookXml_, &root, &spans, &error))
        ThrowDamaged(fileName_, workbookPart_, error);
    QXmlStreamReader reader(workbookXml_);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = reader.attributes();
        if (reader.name() == u"sheet") {
            const QString name = a.value(QLatin1String("name")).toString();
            QString id = a.value(kRelNs, QStringLiteral("id")).toString();
            if (id.isEmpty())
                id = a.value(QLatin1String("r:id")).toString();
            const auto target = targets.constFind(id);
            if (target == targets.constEnd())
                continue; // a chart sheet or a dialog sheet: kept as it is
            if (name.isEmpty() || sheet(name))
                ThrowDamaged(fileName_, workbookPart_, QStringLiteral("neplatný název listu \"%1\"").arg(name));
            if (!HasPart(parts_, *target))
                ThrowDamaged(fileName_, *target, QStringLiteral("chybí"));
            auto s = std::make_unique<Sheet>(this, name);
            s->partName_ = *target;
            s->original_ = partData(*target);
            s->parse(XmlText(s->original_), *target);
            s->dirty_ = false;
            sheets_.push_back(std::move(s));
        } else if (reader.name() == u"definedName") {
            DefinedName d;
            d.name = a.value(QLatin1String("name")).toString();
            d.localSheetId = a.value(QLatin1String("localSheetId")).toString();
            d.extraAttributes = OtherAttributes(a, {QStringLiteral("name"), QStringLiteral("localSheetId")});
            d.formula = FormulaText(reader.readElementText(QXmlStreamReader::IncludeChildElements));
            definedNames_.push_back(d);
        }
    }
    if (reader.hasError())
        ThrowDamaged(fileName_, workbookPart_, reader.errorString());
    if (sheets_.empty())
        ThrowDamaged(fileName_, workbookPart_, QStringLiteral("sešit nemá žádný list"));
}

Sheet *Workbook::sheet(const QString &name) const
{
    for (const auto &s : sheets_)
        if (s->name().compare(name, Qt::CaseInsensitive) == 0)
            return s.get();
    return nullptr;
}

Sheet *Workbook::addSheet(const QString &name)
{
    if (sheet(name))
        throw ExcelError(QStringLiteral("List \"%1\" v sešitu \"%2\" už je.").arg(name, fileName_));
    int n = int(sheets_.size()) + 1;
    QString part;
    do {
        part = FolderOf(workbookPart_) + QStringLiteral("worksheets/sheet%1.xml").arg(n++);
    } while (HasPart(parts_, part));
    const QString id = addRelatedPart(part, QStringLiteral("worksheet"), QStringLiteral("worksheet+xml"));
    int sheetId = 1;
    while (workbookXml_.contains(QStringLiteral("sheetId=\"%1\"").arg(sheetId)))
        ++sheetId;
    const qsizetype end = workbookXml_.indexOf(QStringLiteral("</sheets>"));
    if (end < 0)
        throw ExcelError(QStringLiteral("Sešit \"%1\" je poškozený: chybí seznam listů.").arg(fileName_));
    workbookXml_.insert(end, QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"%3\"/>")
                                 .arg(EscapeXml(name))
                                 .arg(sheetId)
                                 .arg(id));
    auto s = std::make_unique<Sheet>(this, name);
    s->partName_ = part;
    sheets_.push_back(std::move(s));
    namesDirty_ = true;
    return sheets_.back().get();
}

QStringList Workbook::names() const
{
    QStringList list;
    for (const DefinedName &d : definedNames_)
        if (d.localSheetId.isEmpty())
            list << d.name;
    return list;
}

QString Workbook::nameReference(const QString &name) const
{
    const DefinedName *local = nullptr;
    for (const DefinedName &d : definedNames_)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0) {
            if (d.localSheetId.isEmpty())
                return d.formula.text();
            if (!local)
                local = &d;
        }
    return local ? local->formula.text() : QString();
}

bool Workbook::findName(const QString &name, Sheet **sheetFound, int *row, int *column) const
{
    const DefinedName *found = nullptr;
    for (const DefinedName &d : definedNames_)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0 && (!found || d.localSheetId.isEmpty())) {
            found = &d;
            if (d.localSheetId.isEmpty())
                break;
        }
    QString sheetName;
    int r = 0, c = 0;
    if (!found || !found->formula.firstCell(&sheetName, &r, &c))
        return false;
    Sheet *s = sheet(sheetName);
    if (!s)
        return false;
    *sheetFound = s;
    *row = r;
    *column = c;
    return true;
}

void Workbook::defineName(const QString &name, const Sheet *target, const CellRange &range)
{
    QString formula = QuoteSheetName(target->name()) + u'!' + u'$' + ColumnLetters(range.left) + u'$' +
                      QString::number(range.top);
    if (range.bottom != range.top || range.right != range.left)
        formula += QStringLiteral(":$") + ColumnLetters(range.right) + u'$' + QString::number(range.bottom);
    namesDirty_ = true;
    for (DefinedName &d : definedNames_)
        if (d.localSheetId.isEmpty() && d.name.compare(name, Qt::CaseInsensitive) == 0) {
            d.formula = FormulaText(formula);
            return;
        }
    definedNames_.push_back({name, {}, {}, FormulaText(formula)});
}

int Workbook::addSharedString(const QString &text)
{
    if (auto it = plainStrings_.constFind(text); it != plainStrings_.constEnd())
        return *it;
    strings_.push_back({text, {}});
    const int index = int(strings_.size() - 1);
    plainStrings_.insert(text, index);
    return index;
}

int Workbook::richString(const QString &text, const QString &richXml)
{
    strings_.push_back({text, richXml});
    return int(strings_.size() - 1);
}

int Workbook::addFormula(const QString &text, const Sheet *owner)
{
    formulas_.push_back({FormulaText(text), owner, true});
    return int(formulas_.size() - 1);
}

void Workbook::releaseFormula(int index)
{
    if (index >= 0 && index < int(formulas_.size())) {
        formulas_[std::size_t(index)].live = false;
        formulas_[std::size_t(index)].formula = FormulaText();
    }
}

int Workbook::addOtherText(const QString &text)
{
    others_ << text;
    return int(others_.size() - 1);
}

void Workbook::shiftRows(const RowShift &shift)
{
    // Only numbers change here; the texts are made again when asked for.
    for (DefinedName &d : definedNames_) {
        if (d.formula.greatestRow() < shift.at)
            continue;
        QString own;
        bool ok = false;
        const int local = d.localSheetId.isEmpty() ? -1 : d.localSheetId.toInt(&ok);
        if (ok && local >= 0 && local < int(sheets_.size()))
            own = sheets_[std::size_t(local)]->name();
        if (d.formula.shiftRows(own, shift))
            namesDirty_ = true;
    }
    for (FormulaEntry &f : formulas_)
        if (f.live && f.formula.shiftRows(f.sheet->name(), shift))
            const_cast<Sheet *>(f.sheet)->touch();
    for (auto &sheet : sheets_)
        sheet->shiftRuleReferences(shift);
}

QByteArray Workbook::serializeWorkbookPart() const
{
    QString root, error;
    std::vector<XmlSpan> spans;
    ReadTopLevelSpans(workbookXml_, &root, &spans, &error);
    QString names;
    for (const DefinedName &d : definedNames_) {
        names += QStringLiteral("<definedName name=\"") + EscapeXml(d.name) + u'"';
        if (!d.localSheetId.isEmpty())
            names += QStringLiteral(" localSheetId=\"") + EscapeXml(d.localSheetId) + u'"';
        names += d.extraAttributes + u'>' + EscapeXml(d.formula.text()) + QStringLiteral("</definedName>");
    }
    if (!names.isEmpty())
        names = QStringLiteral("<definedNames>") + names + QStringLiteral("</definedNames>");
    // Formulas are written without their last results: the reader computes
    // them when it opens the workbook.
    QString calc = QStringLiteral("<calcPr fullCalcOnLoad=\"1\"/>");
    const XmlSpan *namesSpan = nullptr;
    const XmlSpan *calcSpan = nullptr;
    int insertAt = -1;
    for (const XmlSpan &span : spans) {
        if (span.localName == u"definedNames")
            namesSpan = &span;
        else if (span.localName == u"calcPr")
            calcSpan = &span;
        if (kWorkbookNamesBefore.contains(span.localName))
            insertAt = span.end;
    }
    if (calcSpan)
        calc = SetXmlAttributes(workbookXml_.mid(calcSpan->begin, calcSpan->end - calcSpan->begin),
                                {{QStringLiteral("fullCalcOnLoad"), QStringLiteral("1")}});
    QString out = workbookXml_;
    // Edits from the end backwards keep the earlier spans valid.
    if (calcSpan && namesSpan) {
        out.replace(calcSpan->begin, calcSpan->end - calcSpan->begin, calc);
        out.replace(namesSpan->begin, namesSpan->end - namesSpan->begin, names);
    } else if (calcSpan) {
        out.replace(calcSpan->begin, calcSpan->end - calcSpan->begin, calc);
        if (insertAt >= 0)
            out.insert(insertAt, names);
    } else if (namesSpan) {
        out.replace(namesSpan->begin, namesSpan->end - namesSpan->begin, names + calc);
    } else if (insertAt >= 0) {
        out.insert(insertAt, names + calc);
    }
    return out.toUtf8();
}

QByteArray Workbook::serializeSharedStrings() const
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<sst xmlns=\"" + kMainNs.toUtf8() +
                     "\" uniqueCount=\"" + QByteArray::number(qsizetype(strings_.size())) + "\">";
    for (const SharedString &s : strings_) {
        out += "<si>";
        out += (s.richXml.isEmpty() ? TextElement(s.text) : s.richXml).toUtf8();
        out += "</si>";
    }
    out += "</sst>";
    return out;
}

void Workbook::setSheetPart(PackagePart &part, const Sheet &sheet, bool stream)
{
    // About 40 bytes of XML a cell: a sheet beyond 16 MB is compressed
    // fast, and when saved it is made while the archive is written.
    part.large = sheet.cellCount() * 40 > (std::size_t(16) << 20);
    part.data.clear();
    if (stream && part.large)
        part.produce = sheet.serializeInPieces();
    else
        part.data = sheet.serialize();
}

std::vector<PackagePart> Workbook::buildPackage(bool asTemplate, bool streamSheets)
{
    bool anySheetChanged = false;
    for (const auto &s : sheets_)
        anySheetChanged = anySheetChanged || s->dirty_;
    std::vector<PackagePart> out;
    out.reserve(parts_.size() + 1);
    for (const PackagePart &p : parts_) {
        if (!calcChainPart_.isEmpty() && p.name.compare(calcChainPart_, Qt::CaseInsensitive) == 0)
            continue; // the order of calculation is rebuilt by the reader
        PackagePart part{p.name, p.data, false};
        if (p.name == u"[Content_Types].xml") {
            QString text = XmlText(p.data);
            if (asTemplate)
                text.replace(kSheetMainType, kTemplateMainType);
            else
                text.replace(kTemplateMainType, kSheetMainType);
            if (!calcChainPart_.isEmpty())
                text.remove(QRegularExpression(QStringLiteral("<Override[^>]*PartName=\"/%1\"[^>]*/>")
                                                   .arg(QRegularExpression::escape(calcChainPart_))));
            part.data = text.toUtf8();
        } else if (p.name.compare(workbookRelsPart_, Qt::CaseInsensitive) == 0 && !calcChainPart_.isEmpty()) {
            QString text = XmlText(p.data);
            text.remove(QRegularExpression(QStringLiteral("<Relationship[^>]*relationships/calcChain\"[^>]*/>")));
            part.data = text.toUtf8();
        } else if (p.name.compare(workbookPart_, Qt::CaseInsensitive) == 0) {
            if (namesDirty_ || anySheetChanged)
                part.data = serializeWorkbookPart();
        } else if (p.name.compare(sharedStringsPart_, Qt::CaseInsensitive) == 0) {
            if (int(strings_.size()) != stringsRead_)
                part.data = serializeSharedStrings();
        } else if (p.name.compare(stylesPart_, Qt::CaseInsensitive) == 0) {
            part.data = styles_->serialize();
        } else {
            for (const auto &s : sheets_)
                if (s->dirty_ && p.name.compare(s->partName_, Qt::CaseInsensitive) == 0)
                    setSheetPart(part, *s, streamSheets);
        }
        out.push_back(std::move(part));
    }
    for (const auto &s : sheets_)
        if (!HasPart(out, s->partName_)) {
            out.push_back(PackagePart{s->partName_});
            setSheetPart(out.back(), *s, streamSheets);
        }
    return out;
}

void Workbook::saveAs(const QString &path)
{
    const bool asTemplate = path.endsWith(QStringLiteral(".xltx"), Qt::CaseInsensitive);
    WriteZipPackage(buildPackage(asTemplate, true), path);
    fileName_ = path;
    template_ = asTemplate;
}

} // namespace excel
