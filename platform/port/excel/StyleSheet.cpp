/*
 * Reads the style part of an Excel workbook, derives new cell formats from existing ones and
 * writes the part back. parse has to succeed first: it fills lists_, and without those lists a
 * deriving method just returns the number it was given. A derivation takes a format's text,
 * changes its font, border, number format or alignment, appends the outcome and remembers its
 * number in derived_. Readers start from baseXf as well, going from format number to format text
 * to the element it refers to. serialize finally puts the changed lists back into the text kept in
 * xml.
 */
#include "platform/port/excel/StyleSheet.h"

#include "platform/port/excel/XmlFragments.h"

#include <algorithm>

namespace excel {

namespace {

// The order of the style part's elements, for a list the part lacked.
const QStringList kStyleOrder = {QStringLiteral("numFmts"), QStringLiteral("fonts"), QStringLiteral("fills"),
                                 QStringLiteral("borders"), QStringLiteral("cellStyleXfs"), QStringLiteral("cellXfs"),
                                 QStringLiteral("cellStyles"), QStringLiteral("dxfs"), QStringLiteral("tableStyles"),
                                 QStringLiteral("colors"), QStringLiteral("extLst")};

} // namespace

// The counts are written by hand and must match the entries. Format 0 refers to font 0, fill 0 and
// border 0, so each of those lists needs at least one entry; Excel reserves the first two fills
// for "none" and "gray125". There is no numFmts here, so the first custom number format added to
// this part makes serialize insert that list before fonts.
QString StyleSheet::emptyPart()
{
    return QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<fonts count=\"1\"><font><sz val=\"10\"/><name val=\"Arial\"/><family val=\"2\"/></font></fonts>"
        "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
        "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
        "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
        "<cellXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/></cellXfs>"
        "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
        "</styleSheet>");
}

// Text that cannot be read leaves lists_ empty: list() then finds nothing, and the deriving
// methods hand back the number they were given.
bool StyleSheet::parse(const QString &text, QString *error)
{
    xml = text;
    // Both caches are keyed by format number, and those numbers mean something else in a newly
    // read part, so they go together with the lists.
    lists_.clear();
    derived_.clear();
    textLayouts_.clear();
    QString root;
    std::vector<XmlSpan> spans;
    if (!ReadTopLevelSpans(xml, &root, &spans, error))
        return false;
    for (const QString &name : {QStringLiteral("numFmts"), QStringLiteral("fonts"), QStringLiteral("borders"),
                                QStringLiteral("cellXfs")}) {
        List l;
        l.localName = name;
        // This start tag serves a list the part lacks. When the element is found, its own start
        // tag replaces this one, which keeps its attributes for serialize.
        l.startTag = u'<' + name + u'>';
        for (const XmlSpan &span : spans)
            if (span.localName == name) {
                // Only the children's texts become items, in file order, so an item's index is the
                // number by which cells and formats refer to it.
                const XmlFragment f = SplitXmlFragment(xml.mid(span.begin, span.end - span.begin));
                for (const auto &child : f.children)
                    l.items << child.second;
                l.startTag = f.startTag;
                l.present = true;
            }
        // The list is added even when the part lacks it. After a successful parse all four
        // therefore exist, and as nothing else resizes lists_, pointers from list() stay good
        // while items are appended.
        lists_.push_back(l);
    }
    return true;
}

StyleSheet::List *StyleSheet::list(const QString &localName)
{
    for (List &l : lists_)
        if (l.localName == localName)
            return &l;
    return nullptr;
}

const StyleSheet::List *StyleSheet::list(const QString &localName) const
{
    // The cast only shares the look-up above, which changes nothing, and the result becomes const
    // again on return.
    return const_cast<StyleSheet *>(this)->list(localName);
}

// Gives the index of `item`, adding it only when no item has exactly the same text. Items are not
// moved or removed, so numbers given out earlier keep their meaning. With items A and B, appending
// B returns 1 and changes nothing, while appending C returns 2 and marks both the list and the
// whole part for rewriting.
int StyleSheet::append(List &l, const QString &item)
{
    const int existing = int(l.items.indexOf(item));
    if (existing >= 0)
        return existing;
    l.items << item;
    l.changed = true;
    dirty = true;
    return int(l.items.size() - 1);
}

// A number outside the list, such as -1 for a cell with the default format, stands for format 0;
// an empty list gives a plain format. The text is returned by value, so callers can go on using it
// while they append to the same list.
QString StyleSheet::baseXf(int xf) const
{
    const List *xfs = list(QStringLiteral("cellXfs"));
    if (xfs && xf >= 0 && xf < xfs->items.size())
        return xfs->items[xf];
    if (xfs && !xfs->items.isEmpty())
        return xfs->items[0];
    return QStringLiteral("<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>");
}

// Copies the border that the format refers to, changes its bottom side and leaves the others
// alone. For example, if format 2 has borderId 1 and there are three borders, a border not seen
// before becomes number 3, and a copy of format 2 with borderId 3 is appended. Format 2 and border
// 1 stay as they are, since other cells may use them.
int StyleSheet::withBottomBorder(int xf, const QString &borderStyle)
{
    const QString key = QString::number(xf) + QStringLiteral("|b|") + borderStyle;
    if (auto it = derived_.constFind(key); it != derived_.constEnd())
        return *it;
    List *borders = list(QStringLiteral("borders"));
    List *xfs = list(QStringLiteral("cellXfs"));
    if (!borders || !xfs)
        return xf;
    const QString base = baseXf(xf);
    const int borderId = XmlAttribute(base, QStringLiteral("borderId")).toInt();
    XmlFragment border = SplitXmlFragment(borderId >= 0 && borderId < borders->items.size()
                                              ? borders->items[borderId]
                                              : QStringLiteral("<border><left/><right/><top/><bottom/><diagonal/></border>"));
    if (border.localName.isEmpty())
        border = SplitXmlFragment(QStringLiteral("<border><left/><right/><top/><bottom/><diagonal/></border>"));
    const QString bottom = QStringLiteral("<bottom style=\"%1\"><color indexed=\"64\"/></bottom>").arg(borderStyle);
    bool placed = false;
    for (auto &child : border.children)
        if (child.first == u"bottom") {
            // The second member is the child's whole text, so the former line style and colour of
            // the bottom side go with it.
            child.second = bottom;
            placed = true;
        }
    if (!placed) {
        // bottom comes before diagonal, vertical and horizontal
        auto at = border.children.begin();
        while (at != border.children.end() && at->first != u"diagonal" && at->first != u"vertical" &&
               at->first != u"horizontal")
            ++at;
        border.children.insert(at, {QStringLiteral("bottom"), bottom});
    }
    // The border goes in first because the new format has to carry its number.
    const int newBorder = append(*borders, JoinXmlFragment(border));
    const int result = append(*xfs, SetXmlAttributes(base, {{QStringLiteral("borderId"), QString::number(newBorder)},
                                                           {QStringLiteral("applyBorder"), QStringLiteral("1")}}));
    derived_.insert(key, result);
    return result;
}

// Builds a new font element instead of editing the old one, so whatever is not copied below is
// lost.
int StyleSheet::withFont(int xf, const QString &fontName, int size, bool bold, bool italic)
{
    // The keys made through withFontChange also start with "f|" but hold no further bar, as in
    // "5|f|b1". Here a bar always follows the font name, so the two kinds cannot meet in derived_.
    const QString key = QString::number(xf) + QStringLiteral("|f|") + fontName + u'|' + QString::number(size) +
                        (bold ? u'b' : u'-') + (italic ? u'i' : u'-');
    if (auto it = derived_.constFind(key); it != derived_.constEnd())
        return *it;
    List *fonts = list(QStringLiteral("fonts"));
    List *xfs = list(QStringLiteral("cellXfs"));
    if (!fonts || !xfs)
        return xf;
    const QString base = baseXf(xf);
    const int fontId = XmlAttribute(base, QStringLiteral("fontId")).toInt();
    const XmlFragment old = SplitXmlFragment(fontId >= 0 && fontId < fonts->items.size() ? fonts->items[fontId]
                                                                                         : QStringLiteral("<font/>"));
    // The font takes the name, size and style given; strike-through, super-
    // and subscript, outline and shadow are off; colour and underline stay.
    QString font = QStringLiteral("<font>");
    if (bold)
        font += QStringLiteral("<b/>");
    if (italic)
        font += QStringLiteral("<i/>");
    // charset is carried over too; family and scheme, which describe the old typeface, are not.
    for (const auto &child : old.children)
        if (child.first == u"u" || child.first == u"color" || child.first == u"charset")
            font += child.second;
    // The name is filled in last, because a name with a per cent sign and a digit in it would be
    // taken for a place marker by a later arg.
    font += QStringLiteral("<sz val=\"%1\"/><name val=\"%2\"/></font>").arg(size).arg(EscapeXml(fontName));
    const int newFont = append(*fonts, font);
    const int result = append(*xfs, SetXmlAttributes(base, {{QStringLiteral("fontId"), QString::number(newFont)},
                                                           {QStringLiteral("applyFont"), QStringLiteral("1")}}));
    derived_.insert(key, result);
    return result;
}

// A negative number gives an empty string here, while the other readers fall back to format 0
// through baseXf.
QString StyleSheet::bottomBorderOf(int xf) const
{
    const List *borders = list(QStringLiteral("borders"));
    if (!borders || xf < 0)
        return {};
    const int borderId = XmlAttribute(baseXf(xf), QStringLiteral("borderId")).toInt();
    if (borderId < 0 || borderId >= borders->items.size())
        return {};
    for (const auto &child : SplitXmlFragment(borders->items[borderId]).children)
        if (child.first == u"bottom")
            return XmlAttribute(child.second, QStringLiteral("style"));
    return {};
}

// Empty when the format's fontId points outside the list.
QString StyleSheet::fontOf(int xf) const
{
    const List *fonts = list(QStringLiteral("fonts"));
    if (!fonts)
        return {};
    const int fontId = XmlAttribute(baseXf(xf), QStringLiteral("fontId")).toInt();
    return fontId >= 0 && fontId < fonts->items.size() ? fonts->items[fontId] : QString();
}

QByteArray StyleSheet::serialize() const
{
    // With nothing appended, the text goes out as it was read, without being taken apart.
    if (!dirty)
        return xml.toUtf8();
    QString root;
    std::vector<XmlSpan> spans;
    QString error;
    // The spans are found afresh, while the items come from parse, so xml must still hold the text
    // that was parsed.
    ReadTopLevelSpans(xml, &root, &spans, &error);
    auto listText = [](const List &l) {
        QString text = SetXmlAttributes(l.startTag, {{QStringLiteral("count"), QString::number(l.items.size())}});
        // An element that was empty in the file may have a self-closing start tag. It is opened
        // here, so <numFmts count="1"/> becomes <numFmts count="1"> before the items and the end
        // tag follow.
        if (text.endsWith(QStringLiteral("/>"))) {
            text.chop(2);
            text += u'>';
        }
        return text + l.items.join(QString()) + QStringLiteral("</") + l.localName + u'>';
    };
    // Replace the changed lists from the end backwards so that the spans
    // before stay valid; a list the part lacked goes before the first
    // element that follows it in the schema's order.
    QString out = xml;
    for (auto it = spans.rbegin(); it != spans.rend(); ++it)
        for (const List &l : lists_)
            if (l.changed && l.present && it->localName == l.localName)
                out.replace(it->begin, it->end - it->begin, listText(l));
    for (const List &l : lists_) {
        if (!l.changed || l.present)
            continue;
        // numFmts has rank 0, for example, so it lands in front of fonts, which has rank 1. An
        // element not in kStyleOrder has rank -1 and is never chosen as the place to insert
        // before.
        const int rank = int(kStyleOrder.indexOf(l.localName));
        QString probeRoot;
        std::vector<XmlSpan> now;
        // The replacements and each insertion shift the text, so positions are read again for
        // every missing list. That also lets a list inserted in an earlier round count as a
        // neighbour.
        ReadTopLevelSpans(out, &probeRoot, &now, &error);
        // Without a later element, the list goes just before the last end tag, that of the root.
        int at = int(out.lastIndexOf(QStringLiteral("</")));
        for (const XmlSpan &span : now)
            if (kStyleOrder.indexOf(span.localName) > rank) {
                at = span.begin;
                break;
            }
        out.insert(at, listText(l));
    }
    return out.toUtf8();
}

namespace {

// The number formats every spreadsheet knows by number without a
// definition in the workbook.
const std::pair<int, const char *> kBuiltinNumberFormats[] = {
    {0, "General"}, {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"}, {9, "0%"}, {10, "0.00%"},
    {11, "0.00E+00"}, {12, "# ?/?"}, {13, "# ?\?/?\?"}, {14, "mm-dd-yy"}, {15, "d-mmm-yy"}, {16, "d-mmm"},
    {17, "mmm-yy"}, {18, "h:mm AM/PM"}, {19, "h:mm:ss AM/PM"}, {20, "h:mm"}, {21, "h:mm:ss"},
    {22, "m/d/yy h:mm"}, {37, "#,##0 ;(#,##0)"}, {38, "#,##0 ;[Red](#,##0)"}, {39, "#,##0.00;(#,##0.00)"},
    {40, "#,##0.00;[Red](#,##0.00)"}, {45, "mm:ss"}, {46, "[h]:mm:ss"}, {47, "mmss.0"}, {48, "##0.0E+0"},
    {49, "@"}};

int styleBuiltinFormatId(const QString &code)
{
    for (const auto &[id, text] : kBuiltinNumberFormats)
        if (code == QLatin1String(text))
            return id;
    return -1;
}

} // namespace

// `change` receives the base format's text and returns the new one. It may append to other lists
// on the way, as the number format and font changes do, and it runs before the result is added to
// cellXfs. On a repeated request it is not called at all. The key must therefore name everything
// the change depends on, or a different change would get the remembered number.
int StyleSheet::derive(int xf, const QString &key, const std::function<QString(const QString &base)> &change)
{
    const QString fullKey = QString::number(xf) + u'|' + key;
    if (auto it = derived_.constFind(fullKey); it != derived_.constEnd())
        return *it;
    List *xfs = list(QStringLiteral("cellXfs"));
    if (!xfs)
        return xf;
    const int result = append(*xfs, change(baseXf(xf)));
    derived_.insert(fullKey, result);
    return result;
}

// A code is looked for among the built-in formats, then among the workbook's own, and is defined
// only if both fail. "0.00" gives 2 at once. For "0.0%" in a workbook with formats 164 and 166,
// the greatest number is 166, so the new one is 167.
int StyleSheet::withNumberFormat(int xf, const QString &code)
{
    return derive(xf, QStringLiteral("n|") + code, [&](const QString &base) {
        int id = styleBuiltinFormatId(code);
        if (id < 0) {
            // No null check is needed: derive has already returned if cellXfs is missing, and
            // parse creates both lists or neither.
            List *formats = list(QStringLiteral("numFmts"));
            // Formats of the workbook's own are numbered from 164 on.
            int greatest = 163;
            // Unlike fonts and borders, number formats are referred to by their numFmtId and not
            // by their position, so the loop goes through all items to find the greatest number,
            // even after a match.
            for (const QString &item : formats->items) {
                const int itemId = XmlAttribute(item, QStringLiteral("numFmtId")).toInt();
                if (XmlAttribute(item, QStringLiteral("formatCode")) == code)
                    id = itemId;
                greatest = std::max(greatest, itemId);
            }
            if (id < 0) {
                id = greatest + 1;
                // The code is filled in after the number, as number formats often contain per cent
                // signs that a later arg could mistake for place markers.
                append(*formats, QStringLiteral("<numFmt numFmtId=\"%1\" formatCode=\"%2\"/>")
                                     .arg(id)
                                     .arg(EscapeXml(code)));
            }
        }
        return SetXmlAttributes(base, {{QStringLiteral("numFmtId"), QString::number(id)},
                                       {QStringLiteral("applyNumberFormat"), QStringLiteral("1")}});
    });
}

QString StyleSheet::numberFormatOf(int xf) const
{
    bool ok = false;
    const int id = XmlAttribute(baseXf(xf), QStringLiteral("numFmtId")).toInt(&ok);
    if (!ok)
        return QStringLiteral("General");
    // The built-in table is asked first, so a definition in the workbook that uses one of its
    // numbers has no say here.
    for (const auto &[builtinId, text] : kBuiltinNumberFormats)
        if (builtinId == id)
            return QString::fromLatin1(text);
    if (const List *formats = list(QStringLiteral("numFmts")))
        for (const QString &item : formats->items)
            if (XmlAttribute(item, QStringLiteral("numFmtId")).toInt() == id)
                return XmlAttribute(item, QStringLiteral("formatCode"));
    return QStringLiteral("General");
}

// Other attributes of the alignment stay, so wrapText can be added to a format that is already
// centred. Both the attribute and its value are in the key, because each pair yields its own
// format.
int StyleSheet::withAlignment(int xf, const QString &attribute, const QString &value)
{
    return derive(xf, QStringLiteral("a|") + attribute + u'|' + value, [&](const QString &base) {
        XmlFragment format = SplitXmlFragment(base);
        bool placed = false;
        for (auto &child : format.children)
            if (child.first == u"alignment") {
                child.second = SetXmlAttributes(child.second, {{attribute, value}});
                placed = true;
            }
        // The alignment comes first among the format's children.
        if (!placed)
            format.children.insert(format.children.begin(),
                                   {QStringLiteral("alignment"),
                                    QStringLiteral("<alignment %1=\"%2\"/>").arg(attribute, EscapeXml(value))});
        return SetXmlAttributes(JoinXmlFragment(format), {{QStringLiteral("applyAlignment"), QStringLiteral("1")}});
    });
}

// Gives an empty string when the format has no alignment element; textLayoutOf relies on this to
// get rotation 0 and no wrapping.
QString StyleSheet::alignmentOf(int xf, const QString &attribute) const
{
    for (const auto &child : SplitXmlFragment(baseXf(xf)).children)
        if (child.first == u"alignment")
            return XmlAttribute(child.second, attribute);
    return {};
}

// `change` edits the font's children as pairs of element name and whole element text, in file
// order. It works on a copy, so the old font stays as it is for the formats that share it. Each
// caller picks a key with its own first letter (b, u, s or c), which keeps the different changes
// apart in derived_.
int StyleSheet::withFontChange(int xf, const QString &key,
                               const std::function<void(std::vector<std::pair<QString, QString>> &children)> &change)
{
    // Fetched before derive because the function passed to it uses the list without checking; the
    // pointer stays good, as appending changes only the items.
    List *fonts = list(QStringLiteral("fonts"));
    if (!fonts)
        return xf;
    return derive(xf, QStringLiteral("f|") + key, [&](const QString &base) {
        const int fontId = XmlAttribute(base, QStringLiteral("fontId")).toInt();
        XmlFragment font = SplitXmlFragment(fontId >= 0 && fontId < fonts->items.size() ? fonts->items[fontId]
                                                                                        : QStringLiteral("<font/>"));
        if (font.localName.isEmpty())
            font = SplitXmlFragment(QStringLiteral("<font/>"));
        change(font.children);
        const int newFont = append(*fonts, JoinXmlFragment(font));
        return SetXmlAttributes(base, {{QStringLiteral("fontId"), QString::number(newFont)},
                                       {QStringLiteral("applyFont"), QStringLiteral("1")}});
    });
}

namespace {

// Sets or removes a switch of a font (<b/>, <u/>): it goes first, where
// the font's order of children puts it before the size and the name.
void styleFontSwitch(std::vector<std::pair<QString, QString>> &children, const QString &name, bool on)
{
    // Removing first also takes away an element with a value, such as <u val="double"/> or <b
    // val="0"/>. Switched on, the font then has exactly one plain element; switched off, it has
    // none.
    std::erase_if(children, [&](const auto &child) { return child.first == name; });
    if (on)
        children.insert(children.begin(), {name, u'<' + name + QStringLiteral("/>")});
}

// The bare element counts as on, so <b/> is bold while <b val="0"/> is not; "none" is the
// underline's way of saying off.
bool styleSwitchOn(const QString &element)
{
    const QString val = XmlAttribute(element, QStringLiteral("val"));
    return val.isEmpty() || (val != u"0" && val != u"false" && val != u"none");
}

} // namespace

int StyleSheet::withFontBold(int xf, bool bold)
{
    return withFontChange(xf, bold ? QStringLiteral("b1") : QStringLiteral("b0"),
                          [&](auto &children) { styleFontSwitch(children, QStringLiteral("b"), bold); });
}

int StyleSheet::withFontUnderline(int xf, bool underline)
{
    return withFontChange(xf, underline ? QStringLiteral("u1") : QStringLiteral("u0"),
                          [&](auto &children) { styleFontSwitch(children, QStringLiteral("u"), underline); });
}

int StyleSheet::withFontSize(int xf, double size)
{
    // arg and QString::number write a double alike, with up to six significant digits, so sizes
    // that share a key also share the element's text: 10.5 gives "10.5" in both.
    const QString sz = QStringLiteral("<sz val=\"%1\"/>").arg(size);
    return withFontChange(xf, QStringLiteral("s") + QString::number(size), [&](auto &children) {
        for (auto &child : children)
            if (child.first == u"sz") {
                child.second = sz;
                return;
            }
        // The size goes before the colour and the name.
        auto at = children.begin();
        while (at != children.end() && at->first != u"color" && at->first != u"name" && at->first != u"family" &&
               at->first != u"charset" && at->first != u"scheme")
            ++at;
        children.insert(at, {QStringLiteral("sz"), sz});
    });
}

int StyleSheet::withFontColor(int xf, quint32 rgb)
{
    // Whatever stands above the lower 24 bits is dropped and full opacity put in its place:
    // 0x0000FF becomes "FF0000FF". Padding to six digits keeps the leading zeros, and the fixed
    // upper case lets append recognise a font that has the same colour.
    const QString argb = QStringLiteral("FF%1").arg(rgb & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
    const QString color = QStringLiteral("<color rgb=\"%1\"/>").arg(argb);
    return withFontChange(xf, QStringLiteral("c") + argb, [&](auto &children) {
        for (auto &child : children)
            if (child.first == u"color") {
                // The whole element is replaced, so a theme or indexed colour does not linger
                // beside the new one.
                child.second = color;
                return;
            }
        // The colour goes before the name.
        auto at = children.begin();
        while (at != children.end() && at->first != u"name" && at->first != u"family" && at->first != u"charset" &&
               at->first != u"scheme")
            ++at;
        children.insert(at, {QStringLiteral("color"), color});
    });
}

qint64 StyleSheet::fontColorOf(int xf) const
{
    for (const auto &child : SplitXmlFragment(fontOf(xf)).children)
        if (child.first == u"color") {
            bool ok = false;
            // The value has eight hex digits, opacity first, and can exceed a 32-bit int, hence
            // the 64-bit type. "FFC00000" gives 0xC00000 after masking. A colour without an rgb
            // attribute fails to convert and gives -1.
            const qint64 argb = XmlAttribute(child.second, QStringLiteral("rgb")).toLongLong(&ok, 16);
            return ok ? argb & 0xFFFFFF : -1;
        }
    return -1;
}

// The reference points into textLayouts_ and may dangle after the next call that enlarges it, so
// callers take their field at once. Although const, the method fills a cache, so calls from
// several threads need a lock around them.
const StyleSheet::TextLayout &StyleSheet::textLayoutOf(int xf) const
{
    // Asked for every cell a sheet writes: a plain look-up by number.
    static const TextLayout none{0, false};
    if (xf < -1)
        return none;
    // Slot 0 belongs to format -1. The sum is done in 64 bits so that the greatest int does not
    // overflow.
    const std::size_t slot = std::size_t(qint64(xf) + 1);
    // Slots added on the way stay marked as unread. Asking for format 5 first makes seven slots,
    // of which only slot 6 is filled below.
    if (slot >= textLayouts_.size())
        textLayouts_.resize(slot + 1, TextLayout{kRotationUnread, false});
    TextLayout &layout = textLayouts_[slot];
    if (layout.rotation == kRotationUnread) {
        const QString wrap = alignmentOf(xf, QStringLiteral("wrapText"));
        layout = {alignmentOf(xf, QStringLiteral("textRotation")).toInt(), wrap == u"1" || wrap == u"true"};
    }
    return layout;
}

int StyleSheet::textRotationOf(int xf) const
{
    return textLayoutOf(xf).rotation;
}

bool StyleSheet::wrapTextOf(int xf) const
{
    return textLayoutOf(xf).wrap;
}

// A font without the element is not bold; one that has it may still switch it off by its value.
bool StyleSheet::fontBoldOf(int xf) const
{
    for (const auto &child : SplitXmlFragment(fontOf(xf)).children)
        if (child.first == u"b")
            return styleSwitchOn(child.second);
    return false;
}

bool StyleSheet::fontUnderlineOf(int xf) const
{
    for (const auto &child : SplitXmlFragment(fontOf(xf)).children)
        if (child.first == u"u")
            return styleSwitchOn(child.second);
    return false;
}

double StyleSheet::fontSizeOf(int xf) const
{
    for (const auto &child : SplitXmlFragment(fontOf(xf)).children)
        if (child.first == u"sz")
            return XmlAttribute(child.second, QStringLiteral("val")).toDouble();
    return 0;
}

// Looks for word stems in the lower-cased text, so "Tučné kurzíva" sets both flags and an unknown
// or empty style clears both. The two results are written in every case, so neither pointer may be
// null.
void ParseFontStyle(const QString &fontStyle, bool *bold, bool *italic)
{
    const QString s = fontStyle.toLower();
    *bold = s.contains(QStringLiteral("tučn")) || s.contains(QStringLiteral("bold"));
    *italic = s.contains(QStringLiteral("kurzív")) || s.contains(QStringLiteral("italic"));
}

} // namespace excel
