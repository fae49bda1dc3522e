/*
 * Reads an XML file held in memory and hands each start tag, with its attributes, to a Sink; text
 * between tags is passed over. The loop in run() finds each "<", cuts tokens in place and branches
 * to elements, comments or the document type. Attribute values stay undecoded views of the file's
 * bytes until NameValues is asked for them, so they are checked while reading, when an error can
 * still name its line. The code page and the entity table are shared state: the XML declaration
 * and the DOCTYPE have to be met before the elements whose values need them. What cannot be read
 * throws XmlImportError.
 */
#include "xml/import/ImportTokenizer.h"

#include "platform/port/codepage/CodePage.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace pluvo::xmlimport {

namespace {

// Takes an int because look() gives a negative number at the end of the data, which is then no
// white space and ends the loops that skip it.
bool isXmlSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Whether Windows-1250 leaves the byte without a character (the code
// page's table then holds the C1 control of the same value).
bool undefinedInWindows1250(unsigned byte)
{
    // Built once, at the first call. A byte from 0x80 to 0x9F counts as undefined when decoding it
    // gives back the character of its own number.
    static const std::array<bool, 256> undefined = [] {
        std::array<bool, 256> table{};
        for (unsigned b = 0x80; b < 0xA0; ++b) {
            const char one = char(b);
            table[b] = bde::codepage::decode(QByteArrayView(&one, 1), bde::codepage::kWindows1250) ==
                       QString(QChar(char16_t(b)));
        }
        return table;
    }();
    return undefined[byte & 0xFF];
}

// The longest reference ("&" + name + ";") looked at; a longer run is text.
constexpr qsizetype kLongestReference = 64;
// What the internal entities of one document may hold together.
constexpr qsizetype kEntitiesTotal = 4 << 20;

// Works on bytes before decoding: any byte from 0x80 up counts as a letter, so names with accented
// letters pass in each of the encodings read. The negative end value of look() matches nothing,
// which ends a name.
bool isNameStart(int c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

bool isNameChar(int c)
{
    return isNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The length of the valid UTF-8 sequence at `p` (at most `left` bytes);
// 0 when the bytes there are none (overlong forms and surrogates
// included).
int utf8SequenceLength(const unsigned char *p, qsizetype left)
{
    const unsigned c = p[0];
    if (c < 0x80)
        return 1;
    int length = 0;
    char32_t code = 0;
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms, and 0xF5 and above
    // because they would lie beyond 0x10FFFF.
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
        code = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        code = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        code = c & 0x07;
    } else {
        return 0;
    }
    // Has to come before the loop, which would otherwise read past the end of a value cut off
    // within a character.
    if (left < length)
        return 0;
    for (int k = 1; k < length; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (p[k] & 0x3F);
    }
    // What the first byte does not rule out is told by the number: E0 80 80 gives 0, below 0x800,
    // so it is overlong; ED A0 80 gives 0xD800, a surrogate. Both return 0.
    if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
        (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// The reader takes the file in blocks of this size; progress is told when
// a block ends on a multiple of kProgressStep.
constexpr qint64 kBlock = 4096;
// 4096 times a block number is a multiple of 200 only for every 25th block, so progress within a
// large file can be told at 102400 bytes, 204800 bytes and so on.
constexpr qint64 kProgressStep = 200;

} // namespace

// The base class gets the text as UTF-8 for what(); the QString is kept beside it, so nobody has
// to convert it back.
XmlImportError::XmlImportError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message)
{
}

// The item holds its own copies, so unlike one from addRaw() it does not depend on the file's
// bytes. A name already present is not replaced, and value() goes on finding the earlier item.
void NameValues::add(const QString &name, const QString &value)
{
    Item item;
    item.owned = true;
    item.ownName = name;
    item.ownValue = value;
    m_items.push_back(std::move(item));
}

// Stores views and a pointer, no copies: the file's bytes and the entity table must outlive the
// item. An empty table is kept as null, so entities declared after this call would not reach the
// item.
void NameValues::addRaw(QByteArrayView name, QByteArrayView value, int codePage,
                        const QHash<QString, QString> *entities)
{
    Item item;
    item.name = name;
    item.raw = value;
    item.codePage = codePage;
    item.entities = entities && !entities->isEmpty() ? entities : nullptr;
    m_items.push_back(std::move(item));
}

// Compares a name from the file byte by byte with the characters, without decoding it. Upper and
// lower case are equal for ASCII letters only; a byte from 0x80 up matches just the character of
// the same number.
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

// Decodes anew at each call. The bytes are converted first and the references resolved after that,
// so a numeric reference can give a character the file's code page does not have.
QString NameValues::valueOf(const Item &item)
{
    if (item.owned)
        return item.ownValue;
    QString value = item.codePage == ImportTokenizer::kUtf8 ? QString::fromUtf8(item.raw)
                                                             : bde::codepage::decode(item.raw, item.codePage);
    if (value.contains(QLatin1Char('&')))
        value = ImportTokenizer::decodeReferences(value, item.entities);
    return value;
}

// With a name given twice the first item wins. A missing name and an empty value both give an
// empty string; has() tells them apart.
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

// The index is not checked here, nor in fileNameAt() and valueAt(): it must lie within the list.
QString NameValues::nameAt(int i) const
{
    const Item &item = m_items[size_t(i)];
    return item.owned ? item.ownName : bde::codepage::decode(item.name, bde::codepage::kWindows1250);
}

// False for an item that was added or renamed, since its name does not stand in the file; `out` is
// then left untouched.
bool NameValues::fileNameAt(int i, QByteArrayView &out) const
{
    const Item &item = m_items[size_t(i)];
    if (item.owned)
        return false;
    out = item.name;
    return true;
}

QString NameValues::valueAt(int i) const
{
    return valueOf(m_items[size_t(i)]);
}

// Gives the bytes themselves when decoding would change nothing: pure ASCII without "&". "12.5" is
// handed out as it stands, while "A &amp; B" or a value with an accented letter returns false and
// has to be fetched decoded.
bool NameValues::plainOf(const Item &item, QByteArrayView &out)
{
    if (item.owned || item.raw.contains('&') ||
        !std::all_of(item.raw.begin(), item.raw.end(), [](char c) { return quint8(c) < 0x80; }))
        return false;
    out = item.raw;
    return true;
}

// False means either that the name is missing or that its value needs decoding, so the caller has
// to turn to value() or has() then. Only the first item of the name is looked at.
bool NameValues::plainValue(const QString &name, QByteArrayView &out) const
{
    for (const Item &item : m_items)
        if (nameIs(item, name))
            return plainOf(item, out);
    return false;
}

bool NameValues::plainValueAt(int i, QByteArrayView &out) const
{
    return plainOf(m_items[size_t(i)], out);
}

// Renames every item of that name and keeps its place in the list.
void NameValues::rename(const QString &from, const QString &to)
{
    for (Item &item : m_items)
        if (nameIs(item, from)) {
            if (!item.owned) {
                // The value has to be fetched before `owned` is set: from then on valueOf()
                // returns ownValue, which would still be empty.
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

// Always throws, so the callers go on without a return after it. A negative line stands for the
// current one; callers pass the line where a construct began when the file ends inside it.
void ImportTokenizer::fail(const QString &what, int line) const
{
    throw XmlImportError(QStringLiteral("Soubor ") + m_fileName + QStringLiteral(", řádek ") +
                         QString::number(line < 0 ? m_line : line) + QStringLiteral(": ") + what);
}

// A length of exactly kMaxValue still passes. At most 40 bytes of the text go into the message,
// which keeps it readable for an overlong token.
void ImportTokenizer::checkLength(qsizetype length, QByteArrayView what) const
{
    if (length > kMaxValue)
        fail(QStringLiteral("hodnota nebo značka ") + text(what.first(std::min<qsizetype>(what.size(), 40)), false) +
             QStringLiteral(" je delší než 1 MB, soubor nečtu."));
}

// The one place that moves on by a single byte and counts lines. "\r\n" counts once, at the "\n";
// a lone "\r" counts as a line end of its own. At the end it returns the negative value and does
// not move.
int ImportTokenizer::takeRaw()
{
    const int c = look();
    if (c < 0)
        return c;
    ++m_pos;
    if (c == '\n' || (c == '\r' && look() != '\n'))
        ++m_line;
    return c;
}

// Returns the first byte of a run of white space and swallows the rest, so a caller meets each run
// once.
int ImportTokenizer::takeCollapsing()
{
    const int c = takeRaw();
    if (isXmlSpace(c))
        while (isXmlSpace(look()))
            takeRaw();
    return c;
}

// Jumps forward while counting lines by the same rule as takeRaw(); setting m_pos alone across
// text that may hold line ends would put wrong line numbers into later messages. `to` must not lie
// before m_pos.
void ImportTokenizer::skipTo(qint64 to)
{
    const char *p = m_data.constData();
    for (qint64 i = m_pos; i < to; ++i)
        if (p[i] == '\n' || (p[i] == '\r' && (i + 1 >= m_size || p[i + 1] != '\n')))
            ++m_line;
    m_pos = to;
}

// Rounds the position up to whole blocks and looks only at the block reached, so a reporting point
// jumped over by a long value is not told afterwards. The end of the file is told only when its
// size is a multiple of 200: with 1000 bytes the Sink hears 1000, with 1001 nothing.
void ImportTokenizer::noteProgress()
{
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

// With the stops "=>", `a="1"` gives the token `a=`, while `a = "1"` gives `a` and leaves the
// position on the "=". A call that starts on white space returns an empty token but still moves
// past it. m_tokenStart tells readAttribute() where the token's bytes stand.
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
    const char stop2 = stop1 ? stops[1] : 0;
    qint64 i = m_pos;
    bool endedBySpace = false;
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
    checkLength(i - m_pos, QByteArrayView(p + m_pos, i - m_pos));
    // The file's bytes stay put while it is read: the token refers to them.
    QByteArray t = QByteArray::fromRawData(p + m_pos, i - m_pos);
    // Set directly because the token holds no line end; the white space after it goes through
    // takeRaw(), which counts the lines.
    m_pos = i;
    if (endedBySpace)
        while (isXmlSpace(look()))
            takeRaw();
    return t;
}

// Each distinct name is decoded once, with the code page in force at that moment, and then found
// by its bytes. The XML declaration does not pass through here, so its name is not cached before
// the encoding is known.
const QString &ImportTokenizer::elementName(QByteArrayView bytes)
{
    const std::string_view key(bytes.data(), size_t(bytes.size()));
    if (const auto it = m_names.find(key); it != m_names.end())
        return it->second;
    return m_names.emplace(std::string(key), text(bytes, false)).first->second;
}

// For names and messages; references are not resolved here. The shortcut holds because ASCII bytes
// mean the same in all the encodings the import accepts.
QString ImportTokenizer::text(QByteArrayView bytes, bool value) const
{
    (void)value;
    // Names are plain letters: those need no table.
    if (std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return quint8(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    if (m_codePage == kUtf8)
        return QString::fromUtf8(bytes);
    return bde::codepage::decode(bytes, m_codePage);
}

void ImportTokenizer::skipComment(const QByteArray &opening)
{
    // A short comment such as `<!--x-->` is a single token and already ends here. An empty
    // `opening` says that only the "<!--" has been passed.
    if (opening.contains("-->"))
        return;
    // Kept because the loop runs to the end of the file when the comment is not closed, and the
    // message should point near its beginning.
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

// Goes on token by token until one holds the mark. For a processing instruction the mark is "?>",
// so in `<?p a > b ?>` the ">" in the middle does not end it.
void ImportTokenizer::skipUntilTokenHas(QByteArray tok, const char *mark)
{
    const int line = m_line;
    while (!tok.contains(mark)) {
        if (atEnd())
            fail(QStringLiteral("soubor končí uvnitř deklarace <") + text(tok.left(40), false) + QLatin1Char('>'),
                 line);
        tok = token(">");
    }
}

void ImportTokenizer::run()
{
    if (m_size >= 2) {
        const auto b0 = quint8(m_data[0]), b1 = quint8(m_data[1]);
        // Either a UTF-16 byte order mark or a zero among the first two bytes, as "<" gives in
        // UTF-16 without a mark (3C 00 or 00 3C). The search for "<" below works on single bytes
        // and could not read such a file.
        if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF) || b0 == 0 || b1 == 0)
            fail(QStringLiteral("soubor je v kódování UTF-16; import čte soubory v kódování Windows-1250 nebo "
                                "UTF-8."),
                 1);
    }
    // The mark settles the encoding for now and is remembered, so that a declaration naming
    // another one can be refused.
    if (m_data.startsWith("\xEF\xBB\xBF")) {
        m_codePage = kUtf8;
        m_byteOrderMark = true;
        m_pos = 3;
    }
    noteProgress();
    while (true) {
        const char *from = m_data.constData() + m_pos;
        const void *lt = m_pos < m_size ? std::memchr(from, '<', size_t(m_size - m_pos)) : nullptr;
        // No further "<": the rest is text, skipped with its lines counted because the messages
        // after the loop use m_line.
        if (!lt) {
            skipTo(m_size);
            break;
        }
        skipTo(static_cast<const char *>(lt) - m_data.constData());
        noteProgress();
        takeRaw();
        // The first token decides the branch: `<a>` gives "a>", `<a b="1">` gives "a". "!--" and
        // "!DOCTYPE" have to be tested before the general "!".
        QByteArray tok = token(">");
        if (tok.startsWith("!--"))
            skipComment(tok);
        else if (tok.startsWith("!DOCTYPE"))
            readDocumentType(tok);
        else if (tok.startsWith('!'))
            skipUntilTokenHas(tok, ">");
        else if (tok.startsWith('?')) {
            // Compared as a whole, so `<?xml-stylesheet` is passed over like any other
            // instruction.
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
    // An element still open means the file was cut off. Throwing here keeps a partly read file
    // from looking complete.
    if (!m_open.empty())
        fail(QStringLiteral("soubor končí uvnitř elementu <") + text(m_open.back().first, false) +
                 QStringLiteral("> začatého na řádku ") + QString::number(m_open.back().second) +
                 QStringLiteral("; soubor je neúplný."),
             m_line);
}

// Elements are told as their start tag is finished; nothing is told at an end tag. `open` stays
// false for "<a/>", which therefore is not put on m_open and needs no end tag.
void ImportTokenizer::readElement(QByteArray tok)
{
    const int line = m_line;
    const bool declaration = tok.startsWith('?');
    bool open = false;
    QByteArrayView name;
    // One list for every element: cleared, it keeps its room.
    NameValues &attributes = m_attributes;
    attributes.clear();
    // "/>" has to be looked for before ">", which it contains. A token holding either is the whole
    // tag, with no attributes; otherwise the token is the bare name and the loop below reads on.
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
            // The usual token, an attribute's name and its "=", holds no
            // comment and no end of the tag.
            if (!t.isEmpty() && !std::memchr(t.constData(), '>', size_t(t.size())) &&
                !std::memchr(t.constData(), '!', size_t(t.size()))) {
                readAttribute(t, start, attributes, false);
                continue;
            }
            if (const qsizetype c = t.indexOf("!--"); c >= 0) {
                skipComment(t.mid(c));
                continue;
            }
            // What stands before the "/>" is a last name without a value. After a quoted value the
            // token is just "/>", so nothing is added.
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
            // In `a="1" b="2"` the token after the first value starts on the space and comes back
            // empty; it is passed over and the next one is `b=`.
            if (!t.isEmpty())
                readAttribute(t, start, attributes, false);
        }
    }
    // Has to happen before anything else is read, since every later name and value is checked and
    // decoded with the code page set here.
    if (declaration)
        takeDeclaredEncoding(attributes);
    // The list is cleared and filled again for the next element, so the Sink has to take what it
    // needs during the call.
    m_sink.element(declaration ? text(name.toByteArray().toLower(), false) : elementName(name), attributes);
    if (!open || declaration)
        return;
    // Tested after the element was handed over: kMaxDepth elements may be open at once, and one
    // more that stays open ends the reading.
    if (int(m_open.size()) >= kMaxDepth)
        fail(QStringLiteral("elementy jsou vnořeny hlouběji než %1 úrovní, soubor nečtu.").arg(kMaxDepth), line);
    m_open.emplace_back(name, line);
}

// Called with the token up to "=" or with a bare name; on a normal return the position stands
// behind the closing quote. atTagEnd says the tag's end was already taken with the token, so no
// value may be looked for.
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
            return attributes.addRaw(name, QByteArrayView(), m_codePage);
        // The "=" may stand apart ("name = value"); a name followed by
        // anything else has no value, and taking the next one would give
        // it the value of the attribute after it.
        if (!atEnd() && look() != '=')
            fail(QStringLiteral("atribut \"") + text(name.toByteArray(), false) +
                 QStringLiteral("\" nemá hodnotu (chybí \"=\"), soubor nečtu."));
        takeRaw();
    }
    int opener = -1;
    while (!atEnd()) {
        const int c = takeCollapsing();
        if (isXmlSpace(c))
            continue;
        if (c == '"' || c == '\'') {
            opener = c;
            break;
        }
        // A value without quotes: read on, every value after it would
        // belong to the attribute before.
        fail(QStringLiteral("hodnota atributu \"") + text(name.toByteArray(), false) +
             QStringLiteral("\" není v uvozovkách ani v apostrofech, soubor nečtu."));
    }
    // Reached only when the file ends before a quote. The error goes to the Sink without an
    // exception, but readElement() then finds the end of the data inside the tag and fails.
    if (opener < 0) {
        m_sink.attributeError(QStringLiteral("CHYBA při načítání atributu \"") + text(name.toByteArray(), false) +
                              QStringLiteral("\", nenalezen úvodní apostrof nebo uvozovka\r\nřádek č.") +
                              QString::number(m_line));
        return;
    }
    const char *from = m_data.constData() + m_pos;
    const void *close = std::memchr(from, opener, size_t(m_size - m_pos));
    // As above: moving to the end makes readElement() fail next, and the line told is the last one
    // of the file.
    if (!close) {
        skipTo(m_size);
        m_sink.attributeError(QStringLiteral("CHYBA při načítání atributu \"") + text(name.toByteArray(), false) +
                              QStringLiteral("\"\r\nřádek č.") + QString::number(m_line));
        return;
    }
    // The value ends at the same kind of quote that opened it, so `'5"'` holds a double quote, and
    // ">" or "/>" inside a value does not end the tag.
    const qint64 end = static_cast<const char *>(close) - m_data.constData();
    checkLength(end - m_pos, name);
    const QByteArrayView raw(m_data.constData() + m_pos, end - m_pos);
    // Must run before skipTo(), because checkValue() counts lines from the start of the value. The
    // item is added only after the checks, as its decoding later has no line to report.
    checkValue(raw, name);
    skipTo(end + 1);
    attributes.addRaw(name, raw, m_codePage, &m_entities);
}

// Goes over the text once and does not look again at what it put in: "&amp;lt;" becomes "&lt;",
// not "<". What it cannot resolve stays as it was written.
QString ImportTokenizer::decodeReferences(const QString &text, const QHash<QString, QString> *entities)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Only the nearest ";" is tried. In "A & B; C" the name would be " B", which is unknown,
        // so the text stays unchanged.
        const qsizetype semi = c == QLatin1Char('&') ? text.indexOf(QLatin1Char(';'), i + 1) : -1;
        if (semi < 0 || semi - i > kLongestReference) {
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
            // "&#269;" and "&#x10D;" both give U+010D. Zero, surrogates and numbers above 0x10FFFF
            // leave `decoded` at 0, and the reference remains text.
            if (ok && n > 0 && n <= 0x10FFFF && !(n >= 0xD800 && n <= 0xDFFF))
                decoded = char32_t(n);
        }
        // Asked only after the predefined names, so a document cannot redefine "amp" or "lt". The
        // value goes in as it is, since its own references were resolved when it was declared.
        if (!decoded && entities) {
            if (const auto it = entities->constFind(ref.toString()); it != entities->constEnd()) {
                out += it.value();
                i = semi;
                continue;
            }
        }
        if (!decoded) {
            // Only the "&" is copied; the scan goes on right behind it, so a real reference later
            // in the same stretch is still found.
            out += c;
            continue;
        }
        out += QString::fromUcs4(&decoded, 1);
        i = semi;
    }
    return out;
}

} // namespace pluvo::xmlimport

namespace pluvo::xmlimport {

// Sets the code page only after all checks passed; without a declared encoding it leaves it alone.
// ASCII is read as UTF-8, of which it is a part.
void ImportTokenizer::takeDeclaredEncoding(const NameValues &declaration)
{
    const QString declared = declaration.value(QStringLiteral("encoding")).trimmed();
    if (declared.isEmpty())
        return; // the XML default, UTF-8, or what the byte order mark says
    const QString upper = declared.toUpper();
    int codePage = 0;
    if (upper == QLatin1String("UTF-8") || upper == QLatin1String("UTF8") || upper == QLatin1String("US-ASCII") ||
        upper == QLatin1String("ASCII"))
        codePage = kUtf8;
    else if (upper == QLatin1String("WINDOWS-1250") || upper == QLatin1String("CP1250") ||
             upper == QLatin1String("X-CP1250") || upper == QLatin1String("CP-1250"))
        codePage = bde::codepage::kWindows1250;
    else if (upper == QLatin1String("ISO-8859-2") || upper == QLatin1String("ISO8859-2") ||
             upper == QLatin1String("ISO_8859-2") || upper == QLatin1String("LATIN2"))
        codePage = bde::codepage::kIso8859_2;
    else
        fail(QStringLiteral("soubor je v kódování \"") + declared +
             QStringLiteral("\"; import čte soubory v kódování UTF-8, Windows-1250 nebo ISO-8859-2."));
    if (m_byteOrderMark && codePage != kUtf8)
        fail(QStringLiteral("soubor začíná značkou pořadí bajtů UTF-8, ale deklaruje kódování \"") + declared +
             QStringLiteral("\"; nevím, ve kterém kódování je."));
    m_codePage = codePage;
}

// Reads only the internal entities; other declarations are passed over. It must come before the
// elements, because a value is checked against the entities known when it is read.
void ImportTokenizer::readDocumentType(QByteArray tok)
{
    const int line = m_line;
    if (tok.contains('>'))
        return;
    // Always throws, naming the line where the declaration began, so the loops below need no exit
    // of their own for the end of the data.
    const auto endOfFile = [&] {
        fail(QStringLiteral("soubor končí uvnitř deklarace typu dokumentu (<!DOCTYPE)."), line);
    };
    // Up to the internal subset "[...]" or the declaration's end; quoted
    // texts (the DTD's name) may hold either character.
    int quote = 0;
    while (true) {
        if (atEnd())
            endOfFile();
        const int c = takeRaw();
        if (quote) {
            quote = c == quote ? 0 : quote;
            continue;
        }
        if (c == '"' || c == '\'')
            quote = c;
        else if (c == '>')
            return;
        else if (c == '[')
            break;
    }
    // Adds up the expanded sizes of all entities, a repeated declaration included, which limits
    // the whole table to kEntitiesTotal characters.
    qsizetype total = 0;
    const auto skipSpace = [&] {
        while (isXmlSpace(look()))
            takeRaw();
    };
    const auto takeName = [&] {
        QByteArray name;
        while (!atEnd() && isNameChar(look()))
            name += char(takeRaw());
        return name;
    };
    // Passes over the rest of a declaration up to its ">", quotes kept
    // together.
    const auto skipDeclaration = [&] {
        int q = 0;
        while (true) {
            if (atEnd())
                endOfFile();
            const int c = takeRaw();
            if (q)
                q = c == q ? 0 : q;
            else if (c == '"' || c == '\'')
                q = c;
            else if (c == '>')
                return;
        }
    };
    while (true) {
        skipSpace();
        if (atEnd())
            endOfFile();
        if (look() == ']') {
            takeRaw();
            skipSpace();
            if (atEnd())
                endOfFile();
            if (takeRaw() != '>')
                fail(QStringLiteral("deklarace typu dokumentu (<!DOCTYPE) nekončí znakem \">\"."));
            return;
        }
        const QByteArrayView rest = QByteArrayView(m_data).sliced(m_pos);
        if (rest.startsWith("<!--")) {
            // Moves past "<!--" directly, as it holds no line end; skipComment() then gets an
            // empty opening because nothing of the comment's text was taken.
            m_pos += 4;
            skipComment(QByteArray());
            continue;
        }
        if (!rest.startsWith("<!ENTITY")) {
            skipDeclaration();
            continue;
        }
        const int entityLine = m_line;
        m_pos += 8;
        skipSpace();
        if (look() == '%') {
            // A parameter entity serves the DTD only.
            skipDeclaration();
            continue;
        }
        const QByteArray name = takeName();
        skipSpace();
        const int q = look();
        if (name.isEmpty() || (q != '"' && q != '\'')) {
            // An external entity (SYSTEM, PUBLIC) is not read: a reference
            // to it is refused like one to an undeclared entity.
            skipDeclaration();
            continue;
        }
        takeRaw();
        const qint64 from = m_pos;
        while (!atEnd() && look() != q)
            takeRaw();
        if (atEnd())
            endOfFile();
        const QByteArrayView raw(m_data.constData() + from, m_pos - from);
        takeRaw();
        skipDeclaration();
        // Also refuses a reference to an entity not declared yet. An entity can therefore not name
        // itself or a later one, and expansion cannot run in circles.
        checkValue(raw, QByteArrayView(name));
        QString value = m_codePage == kUtf8 ? QString::fromUtf8(raw) : bde::codepage::decode(raw, m_codePage);
        // Stored fully expanded: with x of 10 characters, y declared as "&x;&x;" is kept with 20.
        // Using it later needs one replacement, and its full size is known at once.
        value = decodeReferences(value, &m_entities);
        total += value.size();
        if (value.size() > kMaxValue || total > kEntitiesTotal)
            fail(QStringLiteral("entita \"") + text(name, false) +
                     QStringLiteral("\" je po rozvinutí delší, než import dovoluje, soubor nečtu."),
                 entityLine);
        // The first declaration of a name holds.
        const QString key = text(name, false);
        if (!m_entities.contains(key))
            m_entities.insert(key, value);
    }
}

// Looks at the raw bytes before the value is stored, for characters the encoding does not have,
// undeclared entities and the size after expansion. In ISO-8859-2 no byte is refused.
void ImportTokenizer::checkValue(QByteArrayView raw, QByteArrayView name)
{
    const auto *p = reinterpret_cast<const unsigned char *>(raw.data());
    const qsizetype size = raw.size();
    // An upper estimate: entity sizes are added to the raw size and the references are not taken
    // off. A value of 10 bytes with one "&x;" of 20 characters counts as 30.
    qsizetype expanded = size;
    // A byte that is no character of the declared encoding, named with the
    // line it stands on.
    const auto badByte = [&](qsizetype i, const QString &encoding) {
        // Adds the line ends before the byte to m_line, so m_line must still be that of the
        // value's start.
        int line = m_line;
        for (qsizetype k = 0; k < i; ++k)
            if (p[k] == '\n' || (p[k] == '\r' && (k + 1 >= size || p[k + 1] != '\n')))
                ++line;
        fail(QStringLiteral("bajt 0x") + QString::number(p[i], 16).toUpper() + QStringLiteral(" v hodnotě \"") +
                 text(name.toByteArray(), false) + QStringLiteral("\" není znakem kódování ") + encoding +
                 QStringLiteral("; soubor nečtu."),
             line);
    };
    for (qsizetype i = 0; i < size;) {
        const unsigned c = p[i];
        if (c >= 0x80 && m_codePage == kUtf8) {
            const int length = utf8SequenceLength(p + i, size - i);
            if (!length)
                badByte(i, QStringLiteral("UTF-8, které soubor deklaruje (nebo bez deklarace předpokládá)"));
            i += length;
            continue;
        }
        // Windows-1250 leaves five bytes undefined: stored, such a byte
        // would make every later export of the plan a file no XML reader
        // takes.
        if (c >= 0x80 && m_codePage == bde::codepage::kWindows1250 && undefinedInWindows1250(c))
            badByte(i, QStringLiteral("Windows-1250, které soubor deklaruje"));
        if (c != '&') {
            ++i;
            continue;
        }
        // "&" + name + ";" is a reference; "&" before anything else is
        // text (values of hand-written files hold "A & B").
        qsizetype k = i + 1;
        // "&#269;" takes this way too, as "#" begins no name: numeric references are left to
        // decodeReferences().
        if (k >= size || !isNameStart(p[k])) {
            ++i;
            continue;
        }
        while (k < size && isNameChar(p[k]) && k - i <= kLongestReference)
            ++k;
        // Counted from the "&" to the ";", with the limit decodeReferences() uses; a longer run is
        // text in both.
        if (k >= size || p[k] != ';' || k - i > kLongestReference) {
            ++i;
            continue;
        }
        const QString ref = text(raw.sliced(i + 1, k - i - 1), false);
        // These five need no declaration and only shrink the value, so they add nothing to the
        // expanded size.
        if (ref == QLatin1String("amp") || ref == QLatin1String("lt") || ref == QLatin1String("gt") ||
            ref == QLatin1String("quot") || ref == QLatin1String("apos")) {
            i = k + 1;
            continue;
        }
        const auto it = m_entities.constFind(ref);
        // decodeReferences() would leave an unknown name standing as text, and the plan would
        // silently hold "&x;"; the reading stops instead.
        if (it == m_entities.constEnd())
            fail(QStringLiteral("hodnota \"") + text(name.toByteArray(), false) + QStringLiteral("\" odkazuje na entitu &") +
                 ref + QStringLiteral(";, kterou dokument nedeklaruje; soubor nečtu."));
        expanded += it.value().size();
        if (expanded > kMaxValue)
            fail(QStringLiteral("hodnota \"") + text(name.toByteArray(), false) +
                 QStringLiteral("\" je po rozvinutí entit delší než 1 MB, soubor nečtu."));
        i = k + 1;
    }
}

} // namespace pluvo::xmlimport
