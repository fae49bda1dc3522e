#pragma once

// The orientation flags of the parts of a line (or of the border lines of
// an area): part i has bit i mod 8 of byte i div 8; true means the part is
// walked from its first vertex. Stored and published as hexadecimal text,
// two upper-case digits a byte, in byte order.

#include <QByteArray>
#include <QString>

namespace pluvo {

class OriginBits {
public:
    // False for a negative index or one beyond the stored bytes.
    bool Get(int index) const;
    // Nothing for a negative index; the storage grows with zero bits.
    void Set(int index, bool on);
    // A part at `index` of `count` parts leaves: the flags after it move
    // down by one.
    void Remove(int index, int count);
    // A part comes in at `index` of `count` parts: the flags from there move
    // up by one and the new one is set. An index above the count or
    // negative is ignored.
    void Insert(int index, int count, bool on);
    void Clear() { m_bytes.clear(); }
    bool IsEmpty() const { return m_bytes.isEmpty(); }

    QString ToHex() const;
    // Clears the flags and reads the text two characters a byte (either
    // letter case). An odd last character is ignored; a pair whose second
    // character is no hex digit gives the value of its first digit, one
    // whose first character is none gives 0.
    void FromHex(const QString &text);

private:
    // Copies flag `from` (false for -1) to `to`.
    void move(int from, int to);

    QByteArray m_bytes;
};

} // namespace pluvo
