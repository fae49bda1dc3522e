// A sheet's part: its XML read into the sheet, and the sheet written
// back around the parts kept as read, whole or piece by piece.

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
#include <cstring>

namespace excel {

using namespace detail;

namespace {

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

// Writes into room made at the end of a byte array: the array grows once
// for a whole row instead of once for every piece of it. The room asked
// for is an upper bound of what is written into it; the array is cut to
// what was written when the writer goes.
class RawAppender {
public:
    // Until this object goes, the array is longer than its written text: everything past at_ is
    // unwritten room. Nobody may read the array or append to it directly while an appender for it
    // is alive, and only one may exist for it at a time.
    RawAppender(QByteArray &out, qsizetype room) : out_(out) { makeRoom(room); }
    ~RawAppender() { out_.resize(at_ - out_.constData()); }
    RawAppender(const RawAppender &) = delete;
    RawAppender &operator=(const RawAppender &) = delete;

    // N counts the closing zero of the string literal, so N - 1 bytes are copied: "<v>" has N = 4
    // and adds 3. There is no bounds check here or in bytes(); the room given to the constructor
    // has to cover it.
    template <std::size_t N>
    void literal(const char (&text)[N])
    {
        std::memcpy(at_, text, N - 1);
        at_ += N - 1;
    }
    void bytes(const QByteArray &text)
    {
        std::memcpy(at_, text.constData(), std::size_t(text.size()));
        at_ += text.size();
    }
    // An int takes at most 11 characters with its sign, so the limit of 12 is not reached.
    void integer(int value) { at_ = std::to_chars(at_, at_ + 12, value).ptr; }
    // Without a format, std::to_chars gives the shortest text that reads back as the same double,
    // with a point whatever the locale: 0.1 becomes "0.1". That is at most 24 characters, within
    // the 32 allowed.
    void number(double value) { at_ = std::to_chars(at_, at_ + 32, value).ptr; }
    // A text of any length, escaped; the room left stays for what follows.
    void escaped(const QString &text)
    {
        // The unused room is remembered before the array is cut to its written length, so that
        // AppendEscapedXml appends right behind the last written byte. The append may move the
        // buffer, which leaves at_ and end_ stale until makeRoom sets them again with the same
        // amount of room as before.
        const qsizetype left = end_ - at_;
        out_.resize(at_ - out_.constData());
        AppendEscapedXml(out_, text);
        makeRoom(left);
    }

private:
    // Sets at_ to the current end of the array and lengthens the array by the room. Both pointers
    // hold only until the array is next resized by someone else.
    void makeRoom(qsizetype room)
    {
        const qsizetype used = out_.size();
        // Capacity at least doubles when it falls short, so appending many rows does not
        // reallocate for each one. With 900 bytes used, a capacity of 1000 and a room of 300, 1200
        // are needed and 2000 are reserved.
        if (out_.capacity() < used + room)
            out_.reserve(std::max(out_.capacity() * 2, used + room));
        out_.resize(used + room);
        at_ = out_.data() + used;
        end_ = at_ + room;
    }

    QByteArray &out_;
    char *at_ = nullptr;
    char *end_ = nullptr;
};

} // namespace

// Splits the part into its top-level elements and sends each to one of three places: fields that
// xmlFrame() writes anew (columns, merges, breaks), rows_ for the cells, or elements_ as raw text.
// It adds to these containers without clearing them, so it expects a sheet with nothing read into
// it yet. The workbook's shared strings must be loaded before, as cells of type "s" are checked
// against them.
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
        // Only the two defaults are picked out here. There is no continue, so the element also
        // reaches elements_ below and is written back as read. A missing, unreadable or
        // out-of-range value leaves the field as it was.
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
            // The element was cut out of its document, so prefixes declared on the root are
            // undeclared here. With namespace processing on, the reader would stop with an error
            // at the first such prefix.
            reader.setNamespaceProcessing(false);
            while (!reader.atEnd()) {
                if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"mergeCell")
                    continue;
                // Both corners are required: "B2:D5" gives top 2, left 2, bottom 5, right 4, while
                // a lone "B2" splits into one piece and is refused as damage.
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
                    // The two counts are left out because xmlFrame() computes them from breaks_;
                    // the other attributes are kept as text.
                    breakAttributes_ = OtherAttributes(reader.attributes(),
                                                       {QStringLiteral("count"), QStringLiteral("manualBreakCount")});
                    continue;
                }
                if (reader.name() != u"brk")
                    continue;
                bool ok = false;
                // The id names the row above the break, while PageBreak::before holds the row
                // below it: id 10 is stored as 11, and xmlFrame() subtracts the 1 again. An id
                // equal to kMaxRows is refused, since no row would follow it.
                const int id = reader.attributes().value(QLatin1String("id")).toInt(&ok);
                if (!ok || id < 1 || id >= kMaxRows)
                    ThrowDamaged(file, partName, QStringLiteral("neplatný konec stránky"));
                breaks_.push_back({id + 1, OtherAttributes(reader.attributes(), {QStringLiteral("id")})});
            }
            continue;
        }
        // Anything not taken apart above is kept word for word, in document order. xmlFrame()
        // relies on that order to place elements it does not know.
        if (span.localName != u"sheetData") {
            elements_.push_back({span.localName, element});
            continue;
        }
        QXmlStreamReader reader(element);
        reader.setNamespaceProcessing(false);
        // These variables carry the state between tokens. cell is set from <c> to </c> and null
        // otherwise, so an <f>, <v> or <is> outside a cell is ignored. A cell's content is decided
        // only at </c>, once its type, value and formula are all known.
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
        // Takes rowNumber by reference, so the message names the row being read at the time of the
        // failure. The code after each call counts on it not returning.
        auto fail = [&](const QString &why) {
            ThrowDamaged(file, partName, QStringLiteral("řádek %1: %2").arg(rowNumber).arg(why));
        };
        while (!reader.atEnd()) {
            const auto token = reader.readNext();
            if (token == QXmlStreamReader::StartElement) {
                const auto name = reader.name();
                const QXmlStreamAttributes a = reader.attributes();
                if (name == u"row") {
                    // The row number may be left out and then follows the previous one: after
                    // r="5" comes 6. An unreadable number becomes 0 and is caught by the range
                    // check below.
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
                    // If a row number occurs twice, the second <row> lands in the same entry: its
                    // attributes replace the earlier ones and its cells join those already there.
                    Row &row = rows_[rowNumber];
                    bool ok = false;
                    const int s = a.value(QLatin1String("s")).toInt(&ok);
                    // -1 stands for "no style" here and in cells, and for "no height" below; the
                    // writer leaves out the attribute for negative values.
                    row.style = ok && s >= 0 ? s : -1;
                    row.customFormat = a.value(QLatin1String("customFormat")) == u"1" || a.value(QLatin1String("customFormat")) == u"true";
                    const double h = a.value(QLatin1String("ht")).toDouble(&ok);
                    row.height = ok && h >= 0 && h <= 409.5 ? h : -1;
                    row.customHeight = a.value(QLatin1String("customHeight")) == u"1" || a.value(QLatin1String("customHeight")) == u"true";
                    // The attributes named here are left out of the kept text. The writer produces
                    // its own r, s, customFormat, ht and customHeight, so keeping them would give
                    // the row the same attribute twice; spans is dropped altogether.
                    row.extraAttributes = OtherAttributes(a, {QStringLiteral("r"), QStringLiteral("spans"),
                                                              QStringLiteral("s"), QStringLiteral("customFormat"),
                                                              QStringLiteral("ht"), QStringLiteral("customHeight")});
                    column = 0;
                } else if (name == u"c") {
                    if (rowNumber == 0)
                        fail(QStringLiteral("buňka mimo řádek"));
                    int r = rowNumber;
                    // A cell's address may also be left out and then means the next column: after
                    // C7 in row 7 comes column 4. If it is given, its row has to match the
                    // enclosing <row>.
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
                    // inlineInner needs no reset, because it is read only when hasInline is set,
                    // and that happens together with its assignment.
                    hasValue = hasFormula = hasInline = false;
                    value.clear();
                    formula.clear();
                } else if (name == u"f" && cell) {
                    hasFormula = true;
                    const QString type = a.value(QLatin1String("t")).toString();
                    const QString si = a.value(QLatin1String("si")).toString();
                    // readElementText leaves the reader on </f>, so the outer loop does not see
                    // that end tag. IncludeChildElements takes in the text of nested elements
                    // instead of raising an error.
                    formula = reader.readElementText(QXmlStreamReader::IncludeChildElements);
                    // A shared formula has its text only in its master cell; the others carry just
                    // the index si. Their text is derived from the distance to the master: with
                    // the master in B2 and this cell in B5, the formula is translated by 3 rows
                    // and 0 columns. Each cell thus ends up with a formula text of its own, and
                    // the master has to come first in the document.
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
                            // With no master seen for this index there is no text to derive, so
                            // the cell falls back to its stored value and is read by its type at
                            // </c>.
                            hasFormula = false;
                        }
                    }
                } else if (name == u"v" && cell) {
                    hasValue = true;
                    value = reader.readElementText(QXmlStreamReader::IncludeChildElements);
                } else if (name == u"is" && cell) {
                    hasInline = true;
                    // The offset now lies just behind the <is> start tag. The loop counts nested
                    // elements until the matching end tag, and TagStart finds where that tag
                    // begins, so the cut holds the inner XML without <is> itself.
                    const int innerStart = int(reader.characterOffset());
                    int depth = 1;
                    int innerEnd = innerStart;
                    while (depth > 0 && !reader.atEnd()) {
                        const auto t = reader.readNext();
                        if (t == QXmlStreamReader::StartElement)
                            ++depth;
                        else if (t == QXmlStreamReader::EndElement)
                            --depth;
                        // For a self-closing <is/> the tag's start lies before innerStart; the max
                        // keeps the cut empty instead of giving it a negative length.
                        if (depth == 0)
                            innerEnd = std::max(innerStart, TagStart(element, int(reader.characterOffset())));
                    }
                    inlineInner = element.mid(innerStart, innerEnd - innerStart);
                }
            } else if (token == QXmlStreamReader::EndElement && reader.name() == u"c" && cell) {
                // A formula wins over the cell's type and value; the stored result is not kept. An
                // empty <f> does not count as a formula, and the cell is then read like any other.
                if (hasFormula && !formula.isEmpty()) {
                    cell->kind = CellKind::Formula;
                    cell->text = workbook_->addFormula(formula, this);
                } else if (cellType == u"s") {
                    bool ok = false;
                    const int index = value.trimmed().toInt(&ok);
                    // A cell of type "s" without a <v> gets no text and keeps just its style. With
                    // a <v>, the index must lie within the loaded strings, since it is stored as
                    // it stands and written back as such.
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
                        // Inline texts become workbook strings, so the cell is written as t="s"
                        // later. One with formatting of its own keeps its inner XML next to the
                        // text.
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
                        // The text of an error or ISO date is stored unparsed; the kind alone
                        // decides whether t="e" or t="d" is written back.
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
        // A syntax error makes atEnd() true and ends the loop quietly, so it has to be asked for
        // here; otherwise a sheet cut off in the middle would pass as complete.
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

// Gives each part a rank from kSheetOrder, sorts by rank, and divides the result at the place of
// <sheetData>. The rows are left to the caller, which puts them between head and tail.
Sheet::XmlFrame Sheet::xmlFrame() const
{
    std::vector<std::pair<int, QByteArray>> parts;
    int rank = 0;
    for (const RawElement &e : elements_) {
        // An unknown element gives -1 and takes over the rank of the element before it: one that
        // follows pageSetup also gets 21 and stays behind it. An unknown element at the very start
        // gets 0.
        const int known = int(kSheetOrder.indexOf(e.localName));
        if (known >= 0)
            rank = known;
        parts.emplace_back(rank, e.text.toUtf8());
    }
    const int lastRowNumber = lastRow();
    const int lastColumnNumber = lastColumn();
    // The range starts at A1 whatever the first used cell is: with the last row 20 and the last
    // column 4 it is "A1:D20", and for a sheet without cells just "A1".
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
        // The method is const and breaks_ may be in any order, so a copy is sorted by row.
        std::vector<PageBreak> sorted = breaks_;
        std::sort(sorted.begin(), sorted.end(), [](const PageBreak &a, const PageBreak &b) { return a.before < b.before; });
        const QByteArray n = QByteArray::number(qsizetype(sorted.size()));
        // The kept attributes are appended directly behind a closing quote, here and for each
        // <brk>, so their text has to bring its own leading space.
        QByteArray b = "<rowBreaks count=\"" + n + "\" manualBreakCount=\"" + n + '"' + breakAttributes_.toUtf8() + '>';
        for (const PageBreak &p : sorted)
            b += "<brk id=\"" + QByteArray::number(p.before - 1) + '"' + p.extraAttributes.toUtf8() + "/>";
        b += "</rowBreaks>";
        parts.emplace_back(int(kSheetOrder.indexOf(QStringLiteral("rowBreaks"))), b);
    }
    // Positions are sorted instead of the parts themselves, because the division below compares
    // each part's original position with beforeCells. The sort must be stable: elements that may
    // repeat, such as conditionalFormatting, share a rank and have to keep their order.
    std::vector<std::size_t> order(parts.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return parts[a].first < parts[b].first; });

    XmlFrame frame;
    frame.head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
    // The root's start tag is reused as read because it declares the prefixes that the kept
    // elements use. A sheet without one gets a tag with the two namespaces written here.
    frame.head += (rootStartTag_.isEmpty()
                       ? QStringLiteral("<worksheet xmlns=\"%1\" xmlns:r=\"%2\">").arg(kMainNs, kRelNs)
                       : rootStartTag_)
                      .toUtf8();
    for (std::size_t i : order) {
        const bool before = parts[i].first < cellsRank || (parts[i].first == cellsRank && i < beforeCells);
        (before ? frame.head : frame.tail) += parts[i].second;
    }
    frame.head += "<sheetData>";
    // The closing tag goes in front only now, when the tail already holds the elements that follow
    // the cells.
    frame.tail.prepend("</sheetData>");
    frame.tail += "</worksheet>";
    return frame;
}

// Makes the column names once per writing, so that appendRowXml() looks them up instead of
// computing them for each cell. Columns count from 1 and index 0 stays empty; "D" stands at index
// 4. A sheet without columns still gets that one entry.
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
    const double height = writtenHeight(r, row);
    // A row with no cells, height, style or further attributes says nothing and is left out, so
    // data may come back unchanged. serializeInPieces() allows for this.
    if (row.cells.empty() && height < 0 && row.style < 0 && row.extraAttributes.isEmpty())
        return;
    // The row is written straight into room made for it at once: a row of
    // plain cells takes at most this much; a text of its own (a formula, an
    // error, a date) makes room for itself.
    constexpr qsizetype kRowRoom = 128;
    // The longest plain cell is one with a style and a number: 17 bytes for the address, up to 15
    // for the style and 36 for the value with its tags, 68 in all. Anyone who adds an attribute to
    // cells or rows has to check these two limits again, since the appender does not.
    constexpr qsizetype kCellRoom = 96;
    // The length of the kept attributes has no limit, so it is added to the room exactly.
    const QByteArray extra = row.extraAttributes.toUtf8();
    RawAppender out(data, kRowRoom + extra.size() + qsizetype(row.cells.size()) * kCellRoom);
    out.literal("<row r=\"");
    out.integer(r);
    out.literal("\"");
    if (row.style >= 0) {
        out.literal(" s=\"");
        out.integer(row.style);
        out.literal("\" customFormat=\"1\"");
    }
    if (height >= 0) {
        out.literal(" ht=\"");
        out.number(height);
        out.literal("\" customHeight=\"1\"");
    }
    out.bytes(extra);
    if (row.cells.empty()) {
        out.literal("/>");
        return;
    }
    out.literal(">");
    for (const Cell &c : row.cells) {
        out.literal("<c r=\"");
        // letters must reach up to the largest column of any row, which holds as long as no cell
        // is added after columnLetters() was called.
        out.bytes(letters[std::size_t(c.column)]);
        out.integer(r);
        out.literal("\"");
        if (c.style >= 0) {
            out.literal(" s=\"");
            out.integer(c.style);
            out.literal("\"");
        }
        switch (c.kind) {
        case CellKind::Empty: out.literal("/>"); break;
        case CellKind::Number:
            out.literal("><v>");
            out.number(c.number);
            out.literal("</v></c>");
            break;
        case CellKind::String:
            out.literal(" t=\"s\"><v>");
            // The number is the string's index in the workbook, so the shared strings have to be
            // written in that same order.
            out.integer(c.text);
            out.literal("</v></c>");
            break;
        case CellKind::Bool:
            if (c.number != 0)
                out.literal(" t=\"b\"><v>1</v></c>");
            else
                out.literal(" t=\"b\"><v>0</v></c>");
            break;
        case CellKind::Error:
        case CellKind::IsoDate:
            if (c.kind == CellKind::Error)
                out.literal(" t=\"e\"><v>");
            else
                out.literal(" t=\"d\"><v>");
            out.escaped(workbook_->otherText(c.text));
            out.literal("</v></c>");
            break;
        case CellKind::Formula:
            out.literal("><f>");
            // Only the formula is written, without a <v>, so the file holds no result for this
            // cell.
            out.escaped(workbook_->formulaText(c.text));
            out.literal("</f></c>");
            break;
        }
    }
    out.literal("</row>");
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
    // 40 bytes a cell and 24 a row are an estimate, not a limit; if they fall short, the appender
    // enlarges the array.
    out.reserve(qsizetype(frame.head.size() + frame.tail.size() + cellCount() * 40 + rows_.size() * 24));
    out += frame.head;
    for (const auto &[r, row] : rows_)
        appendRowXml(out, r, row, letters);
    out += frame.tail;
    return out;
}

// Returns a function to be called until it gives an empty array; joined together, the pieces equal
// what serialize() returns. The sheet must outlive the function and stay unchanged until the last
// piece, because the function keeps a pointer to it, an iterator into rows_ and column letters
// made in advance.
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
    // std::function requires something copyable, and copies of it share this one state: a piece
    // taken through one copy is not given again by another.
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
            // The size is checked before each row, so a piece can exceed the megabyte by its last
            // row; the extra 4096 bytes leave some space for that.
            piece.reserve(kPiece + 4096);
            while (state->next != state->sheet->rows_.cend() && piece.size() < kPiece) {
                state->sheet->appendRowXml(piece, state->next->first, state->next->second, state->letters);
                ++state->next;
            }
            if (state->next == state->sheet->rows_.cend())
                state->phase = 2;
            // An empty array means the end to the caller, so it must not be returned here. The
            // piece is empty only when the remaining rows wrote nothing, and then the phase is
            // already 2 and the tail follows at once.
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

} // namespace excel
