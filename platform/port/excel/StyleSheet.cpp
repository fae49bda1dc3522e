#include "platform/port/excel/StyleSheet.h"

#include "platform/port/excel/XmlFragments.h"

namespace excel {

namespace {

// The order of the style part's elements, for a list the part lacked.
const QStringList kStyleOrder = {QStringLiteral("numFmts"), QStringLiteral("fonts"), QStringLiteral("fills"),
                                 QStringLiteral("borders"), QStringLiteral("cellStyleXfs"), QStringLiteral("cellXfs"),
                                 QStringLiteral("cellStyles"), QStringLiteral("dxfs"), QStringLiteral("tableStyles"),
                                 QStringLiteral("colors"), QStringLiteral("extLst")};

} // namespace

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

bool StyleSheet::parse(const QString &text, QString *error)
{
    xml = text;
    lists_.clear();
    QString root;
    std::vector<XmlSpan> spans;
    if (!ReadTopLevelSpans(xml, &root, &spans, error))
        return false;
    for (const QString &name : {QStringLiteral("fonts"), QStringLiteral("borders"), QStringLiteral("cellXfs")}) {
        List l;
        l.localName = name;
        l.startTag = u'<' + name + u'>';
        for (const XmlSpan &span : spans)
            if (span.localName == name) {
                const XmlFragment f = SplitXmlFragment(xml.mid(span.begin, span.end - span.begin));
                for (const auto &child : f.children)
                    l.items << child.second;
                l.startTag = f.startTag;
                l.present = true;
            }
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
    return const_cast<StyleSheet *>(this)->list(localName);
}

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

QString StyleSheet::baseXf(int xf) const
{
    const List *xfs = list(QStringLiteral("cellXfs"));
    if (xfs && xf >= 0 && xf < xfs->items.size())
        return xfs->items[xf];
    if (xfs && !xfs->items.isEmpty())
        return xfs->items[0];
    return QStringLiteral("<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>");
}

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
    const int newBorder = append(*borders, JoinXmlFragment(border));
    const int result = append(*xfs, SetXmlAttributes(base, {{QStringLiteral("borderId"), QString::number(newBorder)},
                                                           {QStringLiteral("applyBorder"), QStringLiteral("1")}}));
    derived_.insert(key, result);
    return result;
}

int StyleSheet::withFont(int xf, const QString &fontName, int size, bool bold, bool italic)
{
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
    for (const auto &child : old.children)
        if (child.first == u"u" || child.first == u"color" || child.first == u"charset")
            font += child.second;
    font += QStringLiteral("<sz val=\"%1\"/><name val=\"%2\"/></font>").arg(size).arg(EscapeXml(fontName));
    const int newFont = append(*fonts, font);
    const int result = append(*xfs, SetXmlAttributes(base, {{QStringLiteral("fontId"), QString::number(newFont)},
                                                           {QStringLiteral("applyFont"), QStringLiteral("1")}}));
    derived_.insert(key, result);
    return result;
}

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
    if (!dirty)
        return xml.toUtf8();
    QString root;
    std::vector<XmlSpan> spans;
    QString error;
    ReadTopLevelSpans(xml, &root, &spans, &error);
    auto listText = [](const List &l) {
        QString text = SetXmlAttributes(l.startTag, {{QStringLiteral("count"), QString::number(l.items.size())}});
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
        const int rank = int(kStyleOrder.indexOf(l.localName));
        QString probeRoot;
        std::vector<XmlSpan> now;
        ReadTopLevelSpans(out, &probeRoot, &now, &error);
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

void ParseFontStyle(const QString &fontStyle, bool *bold, bool *italic)
{
    const QString s = fontStyle.toLower();
    *bold = s.contains(QStringLiteral("tučn")) || s.contains(QStringLiteral("bold"));
    *italic = s.contains(QStringLiteral("kurzív")) || s.contains(QStringLiteral("italic"));
}

} // namespace excel
