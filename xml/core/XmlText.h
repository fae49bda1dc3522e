#pragma once

// Texts of the exchange XML: escaping and unescaping of the five special
// characters, the decoding of entity and character references in what the
// reader takes from a file, and the single-byte form the writers put into
// a file.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace pluvo::xml {

// The five characters & < > " ' as "&amp;", "&lt;", "&gt;", "&quot;" and
// "&apos;". The text is walked from its end, so an inserted reference is
// never escaped again.
QString EscapeXmlText(const QString &text);

// The reverse of EscapeXmlText: the five references (letter case ignored)
// become their characters, decimal and hexadecimal character references
// ("&#233;", "&#xE9;") the character they name; another reference of the
// form "&name;" is reduced to a bare "&", and an "&" without a ";" after it
// stays as it is.
QString UnescapeXmlText(const QString &text);

// What the reader makes of character data and attribute values: the five
// references and the character references decoded, any other text
// (an unknown entity, an "&" that starts no reference) kept as read.
QString DecodeXmlReferences(const QString &text);

// Whether XML 1.0 allows the character in a document (tab, line feed,
// carriage return and everything from U+0020 but the surrogates, U+FFFE
// and U+FFFF).
bool IsXmlChar(char32_t c);

// An attribute value (already escaped) as a file must carry it: carriage
// returns, line feeds and tabs as "&#13;", "&#10;" and "&#9;" (an XML
// reader turns them raw into blanks), and the characters XML 1.0 forbids
// left out, each named in `dropped` ("U+0001"). The text is returned as it
// is when it needs neither.
QString XmlAttributeValue(const QString &value, QStringList *dropped = nullptr);

// Whether a text holds a code-list look-up's failure marker ("*zz2*SM",
// or "*++" alone, the region of a forest office not found): the text is
// then no value.
bool HoldsCodeListMarker(const QString &text);

// What a protocol says of the values of one attribute that held a marker
// and were written empty: "1 hodnota není v číselníku, zapsána prázdná",
// "3 hodnoty nejsou …, zapsány prázdné", "312 hodnot není …, zapsány
// prázdné", with a full stop.
QString CodeListMarkerCountText(int values);

// The same with the internal entities a document declares: a reference to
// one of them becomes its text; the name of a reference to an entity that
// is neither one of the five nor declared is appended to `undeclared` and
// the reference stays as read.
QString DecodeXmlReferences(const QString &text, const QHash<QString, QString> &entities, QStringList *undeclared);

// A line of output in the code page of the documents (Windows-1250);
// a character the code page lacks is written as a character reference
// ("&#8364;"), so nothing is lost.
QByteArray EncodeXmlLine(const QString &text);
// The same, appended to `out` (a writer gathering its lines in one buffer).
void AppendXmlText(QByteArray &out, QStringView text);

// A number for a facet or a value check: either "." or "," as decimal
// separator, surrounding blanks ignored; false when the text is no number.
bool ParseXmlNumber(const QString &text, double &value);

} // namespace pluvo::xml
