#include "xml/core/XmlText.h"

#include "platform/port/codepage/CodePage.h"

#include <cmath>

namespace pluvo::xml {

namespace {

constexpr int kDocumentCodePage = bde::codepage::kWindows1250;

// The character a named reference stands for; a null character when the
// name is none of the five.
QChar namedReferenceChar(QStringView name)
{
    if (name.compare(u"lt", Qt::CaseInsensitive) == 0)
        return QLatin1Char('<');
    if (name.compare(u"gt", Qt::CaseInsensitive) == 0)
        return QLatin1Char('>');
    if (name.compare(u"amp", Qt::CaseInsensitive) == 0)
        return QLatin1Char('&');
    if (name.compare(u"apos", Qt::CaseInsensitive) == 0)
        return QLatin1Char('\'');
    if (name.compare(u"quot", Qt::CaseInsensitive) == 0)
        return QLatin1Char('"');
    return QChar();
}

// The code point of "#123" or "#x7B"; 0 when the text is no valid one.
char32_t characterReferenceCode(QStringView body)
{
    if (body.size() < 2 || body[0] != QLatin1Char('#'))
        return 0;
    bool ok = false;
    uint code = 0;
    if (body[1] == QLatin1Char('x') || body[1] == QLatin1Char('X'))
        code = body.mid(2).toUInt(&ok, 16);
    else
        code = body.mid(1).toUInt(&ok, 10);
    if (!ok || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return char32_t(code);
}

// Decodes the references of a text; `unknownToAmpersand` reduces a
// reference of another name to "&" (the writer base's reverse escaping)
// instead of keeping it.
QString decodeReferences(const QString &text, bool unknownToAmpersand,
                         const QHash<QString, QString> *entities = nullptr, QStringList *undeclared = nullptr)
{
    const qsizetype firstAmp = text.indexOf(QLatin1Char('&'));
    if (firstAmp < 0)
        return text;
    QString out;
    out.reserve(text.size());
    out.append(QStringView(text).left(firstAmp));
    qsizetype i = firstAmp;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != QLatin1Char('&')) {
            out.append(c);
            ++i;
            continue;
        }
        const qsizetype semi = text.indexOf(QLatin1Char(';'), i + 1);
        if (semi < 0) {
            out.append(QStringView(text).mid(i));
            break;
        }
        const QStringView body = QStringView(text).mid(i + 1, semi - i - 1);
        if (const QChar named = namedReferenceChar(body); !named.isNull()) {
            out.append(named);
            i = semi + 1;
            continue;
        }
        if (const char32_t code = characterReferenceCode(body)) {
            out.append(QString::fromUcs4(&code, 1));
            i = semi + 1;
            continue;
        }
        // Only a name may stand between "&" and ";" in a reference; anything
        // else is plain text that happens to hold both characters.
        bool isName = !body.isEmpty();
        for (QChar b : body)
            if (!(b.isLetterOrNumber() || b == QLatin1Char('_') || b == QLatin1Char('-') ||
                  b == QLatin1Char('.') || b == QLatin1Char(':') || b == QLatin1Char('#'))) {
                isName = false;
                break;
            }
        if (isName && unknownToAmpersand) {
            out.append(QLatin1Char('&'));
            i = semi + 1;
            continue;
        }
        if (isName && entities && !body.startsWith(QLatin1Char('#'))) {
            if (const auto it = entities->constFind(body.toString()); it != entities->constEnd()) {
                out.append(it.value());
                i = semi + 1;
                continue;
            }
            if (undeclared)
                undeclared->append(body.toString());
        }
        out.append(c);
        ++i;
    }
    return out;
}

} // namespace

QString EscapeXmlText(const QString &text)
{
    const auto special = [](char16_t c) {
        return c == u'"' || c == u'&' || c == u'\'' || c == u'<' || c == u'>';
    };
    qsizetype first = 0;
    while (first < text.size() && !special(text[first].unicode()))
        ++first;
    // Most values hold none of the five: the text is shared, not copied.
    if (first == text.size())
        return text;
    QString out;
    out.reserve(text.size() + 16);
    out.append(QStringView(text).left(first));
    for (qsizetype i = first; i < text.size(); ++i) {
        switch (text[i].unicode()) {
        case u'"': out.append(QLatin1String("&quot;")); break;
        case u'&': out.append(QLatin1String("&amp;")); break;
        case u'\'': out.append(QLatin1String("&apos;")); break;
        case u'<': out.append(QLatin1String("&lt;")); break;
        case u'>': out.append(QLatin1String("&gt;")); break;
        default: out.append(text[i]); break;
        }
    }
    return out;
}

QString UnescapeXmlText(const QString &text)
{
    return decodeReferences(text, true);
}

QString DecodeXmlReferences(const QString &text)
{
    return decodeReferences(text, false);
}

QString DecodeXmlReferences(const QString &text, const QHash<QString, QString> &entities, QStringList *undeclared)
{
    return decodeReferences(text, false, &entities, undeclared);
}

namespace {

// Whether the characters have bytes of the document's code page that a
// reader of Windows-1250 takes back. The control characters U+0080 to
// U+009F stand for the bytes the code page leaves undefined: written as
// such bytes they would make the file unreadable.
bool writtenAsBytes(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() >= 0x80 && c.unicode() < 0xA0)
            return false;
    return bde::codepage::canEncode(text, kDocumentCodePage);
}

// The code-page form of a text (see EncodeXmlLine), for any characters.
QByteArray encodeInCodePage(QStringView text)
{
    if (writtenAsBytes(text))
        return bde::codepage::encode(text, kDocumentCodePage);
    QByteArray out;
    out.reserve(text.size() + 16);
    qsizetype runStart = 0;
    const auto flushRun = [&](qsizetype end) {
        if (end > runStart)
            out.append(bde::codepage::encode(text.mid(runStart, end - runStart), kDocumentCodePage));
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        char32_t code = c.unicode();
        qsizetype width = 1;
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text[i + 1]);
            width = 2;
        } else if (writtenAsBytes(text.mid(i, 1))) {
            continue;
        }
        flushRun(i);
        out.append("&#").append(QByteArray::number(uint(code))).append(';');
        i += width - 1;
        runStart = i + 1;
    }
    flushRun(text.size());
    return out;
}

} // namespace

QByteArray EncodeXmlLine(const QString &text)
{
    QByteArray out;
    out.reserve(text.size());
    AppendXmlText(out, text);
    return out;
}

void AppendXmlText(QByteArray &out, QStringView text)
{
    // ASCII is the same byte in the code page; the runs of other
    // characters go through the code page (a surrogate pair never
    // straddles a run's end, as both its halves lie outside ASCII).
    const char16_t *chars = text.utf16();
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        const qsizetype asciiStart = i;
        while (i < size && chars[i] < 0x80)
            ++i;
        if (i > asciiStart) {
            const qsizetype at = out.size();
            out.resize(at + (i - asciiStart));
            char *dst = out.data() + at;
            for (qsizetype k = asciiStart; k < i; ++k)
                *dst++ = char(chars[k]);
        }
        const qsizetype otherStart = i;
        while (i < size && chars[i] >= 0x80)
            ++i;
        if (i > otherStart)
            out.append(encodeInCodePage(text.mid(otherStart, i - otherStart)));
    }
}

bool IsXmlChar(char32_t c)
{
    if (c < 0x20)
        return c == 0x09 || c == 0x0A || c == 0x0D;
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    return c != 0xFFFE && c != 0xFFFF && c <= 0x10FFFF;
}

QString XmlAttributeValue(const QString &value, QStringList *dropped)
{
    const auto *chars = reinterpret_cast<const char16_t *>(value.utf16());
    const qsizetype size = value.size();
    qsizetype i = 0;
    // Most values are plain: nothing below a blank, no surrogate, no
    // U+FFFE or U+FFFF.
    while (i < size && chars[i] >= 0x20 && (chars[i] < 0xD800 || chars[i] > 0xDFFF) && chars[i] < 0xFFFE)
        ++i;
    if (i == size)
        return value;
    QString out;
    out.reserve(size + 8);
    out.append(QStringView(value).left(i));
    for (; i < size; ++i) {
        char32_t c = chars[i];
        qsizetype width = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(chars[i + 1])) {
            c = QChar::surrogateToUcs4(chars[i], chars[i + 1]);
            width = 2;
        }
        if (c == '\r')
            out.append(QLatin1String("&#13;"));
        else if (c == '\n')
            out.append(QLatin1String("&#10;"));
        else if (c == '\t')
            out.append(QLatin1String("&#9;"));
        else if (IsXmlChar(c))
            out.append(QStringView(value).mid(i, width));
        else if (dropped)
            dropped->append(QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper());
        i += width - 1;
    }
    return out;
}

bool HoldsCodeListMarker(const QString &text)
{
    // "*zz1*", "*zz2*" or "*zz3*": one pass from star to star, as most
    // values hold no star at all.
    const QStringView t(text);
    // The region a failed look-up of the forest office answers is "*++"
    // alone.
    if (t.trimmed() == u"*++")
        return true;
    for (qsizetype i = t.indexOf(u'*'); i >= 0 && i + 4 < t.size(); i = t.indexOf(u'*', i + 1))
        if (t[i + 1] == u'z' && t[i + 2] == u'z' && t[i + 3] >= u'1' && t[i + 3] <= u'3' && t[i + 4] == u'*')
            return true;
    return false;
}

QString CodeListMarkerCountText(int values)
{
    if (values == 1)
        return QStringLiteral("1 hodnota není v číselníku, zapsána prázdná.");
    if (values >= 2 && values <= 4)
        return QStringLiteral("%1 hodnoty nejsou v číselníku, zapsány prázdné.").arg(values);
    return QStringLiteral("%1 hodnot není v číselníku, zapsány prázdné.").arg(values);
}

bool ParseXmlNumber(const QString &text, double &value)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    bool ok = false;
    value = trimmed.toDouble(&ok);
    if (ok)
        return std::isfinite(value);
    QString swapped = trimmed;
    const qsizetype dot = swapped.indexOf(QLatin1Char('.'));
    const qsizetype comma = swapped.indexOf(QLatin1Char(','));
    if (comma >= 0 && (dot < 0 || comma < dot))
        swapped[comma] = QLatin1Char('.');
    else if (dot >= 0)
        swapped[dot] = QLatin1Char(',');
    value = swapped.toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        value = 0;
        return false;
    }
    return true;
}

} // namespace pluvo::xml
