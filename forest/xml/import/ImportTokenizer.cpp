/*
 * Walks the bytes of an exchange file and hands the sink its start tags with their attributes, in
 * file order. run() leaps from one '<' to the next, cuts a token there and passes over comments
 * and declarations, closes an element, or calls readElement(), which gathers attributes through
 * readAttribute(). Text between tags is dropped. m_line follows m_pos, so whatever moves over line
 * ends has to count them. NameValues holds views into the file's bytes and decodes a value when it
 * is asked for, so the bytes must outlive the views. Broken structure ends the run with
 * XmlImportError.
 */
#include "forest/xml/import/ImportTokenizer.h"

#include "platform/port/codepage/CodePage.h"

#include <algorithm>
#include <cstring>

namespace pluvo::xmlimport {

namespace {

bool isXmlSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The reader takes the file in blocks of this size; progress is told when
// a block ends on a multiple of kProgressStep.
constexpr qint64 kBlock = 4096;
// Full blocks meet this condition at every 25th block: 25 * 4096 = 102400 = 512 * 200.
constexpr qint64 kProgressStep = 200;

} // namespace

XmlImportError::XmlImportError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message)
{
}

void NameValues::add(const QString &name, const QString &value)
{
    Item item;
    item.owned = true;
    item.ownName = name;
    item.ownValue = value;
    m_items.push_back(std::move(item));
}

// Keeps views, not copies: the bytes behind name and value must stay in place as long as the item
// is used. The encoding is noted per item because decoding comes later.
void NameValues::addRaw(QByteArrayView name, QByteArrayView value, bool utf8)
{
    Item item;
    item.name = name;
    item.raw = value;
    item.utf8 = utf8;
    m_items.push_back(std::move(item));
}

// Letter case is ignored, for a name still in raw bytes among ASCII letters only: psk matches PSK.
// The comparison runs on the bytes, so searching the list decodes no name.
bool NameValues::nameIs(const Item &item, const QString &name)
{
    if (item.owned)
        return item.ownName.compare(name, Qt::CaseInsensitive) == 0;
    if (item.name.size() != name.size())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t a = name[i].unicode();
        const auto b = char16_t(quint8(item.name[i]));
        if (a != b && !(a < 128 && b < 128 && QChar(a).toUpper() == QChar(b).toUpper()))
            return false;
    }
    return true;
}

QString NameValues::valueOf(const Item &item)
{
    if (item.owned)
        return item.ownValue;
    QString value = item.utf8 ? QString::fromUtf8(item.raw)
                              : bde::codepage::decode(item.raw, bde::codepage::kWindows1250);
    // References are decoded after the character set, as decodeReferences() works on text. An
    // owned value has returned above and is given as it stands, so an '&' in it is not decoded a
    // second time.
    if (value.contains(QLatin1Char('&')))
        value = ImportTokenizer::decodeReferences(value);
    return value;
}

// The first of several attributes with the same name wins. A missing attribute and an empty one
// both give an empty text; has() tells them apart.
QString NameValues::value(const QString &name) const
{
    for (const Item &item : m_items)
        if (nameIs(item, name))
            return valueOf(item);
    return QString();
}

bool NameValues::has(const QString &name) const
{
    for (const Item &item : m_items)
        if (nameIs(item, name))
            return true;
    return false;
}

QString NameValues::nameAt(int i) const
{
    const Item &item = m_items[size_t(i)];
    // Names are read as Windows-1250 whatever the item's utf8 flag says; the flag concerns the
    // value. The index is not checked, so it must be that of an existing item.
    return item.owned ? item.ownName : bde::codepage::decode(item.name, bde::codepage::kWindows1250);
}

QString NameValues::valueAt(int i) const
{
    return valueOf(m_items[size_t(i)]);
}

// Gives the value's own bytes when they already are its text: ASCII without '&'. False therefore
// means "absent or in need of decoding", and the caller has to fall back on value().
bool NameValues::plainValue(const QString &name, QByteArrayView &out) const
{
    for (const Item &item : m_items)
        if (nameIs(item, name)) {
            if (item.owned || item.raw.contains('&') ||
                !std::all_of(item.raw.begin(), item.raw.end(), [](char c) { return quint8(c) < 0x80; }))
                return false;
            out = item.raw;
            return true;
        }
    return false;
}

void NameValues::rename(const QString &from, const QString &to)
{
    for (Item &item : m_items)
        if (nameIs(item, from)) {
            if (!item.owned) {
                // The value is worked out before owned is set: after that, valueOf() would return
                // the still empty ownValue.
                item.ownValue = valueOf(item);
                item.owned = true;
            }
            item.ownName = to;
        }
}

ImportTokenizer::ImportTokenizer(const QByteArray &data, const QString &fileName, Sink &sink)
    : m_data(data), m_size(data.size()), m_fileName(fileName), m_sink(sink)
{
}

// Does not return. A negative line stands for the current one; callers that have read on pass the
// line where the construct began.
void ImportTokenizer::fail(const QString &what, int line) const
{
    throw XmlImportError(QStringLiteral("Soubor ") + m_fileName + QStringLiteral(", řádek ") +
                         QString::number(line < 0 ? m_line : line) + QStringLiteral(": ") + what);
}

void ImportTokenizer::checkLength(qsizetype length, const QByteArray &what) const
{
    if (length > kMaxValue)
        fail(QStringLiteral("hodnota nebo značka ") + text(what.left(40), false) +
             QStringLiteral(" je delší než 1 MB, soubor nečtu."));
}

int ImportTokenizer::takeRaw()
{
    const int c = look();
    if (c < 0)
        return c;
    ++m_pos;
    // CR LF counts as one line end, at its LF, and a lone CR counts as one too. "a\r\nb\rc" thus
    // has two line ends.
    if (c == '\n' || (c == '\r' && look() != '\n'))
        ++m_line;
    return c;
}

int ImportTokenizer::takeCollapsing()
{
    const int c = takeRaw();
    if (isXmlSpace(c))
        while (isXmlSpace(look()))
            takeRaw();
    return c;
}

// Counts line ends by the same rule as takeRaw(). A jump that stops between CR and LF does not
// count the CR; the LF is counted by the next move.
void ImportTokenizer::skipTo(qint64 to)
{
    const char *p = m_data.constData();
    for (qint64 i = m_pos; i < to; ++i)
        if (p[i] == '\n' || (p[i] == '\r' && (i + 1 >= m_size || p[i + 1] != '\n')))
            ++m_line;
    m_pos = to;
}

void ImportTokenizer::noteProgress()
{
    // Rounded up: positions 1 to 4096 are block 1 and 4097 is block 2. This is called at each '<',
    // and a position in the block already noted returns at once.
    const qint64 block = (m_pos + kBlock - 1) / kBlock;
    if (block == m_block)
        return;
    m_block = block;
    const qint64 position = std::min(m_size, block * kBlock);
    if (position > m_reported && position % kProgressStep == 0) {
        m_reported = position;
        m_sink.progress(position, m_size);
    }
}

QByteArray ImportTokenizer::token(const char *stops)
{
    // A token holds no white space, so no line ends: it is taken from the
    // file in one piece. Ended by white space, the run of white space after
    // it is passed over; ended by a stop byte, that byte is the token's last.
    m_tokenStart = m_pos;
    const char *p = m_data.constData();
    // The stop bytes (one or two) looked at in place, not searched for
    // at every byte.
    const char stop1 = stops[0];
    // With an empty stop string there is no second byte to read: stops[1] would lie beyond the
    // terminator.
    const char stop2 = stop1 ? stops[1] : 0;
    qint64 i = m_pos;
    bool endedBySpace = false;
    // With the stops "=>" the input DR_ZKR="SM"> gives the token DR_ZKR= and leaves m_pos on the
    // quote. Started on white space, as after a closed value, it gives an empty token and passes
    // over the space, so callers must accept empty tokens.
    while (i < m_size) {
        const char c = p[i];
        if (isXmlSpace(quint8(c))) {
            endedBySpace = true;
            break;
        }
        ++i;
        if (c == stop1 || (stop2 && c == stop2))
            break;
    }
    checkLength(i - m_pos, QByteArray(p + m_pos, std::min<qint64>(i - m_pos, 40)));
    // The file's bytes stay put while it is read: the token refers to them.
    QByteArray t = QByteArray::fromRawData(p + m_pos, i - m_pos);
    m_pos = i;
    if (endedBySpace)
        while (isXmlSpace(look()))
            takeRaw();
    return t;
}

const QString &ImportTokenizer::elementName(QByteArrayView bytes)
{
    const std::string_view key(bytes.data(), size_t(bytes.size()));
    if (const auto it = m_names.find(key); it != m_names.end())
        return it->second;
    return m_names.emplace(std::string(key), text(bytes, false)).first->second;
}

QString ImportTokenizer::text(QByteArrayView bytes, bool value) const
{
    if (value && m_utf8)
        return QString::fromUtf8(bytes);
    // Names are plain letters: those need no table.
    if (std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return quint8(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    return bde::codepage::decode(bytes, bde::codepage::kWindows1250);
}

void ImportTokenizer::skipComment(const QByteArray &opening)
{
    if (opening.contains("-->"))
        return;
    // Kept before the scan moves m_line, so that the error names the line where the comment starts
    // and not the end of the file.
    const int line = m_line;
    int dashes = 0;
    while (!atEnd()) {
        const int c = takeRaw();
        if (c == '>' && dashes == 2)
            return;
        dashes = c == '-' ? dashes + 1 : 0;
    }
    fail(QStringLiteral("soubor končí uvnitř komentáře."), line);
}

void ImportTokenizer::skipUntilTokenHas(QByteArray tok, const char *mark)
{
    const int line = m_line;
    while (!tok.contains(mark)) {
        if (atEnd())
            fail(QStringLiteral("soubor končí uvnitř deklarace <") + text(tok.left(40), false) + QLatin1Char('>'),
                 line);
        // The token ends right behind its '>', and so do both marks in use, ">" and "?>". When the
        // loop ends, m_pos therefore stands just after the declaration.
        tok = token(">");
    }
}

void ImportTokenizer::run()
{
    if (m_size >= 2) {
        const auto b0 = quint8(m_data[0]), b1 = quint8(m_data[1]);
        // Besides the two byte order marks, a zero among the first two bytes gives UTF-16 away:
        // without a mark, '<' is stored as 3C 00 or 00 3C.
        if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF) || b0 == 0 || b1 == 0)
            fail(QStringLiteral("soubor je v kódování UTF-16; import čte soubory v kódování Windows-1250 nebo "
                                "UTF-8."),
                 1);
    }
    if (m_data.startsWith("\xEF\xBB\xBF")) {
        m_utf8 = true;
        m_pos = 3;
    }
    noteProgress();
    while (true) {
        const char *from = m_data.constData() + m_pos;
        const void *lt = m_pos < m_size ? std::memchr(from, '<', size_t(m_size - m_pos)) : nullptr;
        if (!lt) {
            skipTo(m_size);
            break;
        }
        // Counts the lines of the text that is passed over, which keeps later error messages on
        // the right line.
        skipTo(static_cast<const char *>(lt) - m_data.constData());
        noteProgress();
        // Takes the '<', so tokens start with the name or the mark: <POR POR="b"/> gives "POR",
        // <DIL> gives "DIL>" and </DIL> gives "/DIL>".
        takeRaw();
        QByteArray tok = token(">");
        if (tok.startsWith("!--"))
            skipComment(tok);
        else if (tok.startsWith('!'))
            skipUntilTokenHas(tok, ">");
        else if (tok.startsWith('?')) {
            // The XML declaration, in any letter case, goes to the sink like an element, under the
            // name "?xml". Other processing instructions are skipped.
            if (tok.toUpper() == "?XML")
                readElement(tok);
            else
                skipUntilTokenHas(tok, "?>");
        } else if (tok.startsWith('/')) {
            // End tags are not compared with their start tags: they only
            // close the innermost open element.
            if (!m_open.empty())
                m_open.pop_back();
        } else
            readElement(tok);
    }
    noteProgress();
    // An end of file between tags shows only here, by elements left open. The sink has had the
    // earlier elements by then, so its owner must be able to discard them.
    if (!m_open.empty())
        fail(QStringLiteral("soubor končí uvnitř elementu <") + text(m_open.back().first, false) +
                 QStringLiteral("> začatého na řádku ") + QString::number(m_open.back().second) +
                 QStringLiteral("; soubor je neúplný."),
             m_line);
}

void ImportTokenizer::readElement(QByteArray tok)
{
    const int line = m_line;
    const bool declaration = tok.startsWith('?');
    bool open = false;
    QByteArrayView name;
    // One list for every element: cleared, it keeps its room.
    NameValues &attributes = m_attributes;
    attributes.clear();
    // Three shapes of first token: "POR/>" is complete and empty, "DIL>" is complete and stays
    // open, and "POR" has its attributes or its closing still to come.
    if (const qsizetype at = tok.indexOf("/>"); at >= 0)
        name = QByteArrayView(tok).first(at);
    else if (const qsizetype gt = tok.indexOf('>'); gt >= 0) {
        name = QByteArrayView(tok).first(gt);
        open = true;
    } else {
        name = tok;
        while (true) {
            if (atEnd())
                fail(QStringLiteral("soubor končí uvnitř značky <") + text(name.first(std::min<qsizetype>(name.size(), 40)), false) + QLatin1Char('>'),
                     line);
            const QByteArray t = token("=>");
            const qint64 start = m_tokenStart;
            if (const qsizetype c = t.indexOf("!--"); c >= 0) {
                skipComment(t.mid(c));
                continue;
            }
            if (const qsizetype at = t.indexOf("/>"); at >= 0) {
                if (at > 0)
                    readAttribute(t.left(at), start, attributes, true);
                break;
            }
            if (const qsizetype gt = t.indexOf('>'); gt >= 0) {
                // The "?" that closes the XML declaration is no attribute.
                if (gt > 0 && !(declaration && t.left(gt) == "?"))
                    readAttribute(t.left(gt), start, attributes, true);
                open = true;
                break;
            }
            if (!t.isEmpty())
                readAttribute(t, start, attributes, false);
        }
    }
    // The list is cleared for the next element, so the sink has to take what it needs during this
    // call.
    m_sink.element(declaration ? text(name.toByteArray().toLower(), false) : elementName(name), attributes);
    // An element closed by "/>" and the declaration have no end tag, so they must not go on the
    // stack: a later end tag would close the wrong element.
    if (!open || declaration)
        return;
    if (int(m_open.size()) >= kMaxDepth)
        fail(QStringLiteral("elementy jsou vnořeny hlouběji než %1 úrovní, soubor nečtu.").arg(kMaxDepth), line);
    m_open.emplace_back(name, line);
}

void ImportTokenizer::readAttribute(const QByteArray &tok, qint64 tokenStart, NameValues &attributes, bool atTagEnd)
{
    const qsizetype eq = tok.indexOf('=');
    const qsizetype nameLength = eq >= 0 ? eq : tok.size();
    // The token's bytes stand in the file as they are: the name is a view
    // into it.
    const QByteArrayView name(m_data.constData() + tokenStart, nameLength);
    if (eq < 0) {
        // At the tag's end a bare name is an attribute with no value;
        // elsewhere the "=" stands apart ("name = value").
        if (atTagEnd)
            return attributes.addRaw(name, QByteArrayView(), m_utf8);
        // Swallows the "=" that stands apart from the name, so that the search below starts at the
        // value.
        token("=");
    }
    int opener = -1;
    while (!atEnd()) {
        const int c = takeCollapsing();
        if (c == '"' || c == '\'' || c == '<') {
            opener = c;
            break;
        }
    }
    if (opener < 0) {
        // Reported to the sink and not thrown from here. The search for a quote has run to the end
        // of the file, so nothing more is read after it.
        m_sink.attributeError(QStringLiteral("CHYBA při načítání atributu \"") + text(name.toByteArray(), false) +
                              QStringLiteral("\", nenalezen úvodní apostrof nebo uvozovka\r\nřádek č.") +
                              QString::number(m_line));
        return;
    }
    const char *from = m_data.constData() + m_pos;
    // The value ends at the same character that opened it. The other kind of quote, '>' and line
    // ends may stand inside: 'a "b" > c' is one value.
    const void *close = std::memchr(from, opener, size_t(m_size - m_pos));
    if (!close) {
        skipTo(m_size);
        m_sink.attributeError(QStringLiteral("CHYBA při načítání atributu \"") + text(name.toByteArray(), false) +
                              QStringLiteral("\"\r\nřádek č.") + QString::number(m_line));
        return;
    }
    const qint64 end = static_cast<const char *>(close) - m_data.constData();
    checkLength(end - m_pos, name.toByteArray());
    const QByteArrayView raw(m_data.constData() + m_pos, end - m_pos);
    skipTo(end + 1);
    attributes.addRaw(name, raw, m_utf8);
}

// One pass over the text, so a decoded '&' starts no new reference: "&amp;lt;" becomes "&lt;".
// What is not recognised stays as written.
QString ImportTokenizer::decodeReferences(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const qsizetype semi = c == QLatin1Char('&') ? text.indexOf(QLatin1Char(';'), i + 1) : -1;
        // At most 11 characters may stand between '&' and ';', so a lone '&' in running text is
        // not paired with a distant semicolon.
        if (semi < 0 || semi - i > 12) {
            out += c;
            continue;
        }
        const QStringView ref = QStringView(text).mid(i + 1, semi - i - 1);
        char32_t decoded = 0;
        if (ref == u"amp")
            decoded = '&';
        else if (ref == u"lt")
            decoded = '<';
        else if (ref == u"gt")
            decoded = '>';
        else if (ref == u"quot")
            decoded = '"';
        else if (ref == u"apos")
            decoded = '\'';
        else if (ref.startsWith(u'#')) {
            bool ok = false;
            const uint n = ref.startsWith(u"#x") || ref.startsWith(u"#X") ? ref.mid(2).toUInt(&ok, 16)
                                                                         : ref.mid(1).toUInt(&ok, 10);
            // Zero, the surrogate range and numbers above 0x10FFFF are no characters. They leave
            // decoded at 0, which means "keep the text"; "&#x41;" gives 'A'.
            if (ok && n > 0 && n <= 0x10FFFF && !(n >= 0xD800 && n <= 0xDFFF))
                decoded = char32_t(n);
        }
        if (!decoded) {
            out += c;
            continue;
        }
        out += QString::fromUcs4(&decoded, 1);
        // Goes to the semicolon; the loop's own step then passes it.
        i = semi;
    }
    return out;
}

} // namespace pluvo::xmlimport
