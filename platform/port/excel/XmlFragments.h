#pragma once

// Pieces of XML texts kept as read: the elements of a part are located by
// their character spans, so that the layer can replace the ones it
// rewrites and copy the others unchanged.

#include <QString>
#include <QStringList>
#include <QXmlStreamAttributes>

#include <utility>
#include <vector>

namespace excel {

struct XmlSpan {
    QString localName;
    int begin = 0;
    int end = 0; // one past the end tag
};

// Where the start or end tag that ends at `end` begins.
int TagStart(const QString &xml, int end);

// The root's start tag and the spans of its children. False with a message
// when the text is not well-formed XML.
bool ReadTopLevelSpans(const QString &xml, QString *rootStartTag, std::vector<XmlSpan> *children, QString *error);

// The children of one element given as text (namespace prefixes need not be
// declared in it).
struct XmlFragment {
    QString localName;
    QString startTag; // "<font>" or "<xf ...>"; the whole element when empty
    bool empty = false;
    std::vector<std::pair<QString, QString>> children; // local name, text
};
XmlFragment SplitXmlFragment(const QString &element);
QString JoinXmlFragment(const XmlFragment &fragment);

// The start tag with the attributes set (replaced or added at the end).
QString SetXmlAttributes(const QString &element, const std::vector<std::pair<QString, QString>> &values);
// The value of one attribute of the element's start tag.
QString XmlAttribute(const QString &element, const QString &name);

// Escapes a text for element content or (with quotes) an attribute value.
QString EscapeXml(const QString &text);
void AppendEscapedXml(QByteArray &out, const QString &text);
// The attributes other than `known`, as ` name="value"` text.
QString OtherAttributes(const QXmlStreamAttributes &attributes, const QStringList &known);

} // namespace excel
