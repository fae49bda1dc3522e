/*
 * Cuts XML text into pieces by character position and puts it back together, so that what isn't
 * rewritten keeps its exact spelling. QXmlStreamReader only finds the tags; the text itself is
 * copied out of the input string. ReadTopLevelSpans works on a whole document and reports errors,
 * while the functions for a single element switch namespace processing off and report none. A
 * fragment goes from SplitXmlFragment through changes to its children to JoinXmlFragment. Values
 * the reader has decoded pass through EscapeXml before they become markup again.
 */
#include "platform/port/excel/XmlFragments.h"

#include <QXmlStreamReader>

namespace excel {

// Where the start tag that ends at `end` begins. The reader's offsets are
// exact only after a tag's closing ">"; a "<" cannot occur inside a tag.
int TagStart(const QString &xml, int end)
{
    // The search starts at the tag's last character: in "<a><b/>" with end 7 it goes back from
    // index 6 and finds 3.
    const qsizetype at = xml.lastIndexOf(u'<', end - 1);
    return at < 0 ? 0 : int(at);
}

// Appends to `children` without clearing it, and on failure the spans found before the error stay
// there, so the result counts only when true is returned.
bool ReadTopLevelSpans(const QString &xml, QString *rootStartTag, std::vector<XmlSpan> *children, QString *error)
{
    QXmlStreamReader reader(xml);
    int depth = 0;
    int tokenStart = 0;
    int childStart = 0;
    QString childName;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            tokenStart = TagStart(xml, int(reader.characterOffset()));
            ++depth;
            if (depth == 1) {
                *rootStartTag = xml.mid(tokenStart, int(reader.characterOffset()) - tokenStart);
                // An empty root element: its start tag closes it.
                if (rootStartTag->endsWith(QStringLiteral("/>"))) {
                    // Turned into an open tag, "<a/>" to "<a>", so that a caller can write
                    // children after it; the root's end tag is not part of the result.
                    rootStartTag->chop(2);
                    *rootStartTag += u'>';
                }
            } else if (depth == 2) {
                childStart = tokenStart;
                childName = reader.name().toString();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // Tested before the decrement, while depth still counts the closing element. The
            // reader reports an end for "<a/>" too, at the same offset as its start, so in
            // "<r><a/></r>" the child spans 3 to 7.
            if (depth == 2)
                children->push_back({childName, childStart, int(reader.characterOffset())});
            --depth;
        }
    }
    // atEnd() is also true after an error, so the loop's end alone does not mean the text was
    // well-formed.
    if (reader.hasError()) {
        *error = QStringLiteral("řádek %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
        return false;
    }
    if (rootStartTag->isEmpty()) {
        *error = QStringLiteral("chybí kořenový prvek");
        return false;
    }
    return true;
}

// Character data directly inside the element is not kept, only child elements are: "<t>abc</t>"
// split and joined again gives "<t/>". Malformed input yields whatever was gathered before the
// error.
XmlFragment SplitXmlFragment(const QString &element)
{
    XmlFragment fragment;
    QXmlStreamReader reader(element);
    reader.setNamespaceProcessing(false);
    int depth = 0;
    int childStart = 0;
    QString childName;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const int tokenStart = TagStart(element, int(reader.characterOffset()));
            ++depth;
            if (depth == 1) {
                // The name with its prefix, as JoinXmlFragment needs it to write an end tag that
                // matches the start tag.
                fragment.localName = reader.qualifiedName().toString();
                fragment.startTag = element.mid(tokenStart, int(reader.characterOffset()) - tokenStart);
                if (fragment.startTag.endsWith(QStringLiteral("/>"))) {
                    fragment.startTag.chop(2);
                    fragment.startTag += u'>';
                    fragment.empty = true;
                }
            } else if (depth == 2) {
                childStart = tokenStart;
                childName = reader.qualifiedName().toString();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 2)
                fragment.children.emplace_back(childName, element.mid(childStart, int(reader.characterOffset()) - childStart));
            --depth;
        }
    }
    return fragment;
}

// Goes by the children and not by `empty`, so a fragment that was given children, or lost them
// all, is still written correctly. It relies on startTag ending in ">".
QString JoinXmlFragment(const XmlFragment &fragment)
{
    if (fragment.children.empty()) {
        QString tag = fragment.startTag;
        tag.chop(1);
        return tag + QStringLiteral("/>");
    }
    QString text = fragment.startTag;
    for (const auto &child : fragment.children)
        text += child.second;
    return text + QStringLiteral("</") + fragment.localName + u'>';
}

QString SetXmlAttributes(const QString &element, const std::vector<std::pair<QString, QString>> &values)
{
    QXmlStreamReader reader(element);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
    }
    if (!reader.isStartElement())
        return element;
    const int tagEnd = int(reader.characterOffset());
    const QString qname = reader.qualifiedName().toString();
    // Noted from the source text, because the start tag is rebuilt below and must close the same
    // way.
    const bool empty = element.mid(0, tagEnd).endsWith(QStringLiteral("/>"));
    std::vector<std::pair<QString, QString>> attributes;
    for (const QXmlStreamAttribute &a : reader.attributes())
        attributes.emplace_back(a.qualifiedName().toString(), a.value().toString());
    for (const auto &nsDecl : reader.namespaceDeclarations())
        attributes.emplace_back(nsDecl.prefix().isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + nsDecl.prefix().toString(),
                                nsDecl.namespaceUri().toString());
    // Existing attributes keep their place and new ones follow: setting s to 2 and t to n on s="1"
    // gives s="2" t="n". If a name comes twice in `values`, the last one wins.
    for (const auto &v : values) {
        bool found = false;
        for (auto &a : attributes)
            if (a.first == v.first) {
                a.second = v.second;
                found = true;
            }
        if (!found)
            attributes.push_back(v);
    }
    QString tag = u'<' + qname;
    for (const auto &a : attributes)
        tag += u' ' + a.first + QStringLiteral("=\"") + EscapeXml(a.second) + u'"';
    tag += empty ? QStringLiteral("/>") : QStringLiteral(">");
    return tag + element.mid(tagEnd);
}

QString XmlAttribute(const QString &element, const QString &name)
{
    QXmlStreamReader reader(element);
    reader.setNamespaceProcessing(false);
    // Stops at the first start tag, so nothing after it is parsed or checked. A missing attribute
    // gives an empty string.
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
    }
    return reader.isStartElement() ? reader.attributes().value(name).toString() : QString();
}

// Line breaks and tabs become character references because a parser would turn them into spaces in
// an attribute value, and a bare carriage return into a line feed in content. A null character
// becomes a space; other control characters are dropped.
QString EscapeXml(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': out += QStringLiteral("&amp;"); break;
        case u'<': out += QStringLiteral("&lt;"); break;
        case u'>': out += QStringLiteral("&gt;"); break;
        case u'"': out += QStringLiteral("&quot;"); break;
        case u'\r': out += QStringLiteral("&#13;"); break;
        case u'\n': out += QStringLiteral("&#10;"); break;
        case u'\t': out += QStringLiteral("&#9;"); break;
        default:
            // Control characters have no place in XML 1.0.
            if (c.unicode() >= 0x20 || c.unicode() == 0)
                out += c.unicode() == 0 ? QChar(u' ') : c;
        }
    }
    return out;
}

// Text with nothing to escape is encoded directly, without building a second string. The test must
// cover every character EscapeXml changes; below 0x20 takes in all the control characters.
void AppendEscapedXml(QByteArray &out, const QString &text)
{
    bool plain = true;
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c == u'&' || c == u'<' || c == u'>' || c == u'"') {
            plain = false;
            break;
        }
    out += (plain ? text : EscapeXml(text)).toUtf8();
}

// Names are compared with their prefix. Each attribute starts with a space, so the result can
// directly follow an element name or another attribute.
QString OtherAttributes(const QXmlStreamAttributes &attributes, const QStringList &known)
{
    QString text;
    for (const QXmlStreamAttribute &a : attributes) {
        if (known.contains(a.qualifiedName().toString()))
            continue;
        text += u' ' + a.qualifiedName().toString() + QStringLiteral("=\"") + EscapeXml(a.value().toString()) + u'"';
    }
    return text;
}

} // namespace excel
