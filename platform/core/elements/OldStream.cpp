/*
 * Writes and reads a stream of tagged values: one tag byte, then the value's bytes, lowest first
 * for integers. The writer gathers values in a buffer and hands them to a device when it is full,
 * or keeps them all when there is no device; bytes already written can be patched by offset. The
 * reader works on bytes in memory or on a window that fill moves along a device. Its public calls
 * read the tag through ReadTag or NextValue and ask need for the bytes before they touch them. At
 * the end, ANSI characters and element references are converted on the same basis.
 */
#include "platform/core/elements/OldStream.h"

#include "platform/core/elements/e_Entity.h"
#include "platform/core/text/Float80.h"

#include <QIODevice>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <vector>

namespace pluvo {

// --------------------------------------------------------------- TValueWriter

TValueWriter::TValueWriter(QIODevice *device, int bufferSize)
    : m_device(device), m_bufferSize(bufferSize > 0 ? bufferSize : 4096)
{
    // Without a device nothing is flushed, so the buffer grows with the data and bufferSize sets
    // no limit.
    if (m_device)
        m_buffer.reserve(m_bufferSize);
}

void TValueWriter::FlushBuffer()
{
    if (!m_device || m_buffer.isEmpty())
        return;
    const qint64 n = m_device->write(m_buffer);
    if (n != m_buffer.size())
        throw EStreamWriteError(QStringLiteral("Chyba zápisu do souboru: ") + m_device->errorString());
    // m_flushed plus the buffer's size is the offset of the next byte; Patch relies on this to
    // find where a byte now lies.
    m_flushed += n;
    m_buffer.clear();
}

// Keeps the order of bytes: what is buffered goes out before a block too large for the buffer is
// written directly. With a buffer of 4096 holding 4000 bytes, a block of 200 causes a flush and is
// then buffered; one of 5000 causes a flush and goes straight to the device.
void TValueWriter::WriteRaw(const char *data, qsizetype size)
{
    if (m_device && m_buffer.size() + size > m_bufferSize) {
        FlushBuffer();
        if (size > m_bufferSize) {
            const qint64 n = m_device->write(data, size);
            if (n != size)
                throw EStreamWriteError(QStringLiteral("Chyba zápisu do souboru: ") +
                                        m_device->errorString());
            m_flushed += n;
            return;
        }
    }
    m_buffer.append(data, size);
}

// Overwrites bytes already written, counted from the writer's first byte; it cannot extend the
// stream. The range may straddle the flush border: with m_flushed 4096, four bytes at 4094 put the
// last two at buffer positions 0 and 1 and the first two on the device. Offsets serve as device
// positions unchanged, so the device must be seekable and the writer must have begun at its
// position 0.
void TValueWriter::Patch(qint64 offset, const char *data, qsizetype size)
{
    // The part still in the buffer.
    for (qsizetype i = 0; i < size; ++i) {
        const qint64 at = offset + i;
        if (at >= m_flushed && at - m_flushed < m_buffer.size())
            m_buffer[at - m_flushed] = data[i];
    }
    // The part already handed to the device.
    if (m_device && offset < m_flushed) {
        const qint64 n = std::min<qint64>(size, m_flushed - offset);
        // The position is put back after the patch, since the next flush writes wherever the
        // device stands.
        const qint64 end = m_device->pos();
        if (!m_device->seek(offset) || m_device->write(data, n) != n || !m_device->seek(end))
            throw EStreamWriteError(QStringLiteral("Chyba zápisu do souboru: ") + m_device->errorString());
    }
}

// Takes five bytes whatever the value, unlike WriteInteger, so that PatchFixedInteger can later
// replace the number without moving what follows.
void TValueWriter::WriteFixedInteger(qint32 value)
{
    char b[5];
    b[0] = char(vaInt32);
    for (int i = 0; i < 4; ++i)
        b[1 + i] = char((quint32(value) >> (8 * i)) & 0xFF);
    WriteRaw(b, 5);
}

void TValueWriter::PatchFixedInteger(qint64 offset, qint32 value)
{
    char b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = char((quint32(value) >> (8 * i)) & 0xFF);
    // The offset given is that of the tag; the number starts one byte after it.
    Patch(offset + 1, b, 4);
}

void TValueWriter::WriteTag(quint8 tag)
{
    WriteRaw(reinterpret_cast<const char *>(&tag), 1);
}

// Picks the narrowest width that holds the value: -1 becomes vaInt8 and FF, 200 becomes vaInt16
// and C8 00, 40000 needs vaInt32.
void TValueWriter::WriteInteger(qint32 value)
{
    char b[5];
    if (value >= -128 && value <= 127) {
        b[0] = char(vaInt8);
        b[1] = char(qint8(value));
        WriteRaw(b, 2);
    } else if (value >= -32768 && value <= 32767) {
        b[0] = char(vaInt16);
        const quint16 v = quint16(qint16(value));
        b[1] = char(v & 0xFF);
        b[2] = char(v >> 8);
        WriteRaw(b, 3);
    } else {
        b[0] = char(vaInt32);
        const quint32 v = quint32(value);
        for (int i = 0; i < 4; ++i)
            b[1 + i] = char((v >> (8 * i)) & 0xFF);
        WriteRaw(b, 5);
    }
}

void TValueWriter::WriteFloat(double value)
{
    char b[1 + kFloat80Size];
    b[0] = char(vaExtended);
    DoubleToFloat80(value, reinterpret_cast<quint8 *>(b + 1));
    WriteRaw(b, sizeof b);
}

namespace {
void putLength(char *out, quint32 n)
{
    for (int i = 0; i < 4; ++i)
        out[i] = char((n >> (8 * i)) & 0xFF);
}
} // namespace

// Chooses UTF-8 only when it is shorter than two bytes per UTF-16 unit. "Plzeň" has 5 units and 6
// UTF-8 bytes, and 6 < 10, so it goes out as vaUTF8String; "ěš" gives 4 < 4, which fails, so it
// goes out as vaWString. An empty text fails too (0 < 0) and becomes vaWString of length 0.
void TValueWriter::WriteString(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    char head[5];
    if (utf8.size() < 2 * text.size()) {
        bool ascii = true;
        for (char c : utf8)
            if (quint8(c) & 0x80) {
                ascii = false;
                break;
            }
        // Pure ASCII reads the same in the ANSI code page, so it can take the ANSI tags: up to 255
        // bytes with a one-byte length, beyond that with a four-byte one.
        if (!ascii) {
            head[0] = char(vaUTF8String);
            putLength(head + 1, quint32(utf8.size()));
            WriteRaw(head, 5);
        } else if (utf8.size() <= 255) {
            head[0] = char(vaString);
            head[1] = char(quint8(utf8.size()));
            WriteRaw(head, 2);
        } else {
            head[0] = char(vaLString);
            putLength(head + 1, quint32(utf8.size()));
            WriteRaw(head, 5);
        }
        WriteRaw(utf8.constData(), utf8.size());
        return;
    }
    head[0] = char(vaWString);
    // The length of a wide string counts UTF-16 units, not bytes; the other tags count bytes.
    putLength(head + 1, quint32(text.size()));
    WriteRaw(head, 5);
    QByteArray units(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        units[2 * i] = char(u & 0xFF);
        units[2 * i + 1] = char(u >> 8);
    }
    WriteRaw(units.constData(), units.size());
}

// --------------------------------------------------------------- TValueReader

TValueReader::TValueReader(const char *data, qsizetype size)
    : m_data(data), m_size(data ? size : 0), m_window(m_size)
{}

// m_keep shares the caller's bytes and keeps them alive; the constructor from a raw pointer keeps
// nothing, so there the memory must outlive the reader.
TValueReader::TValueReader(const QByteArray &data)
    : m_keep(data), m_data(m_keep.constData()), m_size(m_keep.size()), m_window(m_size)
{}

// Starts with an empty window, so the first read fills it. Position 0 is wherever the source
// stands now, and a negative size counts as 0.
TValueReader::TValueReader(QIODevice *source, qsizetype size)
    : m_data(nullptr), m_size(source ? std::max<qsizetype>(size, 0) : 0), m_source(source)
{}

void TValueReader::fill(qsizetype n)
{
    // The window keeps the value being read (a failed read goes back to its
    // start) and gains at least what is asked for, in large steps.
    constexpr qsizetype kStep = qsizetype(1) << 20;
    if (!m_source)
        readError();
    // Positions count from the start of the data, not of the window; m_base is the position of the
    // window's first byte. With m_base 0, a window of 1000 bytes and a value begun at 990, the 10
    // bytes from 990 on are kept and move to the front.
    const qsizetype keepFrom = std::min(m_valueStart, m_pos);
    const qsizetype kept = m_base + m_window - keepFrom;
    const qsizetype wanted = std::min(m_size - keepFrom, std::max(kStep, m_pos + n - keepFrom));
    // The buffer grows in large steps but never past what is left of the
    // source: a small file is read into a buffer of its own size.
    if (m_keep.size() < wanted)
        m_keep.resize(std::max(wanted, std::min(kept + kStep, m_size - keepFrom)));
    // Taken after the resize, which may move the buffer. For the same reason a pointer from here()
    // must not be used across a call that can fill.
    char *buffer = m_keep.data();
    if (kept > 0 && keepFrom > m_base)
        std::memmove(buffer, buffer + (keepFrom - m_base), size_t(kept));
    qsizetype have = kept;
    while (have < wanted) {
        const qint64 got = m_source->read(buffer + have, wanted - have);
        if (got <= 0)
            break;
        have += qsizetype(got);
    }
    m_data = buffer;
    m_base = keepFrom;
    m_window = have;
    // A source that ends early is an error only if the bytes asked for are missing; having less
    // than a full step is not.
    if (n > m_base + m_window - m_pos)
        readError();
}

void TValueReader::readError() const
{
    throw EStreamReadError(kStreamReadErrorText);
}

void TValueReader::invalidValue() const
{
    throw EInvalidValue(kInvalidValueText);
}

// Builds the number from the highest byte down, so the result does not depend on the machine's
// byte order: C8 00 gives 0, then 0 * 256 + 200. The final cast brings back the sign, so FF read
// as qint8 is -1.
template <typename T> T TValueReader::readLE()
{
    need(sizeof(T));
    std::make_unsigned_t<T> v = 0;
    for (int i = int(sizeof(T)) - 1; i >= 0; --i)
        v = (v << 8) | quint8(here()[i]);
    m_pos += sizeof(T);
    return T(v);
}

void TValueReader::ReadRaw(char *out, qsizetype size)
{
    m_valueStart = m_pos;
    need(size);
    std::memcpy(out, here(), size_t(size));
    m_pos += size;
}

// Looks at the next tag without passing it, though it may move the window.
quint8 TValueReader::NextValue()
{
    need(1);
    return quint8(*here());
}

quint8 TValueReader::ReadTag()
{
    // Marks where the value begins, so that a fill in the middle of it keeps the tag and the
    // callers can step back to it.
    m_valueStart = m_pos;
    need(1);
    const quint8 tag = quint8(*here());
    ++m_pos;
    return tag;
}

// Passes the vaNull mark only when it is there; otherwise the position stays on the next item,
// ready to be read.
bool TValueReader::EndOfList()
{
    m_valueStart = m_pos;
    if (NextValue() != vaNull)
        return false;
    ++m_pos;
    return true;
}

void TValueReader::ExpectTag(quint8 tag)
{
    const qsizetype start = m_pos;
    if (ReadTag() != tag) {
        m_pos = start;
        invalidValue();
    }
}

qint32 TValueReader::ReadInteger()
{
    const qsizetype start = m_pos;
    switch (ReadTag()) {
    case vaInt8:
        return readLE<qint8>();
    case vaInt16:
        return readLE<qint16>();
    case vaInt32:
        return readLE<qint32>();
    default:
        m_pos = start;
        invalidValue();
    }
}

// Accepts integers as well as the floating-point tags. Extended values are narrowed to double, and
// a 64-bit integer beyond 2^53 may be rounded.
double TValueReader::ReadFloat()
{
    const qsizetype start = m_pos;
    switch (ReadTag()) {
    case vaExtended: {
        need(kFloat80Size);
        const double v = Float80ToDouble(reinterpret_cast<const quint8 *>(here()));
        m_pos += kFloat80Size;
        return v;
    }
    case vaDouble: {
        const quint64 bits = readLE<quint64>();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    case vaInt64:
        return double(readLE<qint64>());
    default:
        // An integer of any width, or the error of a wrong tag.
        m_pos = start;
        return ReadInteger();
    }
}

QString TValueReader::readAnsi(qsizetype n)
{
    need(n);
    const QByteArrayView bytes(here(), n);
    m_pos += n;
    // The system's ANSI code page of the files' origin is Windows-1250.
    static thread_local QStringDecoder decoder("windows-1250");
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

// Short texts by their bytes as the file holds them (tag, length, bytes):
// an open-addressing table with the bytes in the slot, so that a look-up
// costs one hash of a few bytes and no allocation.
struct TValueReader::TextPool {
    // Texts up to this many bytes go in (an empty one costs nothing to make
    // and is left out), and at most this many different ones: enough for
    // names and codes, bounded for any file.
    static constexpr qsizetype kBytes = 32;
    // Since the table is kept at most half full, 16384 texts need no more than 32768 slots.
    static constexpr int kMostTexts = 1 << 14;
    static constexpr int kKeyBytes = 5 + kBytes;
    struct Slot {
        quint32 hash = 0;
        quint8 size = 0; // 0: empty
        char key[kKeyBytes];
        QString text;
    };
    // The number of slots must stay a power of two, because slotFor uses it as a mask; add only
    // ever doubles it.
    std::vector<Slot> m_slots = std::vector<Slot>(256);
    int used = 0;

    // The hash only picks the starting slot and speeds up comparison; equal hashes of different
    // keys are told apart by their bytes.
    static quint32 hashOf(const char *key, qsizetype n)
    {
        quint32 h = 2166136261u;
        for (qsizetype i = 0; i < n; ++i)
            h = (h ^ quint8(key[i])) * 16777619u;
        return h;
    }
    // Answers the slot holding the key, or the empty one where it belongs. The search ends because
    // add always leaves empty slots. The reference is good only until add enlarges the table.
    Slot &slotFor(const char *key, qsizetype n, quint32 hash)
    {
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot &slot = m_slots[i];
            if (slot.size == 0 ||
                (slot.hash == hash && slot.size == n && std::memcmp(slot.key, key, size_t(n)) == 0))
                return slot;
        }
    }
    // The key must not be in the table yet, or it would be counted twice. Once the pool is full,
    // new texts are simply not remembered.
    void add(const char *key, qsizetype n, quint32 hash, const QString &text)
    {
        if (used >= kMostTexts)
            return;
        // Doubles before the table gets more than half full: the 129th text turns 256 slots into
        // 512. Each text is placed anew, as its slot depends on the mask; the stored hash saves
        // computing it again.
        if (2 * (used + 1) > int(m_slots.size())) {
            std::vector<Slot> old(m_slots.size() * 2);
            old.swap(m_slots);
            for (Slot &s : old)
                if (s.size)
                    slotFor(s.key, s.size, s.hash) = std::move(s);
        }
        Slot &slot = slotFor(key, n, hash);
        slot.hash = hash;
        slot.size = quint8(n);
        std::memcpy(slot.key, key, size_t(n));
        slot.text = text;
        ++used;
    }
};

// Defined here, where TextPool is complete, because deleting the pool needs the whole type.
TValueReader::~TValueReader() = default;

void TValueReader::SetTextPool(bool on)
{
    if (!on)
        m_pool.reset();
    else if (!m_pool)
        m_pool = std::make_unique<TextPool>();
}

// With the pool on, a short text is looked up by its raw bytes and decoded only the first time.
// The tag is part of the key, since the same bytes can mean different texts in ANSI and UTF-8.
// Wide, empty and long texts, and damaged ones, fall through to readString with the position
// unmoved.
QString TValueReader::ReadString()
{
    if (m_pool) {
        // The tag, the length and the bytes of a short text, as one key.
        const qsizetype start = m_pos;
        need(1);
        const quint8 tag = quint8(*here());
        qsizetype head = 0;
        qsizetype bytes = -1;
        if (tag == vaString && m_size - m_pos >= 2) {
            need(2);
            head = 2;
            bytes = quint8(here()[1]);
        } else if ((tag == vaLString || tag == vaUTF8String) && m_size - m_pos >= 5) {
            need(5);
            head = 5;
            const char *p = here();
            // The top byte is widened before the shift, so that a length with its highest bit set
            // does not turn negative where qsizetype has 64 bits.
            bytes = qsizetype(quint8(p[1]) | (quint8(p[2]) << 8) | (quint8(p[3]) << 16)) |
                    (qsizetype(quint8(p[4])) << 24);
        }
        if (bytes > 0 && bytes <= TextPool::kBytes && head + bytes <= m_size - m_pos) {
            need(head + bytes);
            const qsizetype n = head + bytes;
            char key[TextPool::kKeyBytes];
            std::memcpy(key, here(), size_t(n));
            const quint32 hash = TextPool::hashOf(key, n);
            const TextPool::Slot &found = m_pool->slotFor(key, n, hash);
            if (found.size != 0) {
                // A hit skips ReadTag, so the start of the value is marked here instead.
                m_valueStart = start;
                m_pos += n;
                return found.text;
            }
            const QString text = readString();
            m_pool->add(key, n, hash, text);
            return text;
        }
    }
    return readString();
}

QString TValueReader::readString()
{
    const qsizetype start = m_pos;
    switch (ReadTag()) {
    case vaString:
        return readAnsi(readLE<quint8>());
    case vaLString:
        return readAnsi(qsizetype(readLE<quint32>()));
    case vaWString: {
        const qsizetype n = qsizetype(readLE<quint32>());
        // The length is checked before it is doubled, and both checks come before the string is
        // allocated, so a damaged length cannot ask for a huge block.
        need(n);
        need(2 * n);
        QString out(n, Qt::Uninitialized);
        const char *units = here();
        for (qsizetype i = 0; i < n; ++i)
            out[i] = QChar(char16_t(quint8(units[2 * i]) | (quint8(units[2 * i + 1]) << 8)));
        m_pos += 2 * n;
        return out;
    }
    case vaUTF8String: {
        const qsizetype n = qsizetype(readLE<quint32>());
        need(n);
        const QString out = QString::fromUtf8(here(), n);
        m_pos += n;
        return out;
    }
    default:
        m_pos = start;
        invalidValue();
    }
}

// An empty text gives a null QChar. The limit is one UTF-16 unit, so a character stored as a
// surrogate pair is refused.
QChar TValueReader::ReadChar()
{
    const qsizetype start = m_pos;
    const QString s = ReadString();
    if (s.size() > 1) {
        m_valueStart = start;
        invalidValue();
    }
    return s.isEmpty() ? QChar() : s[0];
}

// Passes one value, or a whole list with what is nested in it. For vaList, vaInt8 5, vaNull the
// depth goes to 1, stays there over the number and returns to 0, which ends the loop. A vaNull
// outside a list is no value and throws.
void TValueReader::SkipValue()
{
    // Iterative, so that a damaged file of nested list marks cannot exhaust
    // the stack.
    qsizetype depth = 0;
    do {
        const qsizetype start = m_pos;
        switch (NextValue()) {
        case vaList:
            ReadTag();
            ++depth;
            break;
        case vaNull:
            if (depth == 0) {
                m_valueStart = start;
                invalidValue();
            }
            ReadTag();
            --depth;
            break;
        case vaInt8:
        case vaInt16:
        case vaInt32:
            ReadInteger();
            break;
        case vaExtended:
        case vaDouble:
        case vaInt64:
            ReadFloat();
            break;
        case vaString:
        case vaLString:
        case vaWString:
        case vaUTF8String:
            ReadString();
            break;
        default:
            m_valueStart = start;
            invalidValue();
        }
    } while (depth > 0);
}

// ----------------------------------------------------------- ANSI characters

namespace {
// The index is the byte and the entry its character, so the table must have exactly 256 entries;
// if decoding gives another number, Latin-1 takes its place.
const QString &ansiTable()
{
    static const QString table = [] {
        QByteArray bytes(256, Qt::Uninitialized);
        for (int i = 0; i < 256; ++i)
            bytes[i] = char(i);
        QStringDecoder decoder("windows-1250");
        QString t = decoder.isValid() ? decoder.decode(bytes) : QString::fromLatin1(bytes);
        if (t.size() != 256)
            t = QString::fromLatin1(bytes);
        return t;
    }();
    return table;
}
} // namespace

QChar AnsiToChar(quint8 c)
{
    return ansiTable()[c];
}

quint8 CharToAnsi(QChar c)
{
    if (c.unicode() < 0x80)
        return quint8(c.unicode());
    // The search starts at 0x80, as ASCII was answered above, and the index found is the byte
    // itself: with the Windows-1250 table, š is found at 0x9A. A character not in the table
    // becomes a question mark.
    const qsizetype i = ansiTable().indexOf(c, 0x80);
    return i < 0 ? quint8('?') : quint8(i);
}

// ------------------------------------------------------- element references

void SaveElement(const TElement *element, TValueWriter &writer)
{
    // LoadElement takes this number as a position in its index, so an element's ID must match its
    // place in the entity used for loading; -1 stands for no element.
    writer.WriteInteger(element ? element->GetID() : -1);
}

// The number is read even when there is no index, so that the reader still moves past the
// reference. A negative number gives null, one past the end of the index throws.
TElement *LoadElement(TValueReader &reader, TEntity *index)
{
    const qint32 n = reader.ReadInteger();
    if (n < 0 || !index)
        return nullptr;
    if (n >= index->GetCount())
        throw EInvalidValue(kInvalidValueText);
    return index->Get(n);
}

} // namespace pluvo
