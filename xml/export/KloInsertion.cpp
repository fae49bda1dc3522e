/*
 * Checks and splits the raw bytes of an existing document for the KLO insertion. CheckKloSource
 * takes the root name found behind the prolog and demands that root's closing tag at the end,
 * while ForEachLine hands out slices that LineStartsElement can test. The functions keep no state
 * and pass views into the caller's buffer, which must outlive them.
 */
#include "xml/export/KloInsertion.h"

namespace pluvo::xml {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isNameChar(char c)
{
    // The cast matters where plain char is signed: UTF-8 bytes would compare as negative there and
    // cut a name short.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
}

// The name of the document element: the first "<" not opening a
// declaration, an instruction or a comment; empty when none is found.
QByteArrayView rootName(QByteArrayView bytes)
{
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    while (i < n) {
        const qsizetype lt = bytes.indexOf('<', i);
        if (lt < 0 || lt + 1 >= n)
            return {};
        const char next = bytes[lt + 1];
        if (next == '?' || next == '!') {
            // Skip to the end of the declaration, instruction or comment.
            const bool comment = bytes.sliced(lt).startsWith("<!--");
            // A comment may hold ">" itself, so only "-->" ends it.
            const qsizetype end = comment ? bytes.indexOf("-->", lt + 4) : bytes.indexOf('>', lt + 2);
            if (end < 0)
                return {};
            // After a comment this is the second character of "-->", which does no harm because
            // the scan goes on to the next "<".
            i = end + 1;
            continue;
        }
        qsizetype j = lt + 1;
        while (j < n && isNameChar(bytes[j]))
            ++j;
        return bytes.sliced(lt + 1, j - lt - 1);
    }
    return {};
}

} // namespace

QString CheckKloSource(QByteArrayView bytes)
{
    qsizetype first = 0;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        first = 3;
    while (first < bytes.size() && isBlank(bytes[first]))
        ++first;
    if (first >= bytes.size())
        return QStringLiteral("soubor je prázdný");
    if (bytes[first] != '<')
        return QStringLiteral("soubor nezačíná značkou XML");
    const QByteArrayView root = rootName(bytes);
    if (root.isEmpty())
        return QStringLiteral("soubor nemá kořenový element");
    qsizetype last = bytes.size();
    while (last > 0 && isBlank(bytes[last - 1]))
        --last;
    // The comparison is byte for byte: root DATAISLH needs exactly "</DATAISLH>" before the
    // trailing blanks.
    const QByteArray closing = "</" + root.toByteArray() + ">";
    if (!bytes.first(last).endsWith(closing))
        return QStringLiteral("chybí ukončení elementu ") + QString::fromLatin1(root.toByteArray()) +
               QStringLiteral(" (soubor je zkrácený)");
    return {};
}

void ForEachLine(QByteArrayView bytes, const std::function<bool(QByteArrayView, qint64)> &line)
{
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    while (start < n) {
        const qsizetype nl = bytes.indexOf('\n', start);
        // "a\nb" gives "a\n" with position 2, then "b" with position 3, so the slices joined
        // together are the input again.
        const qsizetype end = nl < 0 ? n : nl + 1;
        if (!line(bytes.sliced(start, end - start), end))
            return;
        start = end;
    }
}

bool LineStartsElement(QByteArrayView line, QByteArrayView name)
{
    const qsizetype lt = line.indexOf('<');
    if (lt < 0)
        return false;
    const QByteArrayView rest = line.sliced(lt + 1);
    if (!rest.startsWith(name))
        return false;
    // Must come before the index below, which would otherwise read past the line.
    if (rest.size() == name.size())
        return true;
    // Keeps "KLO" from matching a longer name such as "KLOX".
    const char after = rest[name.size()];
    return isBlank(after) || after == '>' || after == '/';
}

} // namespace pluvo::xml
