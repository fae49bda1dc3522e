// The look of a sheet: number formats, alignment and fonts of ranges,
// column widths and their estimate from the values, the printed page's
// orientation; and the cell references of conditional formats and data
// validations, which follow inserted and deleted rows as formulas do.

#include "platform/port/excel/ExcelError.h"
#include "platform/port/excel/StyleSheet.h"
#include "platform/port/excel/Workbook.h"
#include "platform/port/excel/XmlFragments.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace excel {

namespace {

// Past this many cells a format given to a range changes only the cells
// that exist: a whole column must not become a million empty cells.
constexpr qint64 kLayoutMaxNewCells = 1 << 20;

// A spreadsheet's width of a column without one of its own.
constexpr double kLayoutDefaultColumnWidth = 8.43;
// The padding a spreadsheet adds to the characters of a width.
constexpr double kLayoutWidthPadding = 0.71;
// parseColumns leaves a larger width out, while setColumnWidth and autoFitColumns cut it down to
// this.
constexpr double kLayoutMaxColumnWidth = 255;

// Unlike merge, the methods that format a range want its corners in order, top left first. The
// message raises each coordinate to at least 1, so that CellName is not asked to name row or
// column 0.
void layoutCheckRange(const Sheet &sheet, const CellRange &range)
{
    if (range.top < 1 || range.left < 1 || range.bottom > kMaxRows || range.right > kMaxColumns ||
        range.bottom < range.top || range.right < range.left)
        throw ExcelError(QStringLiteral("Oblast %1:%2 neleží v listu \"%3\" sešitu \"%4\".")
                             .arg(CellName(std::max(range.top, 1), std::max(range.left, 1)),
                                  CellName(std::max(range.bottom, 1), std::max(range.right, 1)), sheet.name(),
                                  sheet.workbook()->fileName()));
}

QString layoutUnescape(QString text)
{
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    // The ampersand has to come last. Decoded first, an escaped ampersand followed by "lt;" would
    // form a new entity and be decoded a second time, into a less-than sign.
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

// The ranges of a sqref list ("A1:B3 D5") moved as the rows move; the
// ranges wholly deleted are left out.
QString layoutShiftSqref(const QString &sqref, const RowShift &shift)
{
    QStringList kept;
    // With two rows inserted above row 1, "A1:B3 D5" becomes "A3:B5 D7". An empty result tells
    // layoutShiftRule that no range is left.
    for (const QString &item : sqref.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList ends = item.split(u':');
        CellRange r;
        if (!ParseCellName(ends[0], &r.top, &r.left) ||
            (ends.size() == 2 && !ParseCellName(ends[1], &r.bottom, &r.right)) || ends.size() > 2) {
            kept << item; // not understood: kept as it is
            continue;
        }
        if (ends.size() == 1) {
            // A single cell is handled as a range of one, so both forms take the same path; a
            // range that comes out as one cell is written as one name.
            r.bottom = r.top;
            r.right = r.left;
        }
        if (!ShiftRowSpan(&r.top, &r.bottom, shift))
            continue;
        kept << (r.top == r.bottom && r.left == r.right
                     ? CellName(r.top, r.left)
                     : CellName(r.top, r.left) + u':' + CellName(r.bottom, r.right));
    }
    return kept.join(u' ');
}

// The element with its sqref shifted (only on the shifted sheet) and the
// formulas of its children moved; `emptied` when no range is left.
QString layoutShiftRule(const QString &element, const QString &ownSheet, const RowShift &shift, bool *emptied)
{
    static const QRegularExpression sqrefPattern(QStringLiteral("\\bsqref=\"([^\"]*)\""));
    // The back-reference lets each formula end only at the closing tag of its own name, and the
    // option lets it run over several lines.
    static const QRegularExpression formulaPattern(QStringLiteral("<(formula|formula1|formula2)>(.*?)</\\1>"),
                                                   QRegularExpression::DotMatchesEverythingOption);
    QString out = element;
    *emptied = false;
    // The ranges of a rule lie on its own sheet, so they move only when that sheet is the one
    // shifted. Its formulas may name another sheet and are handled below in either case.
    if (ownSheet.compare(shift.sheet, Qt::CaseInsensitive) == 0) {
        const QRegularExpressionMatch m = sqrefPattern.match(out);
        if (m.hasMatch()) {
            const QString moved = layoutShiftSqref(layoutUnescape(m.captured(1)), shift);
            if (moved.isEmpty())
                *emptied = true;
            out.replace(m.capturedStart(1), m.capturedLength(1), EscapeXml(moved));
        }
    }
    // From the end backwards, so that the earlier matches stay in place.
    std::vector<QRegularExpressionMatch> matches;
    // The search runs on the text after its sqref was rewritten, so that the positions found are
    // those of the string about to be changed.
    for (auto it = formulaPattern.globalMatch(out); it.hasNext();)
        matches.push_back(it.next());
    for (auto m = matches.rbegin(); m != matches.rend(); ++m) {
        const QString formula = layoutUnescape(m->captured(2));
        const QString moved = ShiftFormulaRows(formula, ownSheet, shift);
        // A formula that did not move keeps its spelling from the file. The text then compares
        // equal to the old one, which is how shiftRuleReferences sees that nothing changed.
        if (moved != formula)
            out.replace(m->capturedStart(2), m->capturedLength(2), EscapeXml(moved));
    }
    return out;
}

// The shown length of a number in a format code, in characters.
int layoutNumberLength(double value, const QString &code)
{
    // Only the first section of the code is measured, whatever the sign of the value. In
    // "#,##0.00" the number 1234567.5 takes 12 characters: ten for "1234567.50" and two for
    // separators. In "0.0%" the number 0.256 takes five: "25.6" and the percent sign.
    QString section = code.section(u';', 0, 0);
    // Quoted texts and escaped characters show as they are; colours and
    // conditions in brackets do not show.
    section.remove(QRegularExpression(QStringLiteral("\\[[^\\]]*\\]")));
    if (section.isEmpty() || section.compare(QStringLiteral("General"), Qt::CaseInsensitive) == 0) {
        QString text = QString::number(value, 'g', 10);
        return int(text.size());
    }
    if (section == u"@")
        return int(QString::number(value, 'g', 10).size());
    const bool percent = section.contains(u'%');
    const int point = int(section.indexOf(u'.'));
    int decimals = 0;
    if (point >= 0)
        for (int i = point + 1; i < section.size() && (section[i] == u'0' || section[i] == u'#'); ++i)
            ++decimals;
    const double shown = percent ? value * 100 : value;
    QString text = QString::number(shown, 'f', decimals);
    // One blank is added for each separator; only the length matters, so they may stand at the
    // end. A whole part of seven digits gives (7 - 1) / 3 = 2.
    if (section.contains(u','))
        text += QString(int(std::max<qsizetype>(0, (text.indexOf(u'.') < 0 ? text.size() : text.indexOf(u'.')) - 1)) / 3,
                        u' ');
    int extra = 0;
    for (const QChar c : section)
        if (c != u'0' && c != u'#' && c != u'.' && c != u',' && c != u'?')
            ++extra; // literal characters and the percent sign
    return int(text.size()) + extra;
}

// The width of a text in characters of the default digit: capitals and
// wide letters take more, narrow ones less.
double layoutTextWidth(const QString &text)
{
    // "Mix" measures 1.45 + 0.55 + 1 = 3; the wide letters are tried before the capitals, so M
    // does not count as an ordinary capital. Of several lines the longest decides.
    double longest = 0;
    for (const QStringView line : QStringView(text).split(u'\n')) {
        double w = 0;
        for (const QChar c : line) {
            if (QStringLiteral("iIljtf.,:;'!|()[] ").contains(c))
                w += 0.55;
            else if (QStringLiteral("mwMW%@").contains(c))
                w += 1.45;
            else if (c.isUpper())
                w += 1.2;
            else
                w += 1.0;
        }
        longest = std::max(longest, w);
    }
    return longest;
}

} // namespace

// --- formats of ranges -------------------------------------------------------

void Sheet::restyle(const CellRange &range, const std::function<int(int style)> &change)
{
    // The formatting setters below all come through here. The function given receives a cell's
    // present style index and returns the one to use, so a range of mixed styles keeps its
    // differences apart from the one property changed.
    layoutCheckRange(*this, range);
    // The count is made in 64 bits, as the rows times the columns of a large range pass what an
    // int holds.
    const qint64 cells = qint64(range.bottom - range.top + 1) * (range.right - range.left + 1);
    if (cells <= kLayoutMaxNewCells) {
        for (int r = range.top; r <= range.bottom; ++r)
            for (int c = range.left; c <= range.right; ++c) {
                Cell &cell = cellAt(r, c);
                cell.style = change(cell.style);
            }
    } else {
        // Only stored rows are walked, so the time depends on the sheet's contents and not on the
        // size of the range.
        for (auto it = rows_.lower_bound(range.top); it != rows_.end() && it->first <= range.bottom; ++it)
            for (Cell &cell : it->second.cells)
                if (cell.column >= range.left && cell.column <= range.right)
                    cell.style = change(cell.style);
    }
    touch();
}

void Sheet::setNumberFormat(const CellRange &range, const QString &code)
{
    StyleSheet &styles = *workbook_->styles_;
    restyle(range, [&](int style) { return styles.withNumberFormat(style, code); });
}

QString Sheet::numberFormat(int row, int column) const
{
    return workbook_->styles_->numberFormatOf(style(row, column));
}

// Attribute and value are in the file's own terms; callers such as setTextOrientation convert to
// them first.
void Sheet::setAlignment(const CellRange &range, const QString &attribute, const QString &value)
{
    StyleSheet &styles = *workbook_->styles_;
    restyle(range, [&](int style) { return styles.withAlignment(style, attribute, value); });
}

QString Sheet::alignment(int row, int column, const QString &attribute, const QString &standard) const
{
    const QString value = workbook_->styles_->alignmentOf(style(row, column), attribute);
    // The standard value is reported as an empty string, so a cell set back with an empty
    // alignment, which is stored as "general" or "bottom", reads as empty again.
    return value == standard ? QString() : value;
}

void Sheet::setHorizontalAlignment(const CellRange &range, const QString &alignment)
{
    // The standard is written out by name and not left empty, because it has to replace whatever
    // alignment the cell's style already has.
    setAlignment(range, QStringLiteral("horizontal"), alignment.isEmpty() ? QStringLiteral("general") : alignment);
}

QString Sheet::horizontalAlignment(int row, int column) const
{
    return alignment(row, column, QStringLiteral("horizontal"), QStringLiteral("general"));
}

void Sheet::setVerticalAlignment(const CellRange &range, const QString &alignment)
{
    setAlignment(range, QStringLiteral("vertical"), alignment.isEmpty() ? QStringLiteral("bottom") : alignment);
}

QString Sheet::verticalAlignment(int row, int column) const
{
    return alignment(row, column, QStringLiteral("vertical"), QStringLiteral("bottom"));
}

// An angle of -45 is stored as 90 + 45 = 135, and textOrientation turns 135 back into 90 - 135 =
// -45. Angles beyond 90 either way are cut to 90. kVerticalText is no angle but the mark for
// stacked letters, so it passes round the limits unchanged.
void Sheet::setTextOrientation(const CellRange &range, int degrees)
{
    // The file writes a downward angle as 90 plus its size.
    int rotation = degrees;
    if (degrees != kVerticalText) {
        degrees = std::clamp(degrees, -90, 90);
        rotation = degrees >= 0 ? degrees : 90 - degrees;
    }
    setAlignment(range, QStringLiteral("textRotation"), QString::number(rotation));
}

void Sheet::setWrapText(const CellRange &range, bool wrap)
{
    setAlignment(range, QStringLiteral("wrapText"), wrap ? QStringLiteral("1") : QStringLiteral("0"));
}

bool Sheet::wrapText(int row, int column) const
{
    return workbook_->styles_->wrapTextOf(style(row, column));
}

int Sheet::textOrientation(int row, int column) const
{
    const int rotation = workbook_->styles_->alignmentOf(style(row, column), QStringLiteral("textRotation")).toInt();
    if (rotation == kVerticalText || rotation <= 90)
        return rotation;
    return 90 - rotation;
}

void Sheet::setFontBold(const CellRange &range, bool bold)
{
    StyleSheet &styles = *workbook_->styles_;
    restyle(range, [&](int style) { return styles.withFontBold(style, bold); });
}

void Sheet::setFontUnderline(const CellRange &range, bool underline)
{
    StyleSheet &styles = *workbook_->styles_;
    restyle(range, [&](int style) { return styles.withFontUnderline(style, underline); });
}

void Sheet::setFontSize(const CellRange &range, double size)
{
    StyleSheet &styles = *workbook_->styles_;
    restyle(range, [&](int style) { return styles.withFontSize(style, size); });
}

void Sheet::setFontColor(const CellRange &range, quint32 rgb)
{
    StyleSheet &styles = *workbook_->styles_;
    restyle(range, [&](int style) { return styles.withFontColor(style, rgb); });
}

qint64 Sheet::fontColor(int row, int column) const
{
    return workbook_->styles_->fontColorOf(style(row, column));
}

bool Sheet::fontBold(int row, int column) const
{
    return workbook_->styles_->fontBoldOf(style(row, column));
}

bool Sheet::fontUnderline(int row, int column) const
{
    return workbook_->styles_->fontUnderlineOf(style(row, column));
}

double Sheet::fontSize(int row, int column) const
{
    const double size = workbook_->styles_->fontSizeOf(style(row, column));
    // The same fallback of 11 serves in layoutSizeRatio when the default style has no size; the
    // two should stay equal.
    return size > 0 ? size : 11;
}

// --- columns -------------------------------------------------------------------

void Sheet::parseColumns(const QString &element)
{
    QXmlStreamReader reader(element);
    // With namespace processing on, a prefix declared outside this element would stop the reader
    // with an error.
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"col")
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        ColumnSpan span;
        bool okFirst = false, okLast = false, okWidth = false;
        span.first = attributes.value(QLatin1String("min")).toInt(&okFirst);
        span.last = attributes.value(QLatin1String("max")).toInt(&okLast);
        const double width = attributes.value(QLatin1String("width")).toDouble(&okWidth);
        if (!okFirst || !okLast || span.first < 1 || span.last < span.first || span.last > kMaxColumns)
            continue; // a damaged entry is dropped, the rest of the sheet stays readable
        // A width that is missing, unreadable or out of range is not taken over; the span is still
        // kept for its other attributes.
        if (okWidth && width >= 0 && width <= kLayoutMaxColumnWidth)
            span.width = width;
        // The four names left out are held in the span or written anew by columnsXml; kept here as
        // well, they would appear twice in the element.
        span.extraAttributes = OtherAttributes(
            attributes, {QStringLiteral("min"), QStringLiteral("max"), QStringLiteral("width"), QStringLiteral("customWidth")});
        // Entries overlapping an earlier one are dropped: columns_ stays ordered.
        if (columns_.empty() || columns_.back().last < span.first)
            columns_.push_back(span);
    }
}

QByteArray Sheet::columnsXml() const
{
    QByteArray out = "<cols>";
    for (const ColumnSpan &span : columns_) {
        out += "<col min=\"" + QByteArray::number(span.first) + "\" max=\"" + QByteArray::number(span.last) + '"';
        // A negative width means the columns have none of their own, and then customWidth is left
        // off with it.
        if (span.width >= 0)
            out += " width=\"" + QByteArray::number(span.width, 'g', 10) + "\" customWidth=\"1\"";
        // The other attributes follow the closing quote directly, so their string has to begin
        // with a blank of its own.
        out += span.extraAttributes.toUtf8() + "/>";
    }
    return out + "</cols>";
}

// Rebuilds the list, cutting spans at the edges. With one span 1 to 10 of width 8, setting 3 to 5
// to 12 gives 1 to 2 at 8, 3 to 5 at 12 and 6 to 10 at 8. The list stays ordered and free of
// overlaps, a rule parseColumns keeps too.
void Sheet::setColumnWidth(int first, int last, double width)
{
    if (first < 1 || last > kMaxColumns || last < first)
        throw ExcelError(QStringLiteral("Sloupce %1 až %2 neleží v listu \"%3\".").arg(first).arg(last).arg(name_));
    width = std::clamp(width, 0.0, kLayoutMaxColumnWidth);
    // The spans cut at first and last keep their other attributes; the
    // columns between get the width.
    std::vector<ColumnSpan> result;
    int next = first; // the first column of first .. last not yet given a span
    // Gives the width to the columns from next to upTo, which no old span covers, and moves next
    // past them. With nothing left to cover it adds nothing, so calling it again for each span
    // beyond last does no harm.
    auto emitGap = [&](int upTo) {
        if (next <= upTo)
            result.push_back({next, upTo, width, QString()});
        next = std::max(next, upTo + 1);
    };
    for (const ColumnSpan &span : columns_) {
        if (span.last < first || span.first > last) {
            if (span.first > last)
                emitGap(last);
            result.push_back(span);
            continue;
        }
        if (span.first < first)
            result.push_back({span.first, first - 1, span.width, span.extraAttributes});
        // Uncovered columns before the span come first. For a span 6 to 8 and a call for 4 to 7,
        // this line adds 4 to 5, then 6 to 7 follows with the span's attributes, and 8 keeps its
        // old width.
        emitGap(std::max(first, span.first) - 1);
        result.push_back({std::max(first, span.first), std::min(last, span.last), width, span.extraAttributes});
        next = std::min(last, span.last) + 1;
        if (span.last > last)
            result.push_back({last + 1, span.last, span.width, span.extraAttributes});
    }
    emitGap(last);
    std::sort(result.begin(), result.end(), [](const ColumnSpan &a, const ColumnSpan &b) { return a.first < b.first; });
    // Neighbours alike become one span.
    columns_.clear();
    // Widths are compared exactly. When columns 3 and 4 are set to 12 by two calls, one span 3 to
    // 4 remains, so setting columns one at a time, as autoFitColumns does, keeps the list short.
    for (const ColumnSpan &span : result) {
        if (!columns_.empty() && columns_.back().last + 1 == span.first && columns_.back().width == span.width &&
            columns_.back().extraAttributes == span.extraAttributes)
            columns_.back().last = span.last;
        else
            columns_.push_back(span);
    }
    touch();
}

bool Sheet::hasColumnWidth(int column) const
{
    // A span may exist for its other attributes alone, so finding one is not enough: it must also
    // have a width.
    for (const ColumnSpan &span : columns_)
        if (column >= span.first && column <= span.last)
            return span.width >= 0;
    return false;
}

double Sheet::columnWidth(int column) const
{
    // The column's own width comes first, then the sheet's default, then the spreadsheet's.
    for (const ColumnSpan &span : columns_)
        if (column >= span.first && column <= span.last && span.width >= 0)
            return span.width;
    return defaultColumnWidth_ >= 0 ? defaultColumnWidth_ : kLayoutDefaultColumnWidth;
}

// The length in characters of the default font, before rotation, bold type and font size are
// reckoned in; estimatedWidth and fittedTextHeight do that.
double Sheet::shownCharacters(const Cell &cell) const
{
    const StyleSheet &styles = *workbook_->styles_;
    switch (cell.kind) {
    case CellKind::Empty:
        return 0;
    case CellKind::String:
        return layoutTextWidth(workbook_->sharedString(cell.text));
    case CellKind::Number:
        return layoutNumberLength(cell.number, styles.numberFormatOf(cell.style));
    case CellKind::Bool:
        return 5;
    case CellKind::Error:
    case CellKind::IsoDate:
        return layoutTextWidth(workbook_->otherText(cell.text));
    case CellKind::Formula: {
        // A quoted text shows as the text; a computed value is taken as a
        // number of seven digits in the cell's format.
        const QString f = workbook_->formulaText(cell.text);
        // Within the quotes a doubled quote stands for one, so the formula "a ""b""" shows as a
        // "b". The pattern spans the whole formula, so "a"&B1 does not match and is taken as a
        // computed value.
        static const QRegularExpression quoted(QStringLiteral("^\"((?:[^\"]|\"\")*)\"$"));
        const QRegularExpressionMatch m = quoted.match(f);
        if (m.hasMatch())
            return layoutTextWidth(m.captured(1).replace(QStringLiteral("\"\""), QStringLiteral("\"")));
        // In the format "#,##0" the seven digits take nine characters with their separators.
        return layoutNumberLength(9999999, styles.numberFormatOf(cell.style));
    }
    }
    return 0;
}

namespace {

// The cell's font size over the workbook's default size.
double layoutSizeRatio(const StyleSheet &styles, int style)
{
    // Style -1 stands for the default style. A cell of size 22 over a default of 11 gives 2; a
    // size that is not above zero counts as the default and gives 1, and the divisor cannot be
    // zero.
    const double base = styles.fontSizeOf(-1) > 0 ? styles.fontSizeOf(-1) : 11;
    const double size = styles.fontSizeOf(style);
    return (size > 0 ? size : base) / base;
}

// A character of the default font is about 7 pixels wide; a line of it is
// the sheet's default row height.
constexpr double kLayoutCharacterPoints = 5.25;
// Added once to the height of turned or stacked text; wrapped lines are reckoned without it.
constexpr double kLayoutHeightPadding = 4;
// Limits the fitted height only; one given to setRowHeight is written as it is.
constexpr double kLayoutMaxRowHeight = 409.5;

} // namespace

// The result is in the unit of column widths: the characters, times the factors for rotation, bold
// type and font size, plus the padding. A bold "Mix" in the default size gives 3 x 1.1 + 0.71 =
// 4.01.
double Sheet::estimatedWidth(const Cell &cell) const
{
    const StyleSheet &styles = *workbook_->styles_;
    if (cell.kind == CellKind::Empty)
        return 0;
    double characters = shownCharacters(cell);
    // The rotation comes in the file's form: 60 halves the width, and so does 150, which is 60
    // downwards.
    const int rotation = styles.textRotationOf(cell.style);
    // At a right angle the cosine would leave no width at all, and kVerticalText is no angle to
    // take a cosine of, so both are caught before the formula.
    if (rotation == kVerticalText || rotation == 90 || rotation == 180)
        characters = 1.6; // one line of standing text
    else if (rotation > 0)
        characters *= std::cos((rotation <= 90 ? rotation : rotation - 90) * M_PI / 180.0);
    if (styles.fontBoldOf(cell.style))
        characters *= 1.1;
    return characters * layoutSizeRatio(styles, cell.style) + kLayoutWidthPadding;
}

// Counts the lines a wrapped text takes in its column's present width, at least one. Numbers,
// logical values, errors and computed formulas count as one line. As the count follows
// columnWidth, a change of column width also changes the heights of rows without one set by hand.
int Sheet::wrappedLines(int row, const Cell &cell) const
{
    QString text;
    if (cell.kind == CellKind::String) {
        text = workbook_->sharedString(cell.text);
    } else if (cell.kind == CellKind::Formula) {
        static const QRegularExpression quoted(QStringLiteral("^\"((?:[^\"]|\"\")*)\"$"));
        const QRegularExpressionMatch m = quoted.match(workbook_->formulaText(cell.text));
        if (!m.hasMatch())
            return 1;
        text = m.captured(1).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    } else {
        return 1;
    }
    // A text in a merged area has the area's width, which the estimate
    // does not follow: it keeps its row's height.
    std::vector<std::size_t> touching;
    merges_.touchingRows(row, row, touching);
    for (std::size_t p : touching) {
        const CellRange &m = merges_.all()[p];
        if (cell.column >= std::min(m.left, m.right) && cell.column <= std::max(m.left, m.right))
            return 1;
    }
    // Each line of the text is filled with words as a spreadsheet fills
    // it; a word wider than the column takes the lines its width takes.
    const StyleSheet &styles = *workbook_->styles_;
    const double scale = layoutSizeRatio(styles, cell.style) * (styles.fontBoldOf(cell.style) ? 1.1 : 1.0);
    // The room is measured in characters of the default font, so the column's width less its
    // padding is divided by the cell's scale: at width 8.43 and double size it is 7.72 / 2 = 3.86.
    // The minimum of 1 keeps a very narrow column from giving zero or a negative divisor below.
    const double room = std::max(1.0, (columnWidth(cell.column) - kLayoutWidthPadding) / scale);
    const double blank = layoutTextWidth(QStringLiteral(" "));
    int lines = 0;
    for (const QStringView paragraph : QStringView(text).split(u'\n')) {
        // The width used on the paragraph's current line; -1 before its
        // first word (an empty paragraph is one empty line).
        double filled = -1;
        for (const QStringView word : paragraph.split(u' ')) {
            const double w = layoutTextWidth(word.toString());
            // With a room of 10 and three words of width 4, the first two make 4 + 0.55 + 4 = 8.55
            // and share a line; the third would reach 13.1 and begins another.
            if (filled >= 0 && filled + blank + w <= room) {
                filled += blank + w;
                continue;
            }
            // A word of width 25 in a room of 10 takes three lines and leaves 5 used on the last,
            // where the next word may follow. The minimum of 1 gives an empty paragraph its line,
            // as it splits into one empty word.
            const int taken = std::max(1, int(std::ceil(w / room)));
            lines += taken;
            filled = w - (taken - 1) * room;
        }
    }
    return std::max(lines, 1);
}

// The height in points that the row's wrapped, turned and stacked cells need; the highest decides.
// The result is 0 when no cell asks for more than a plain line, and writtenHeight then keeps the
// stored height.
double Sheet::fittedTextHeight(int r, const Row &row) const
{
    const StyleSheet &styles = *workbook_->styles_;
    double highest = 0;
    for (const Cell &cell : row.cells) {
        if (cell.style < 0 || cell.kind == CellKind::Empty)
            continue;
        const int rotation = styles.textRotationOf(cell.style);
        if (rotation == 0) {
            if (!styles.wrapTextOf(cell.style))
                continue;
            // Lines of the font's height, one under another.
            const int lines = wrappedLines(r, cell);
            // Three lines in the default size, at a default row height of 15, need 45. A single
            // line is passed over, so it does not by itself fix the row's height.
            if (lines > 1)
                highest = std::max(highest, lines * defaultRowHeight_ * layoutSizeRatio(styles, cell.style));
            continue;
        }
        const double ratio = layoutSizeRatio(styles, cell.style);
        const double line = defaultRowHeight_ * ratio;
        double height = 0;
        if (rotation == kVerticalText) {
            // Letters stacked: a line each.
            double letters = 0;
            // Stacked letters take a line each whatever their width, so a string is counted by its
            // letters; shownCharacters would count an "i" as about half.
            if (cell.kind == CellKind::String)
                letters = double(workbook_->sharedString(cell.text).size());
            else
                letters = shownCharacters(cell);
            height = letters * line;
        } else {
            double along = shownCharacters(cell) * kLayoutCharacterPoints * ratio;
            if (styles.fontBoldOf(cell.style))
                along *= 1.1;
            const double angle = (rotation <= 90 ? rotation : rotation - 90) * M_PI / 180.0;
            // The height of the box around a turned line: its length times the sine plus its
            // thickness times the cosine. Ten digits in the default size at 90 degrees give 52.5,
            // and the thickness adds nothing; with the padding the row needs 56.5.
            height = along * std::sin(angle) + line * std::cos(angle);
        }
        highest = std::max(highest, height + kLayoutHeightPadding);
    }
    return std::min(highest, kLayoutMaxRowHeight);
}

double Sheet::writtenHeight(int r, const Row &row) const
{
    // A height set by hand wins. Otherwise text may raise the row but not lower it: a stored -1, a
    // default of 15 and a need of 45 give 45. Without such text the stored height comes back,
    // negative if the row has none, which rowHeight turns into the default.
    if (row.customHeight)
        return row.height;
    const double fitted = fittedTextHeight(r, row);
    if (fitted <= 0)
        return row.height;
    return std::max({fitted, row.height, defaultRowHeight_});
}

void Sheet::autoFitColumns(int first, int last)
{
    if (first < 1 || last > kMaxColumns || last < first)
        throw ExcelError(QStringLiteral("Sloupce %1 až %2 neleží v listu \"%3\".").arg(first).arg(last).arg(name_));
    // The widest cell of each column is found over all rows before a width is set. A column with
    // nothing to measure gets no entry and keeps the width it had.
    std::map<int, double> widest;
    for (const auto &[r, row] : rows_)
        for (const Cell &cell : row.cells) {
            if (cell.column < first || cell.column > last || cell.kind == CellKind::Empty)
                continue;
            // A text merged across columns spreads over them all and would make its first column
            // too wide. An area within one column is still measured.
            const bool inWideMerge =
                std::any_of(merges_.all().begin(), merges_.all().end(), [&](const CellRange &m) {
                    return m.left != m.right && r >= m.top && r <= m.bottom && cell.column >= m.left &&
                           cell.column <= m.right;
                });
            if (inWideMerge)
                continue;
            double &w = widest[cell.column];
            w = std::max(w, estimatedWidth(cell));
        }
    for (const auto &[column, width] : widest)
        setColumnWidth(column, column, std::round(std::min(width, kLayoutMaxColumnWidth) * 256) / 256);
}

// --- the printed page ----------------------------------------------------------

Sheet::RawElement &Sheet::pageSetup()
{
    // Creates the element when it is missing, so it is for the setters; isLandscape and
    // fitToPagesWide search for themselves and leave the sheet as it is. The reference may no
    // longer hold once another element is added.
    for (RawElement &e : elements_)
        if (e.localName == u"pageSetup")
            return e;
    // A sheet without page settings gets them with the margins a
    // spreadsheet gives a new sheet; paper A4.
    bool hasMargins = false;
    for (const RawElement &e : elements_)
        hasMargins = hasMargins || e.localName == u"pageMargins";
    if (!hasMargins)
        elements_.push_back({QStringLiteral("pageMargins"),
                             QStringLiteral("<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
                                            "header=\"0.3\" footer=\"0.3\"/>")});
    elements_.push_back({QStringLiteral("pageSetup"), QStringLiteral("<pageSetup paperSize=\"9\"/>")});
    return elements_.back();
}

void Sheet::setLandscape(bool landscape)
{
    RawElement &setup = pageSetup();
    setup.text = SetXmlAttributes(
        setup.text, {{QStringLiteral("orientation"), landscape ? QStringLiteral("landscape") : QStringLiteral("portrait")}});
    touch();
}

void Sheet::setFitToPagesWide(int pages)
{
    // Zero or less switches the fitting off: the flag in the sheet's properties becomes 0, while
    // the page settings still get a count of 1 across. With 2 they get 2 and the flag becomes 1.
    pages = std::max(pages, 0);
    // The scale to pages is in force by the sheet's properties; the page
    // settings say how many pages across and down (0: as many as it takes).
    RawElement &setup = pageSetup();
    setup.text = SetXmlAttributes(setup.text, {{QStringLiteral("fitToWidth"), QString::number(std::max(pages, 1))},
                                               {QStringLiteral("fitToHeight"), QStringLiteral("0")}});
    auto properties = std::find_if(elements_.begin(), elements_.end(),
                                   [](const RawElement &e) { return e.localName == u"sheetPr"; });
    if (properties == elements_.end()) {
        // The page settings must be finished by now: adding an element may move the others, and
        // setup would then refer to nothing.
        elements_.push_back({QStringLiteral("sheetPr"), QStringLiteral("<sheetPr/>")});
        properties = elements_.end() - 1;
    }
    XmlFragment fragment = SplitXmlFragment(properties->text);
    const QString on = pages > 0 ? QStringLiteral("1") : QStringLiteral("0");
    bool placed = false;
    for (auto &child : fragment.children)
        if (child.first == u"pageSetUpPr" || child.first.endsWith(u":pageSetUpPr")) {
            child.second = SetXmlAttributes(child.second, {{QStringLiteral("fitToPage"), on}});
            placed = true;
        }
    if (!placed) {
        // The last of the properties' children, under the prefix of theirs.
        const qsizetype colon = fragment.localName.indexOf(u':');
        // A parent named "x:sheetPr" gives "x:pageSetUpPr"; without a colon the name has no
        // prefix.
        const QString name = (colon < 0 ? QString() : fragment.localName.left(colon + 1)) + QStringLiteral("pageSetUpPr");
        fragment.children.emplace_back(name, QStringLiteral("<%1 fitToPage=\"%2\"/>").arg(name, on));
    }
    properties->text = JoinXmlFragment(fragment);
    touch();
}

int Sheet::fitToPagesWide() const
{
    // The flag in the sheet's properties decides: while it is off the answer is 0, even if the
    // page settings hold a count. With the flag on but no page settings, the answer is one page.
    bool fitted = false;
    for (const RawElement &e : elements_)
        if (e.localName == u"sheetPr")
            for (const auto &child : SplitXmlFragment(e.text).children)
                if (child.first == u"pageSetUpPr" || child.first.endsWith(u":pageSetUpPr")) {
                    const QString on = XmlAttribute(child.second, QStringLiteral("fitToPage"));
                    fitted = on == u"1" || on == u"true";
                }
    if (!fitted)
        return 0;
    for (const RawElement &e : elements_)
        if (e.localName == u"pageSetup") {
            // A spreadsheet reads a missing count as one page.
            const QString wide = XmlAttribute(e.text, QStringLiteral("fitToWidth"));
            return wide.isEmpty() ? 1 : wide.toInt();
        }
    return 1;
}

bool Sheet::isLandscape() const
{
    for (const RawElement &e : elements_)
        if (e.localName == u"pageSetup")
            return XmlAttribute(e.text, QStringLiteral("orientation")) == u"landscape";
    return false;
}

// --- sheet names -------------------------------------------------------------

void Workbook::renameSheet(Sheet *target, const QString &name)
{
    // The characters a spreadsheet refuses in a sheet's name: colon, both slashes, question mark,
    // asterisk and square brackets. They are checked, with the length, before anything changes.
    static const QRegularExpression forbidden(QStringLiteral("[:\\\\/?*\\[\\]]"));
    if (name.isEmpty() || name.size() > 31 || name.contains(forbidden))
        throw ExcelError(QStringLiteral("Název listu \"%1\" není platný.").arg(name));
    // Finding the target itself under the new name is no clash.
    if (Sheet *other = sheet(name); other && other != target)
        throw ExcelError(QStringLiteral("List \"%1\" v sešitu \"%2\" už je.").arg(name, fileName_));
    if (!target || target->name_ == name)
        return;
    // The old name is escaped twice: first as it is written in the XML, then for the pattern,
    // where a point or a parenthesis would otherwise have a meaning of its own.
    const QRegularExpression entry(QStringLiteral("(<sheet\\b[^>]*\\bname=\")") +
                                   QRegularExpression::escape(EscapeXml(target->name_)) + u'"');
    const QRegularExpressionMatch m = entry.match(workbookXml_);
    if (!m.hasMatch())
        throw ExcelError(QStringLiteral("Sešit \"%1\" je poškozený: chybí seznam listů.").arg(fileName_));
    // The start of the tag is put back from the first capture, so attributes before the name stay.
    // The XML and name_ have to change together, because the next renaming looks for the entry by
    // name_.
    workbookXml_.replace(m.capturedStart(), m.capturedLength(), m.captured(1) + EscapeXml(name) + u'"');
    target->name_ = name;
    namesDirty_ = true;
}

// --- references of rules -------------------------------------------------------

void Sheet::shiftRuleReferences(const RowShift &shift)
{
    // The shift may concern another sheet: layoutShiftRule then leaves the ranges here alone and
    // moves only what the formulas say about the shifted one.
    bool changed = false;
    for (auto e = elements_.begin(); e != elements_.end();) {
        if (e->localName == u"conditionalFormatting") {
            bool emptied = false;
            const QString moved = layoutShiftRule(e->text, name_, shift, &emptied);
            if (emptied) {
                // erase returns the element after the one removed, so the loop goes on without its
                // step; taking it as well would skip an element.
                e = elements_.erase(e);
                changed = true;
                continue;
            }
            if (moved != e->text) {
                e->text = moved;
                changed = true;
            }
        } else if (e->localName == u"dataValidations") {
            XmlFragment list = SplitXmlFragment(e->text);
            bool listChanged = false;
            for (auto child = list.children.begin(); child != list.children.end();) {
                bool emptied = false;
                const QString moved =
                    child->first == u"dataValidation" ? layoutShiftRule(child->second, name_, shift, &emptied)
                                                      : child->second;
                if (emptied) {
                    child = list.children.erase(child);
                    listChanged = true;
                    continue;
                }
                if (moved != child->second) {
                    child->second = moved;
                    listChanged = true;
                }
                ++child;
            }
            if (listChanged) {
                changed = true;
                // A list whose rules have all gone is removed whole and not written empty.
                if (list.children.empty()) {
                    e = elements_.erase(e);
                    continue;
                }
                // The list states how many rules it holds, so the number is set anew after one may
                // have been dropped.
                list.startTag = SetXmlAttributes(list.startTag, {{QStringLiteral("count"),
                                                                   QString::number(list.children.size())}});
                e->text = JoinXmlFragment(list);
            }
        }
        ++e;
    }
    if (changed)
        touch();
}

} // namespace excel
