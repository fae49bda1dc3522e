/*
 * Packs flags eight to a byte, lowest bit first, in an array that grows on demand. Bits beyond it
 * read false, so parts can come and go by shifting single flags. The text form shows the stored
 * bytes as they are, so their number matters as well as their bits.
 */
#include "platform/geometry/shapes/OriginBits.h"

namespace pluvo {

bool OriginBits::Get(int index) const
{
    if (index < 0 || index / 8 >= m_bytes.size())
        return false;
    return (quint8(m_bytes[index / 8]) >> (index % 8)) & 1;
}

void OriginBits::Set(int index, bool on)
{
    if (index < 0)
        return;
    const int byte = index / 8;
    // Clearing grows the storage too: the text form shows every byte.
    if (byte >= m_bytes.size())
        m_bytes.append(QByteArray(byte + 1 - m_bytes.size(), '\0'));
    // Index 10 lies in byte 1 under mask 1 << 2 = 4.
    const quint8 mask = quint8(1u << (index % 8));
    m_bytes[byte] = char(on ? (quint8(m_bytes[byte]) | mask) : (quint8(m_bytes[byte]) & ~mask));
}

void OriginBits::Remove(int index, int count)
{
    if (index < 0 || index >= count)
        return;
    // Runs upwards so that a flag is read before it is overwritten: removing 1 from true, false,
    // true leaves true, true and a cleared last place.
    for (int i = index; i < count - 1; ++i)
        move(i + 1, i);
    move(-1, count - 1);
}

void OriginBits::Insert(int index, int count, bool on)
{
    if (index < 0 || index > count)
        return;
    // Runs downwards for the same reason; upwards, the flag at the index would be copied over
    // those behind it.
    for (int i = count - 1; i >= index; --i)
        move(i, i + 1);
    Set(index, on);
}

void OriginBits::move(int from, int to)
{
    // Moving flags around grows the storage only for a set flag.
    if (Get(from))
        Set(to, true);
    else if (Get(to))
        Set(to, false);
}

QString OriginBits::ToHex() const
{
    return QString::fromLatin1(m_bytes.toHex().toUpper());
}

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

void OriginBits::FromHex(const QString &text)
{
    m_bytes.clear();
    for (qsizetype i = 0; i + 1 < text.size(); i += 2) {
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        int value = 0;
        // A lone first digit is not shifted: "3F" gives 63, "3x" gives 3.
        if (high >= 0)
            value = low >= 0 ? high * 16 + low : high;
        m_bytes.append(char(value));
    }
}

} // namespace pluvo
