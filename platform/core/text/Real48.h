#pragma once

// The old 6-byte real: 1 sign bit, a 39-bit fraction with a hidden leading
// 1 and an 8-bit exponent with bias 129 (exponent 0 means the value 0). Old
// text and binary formats carry numbers with its precision (about 12
// significant digits) and its range (up to about 1.7e38). Converted here by
// our own code, never through a compiler's own type.

#include <QtGlobal>

#include <array>
#include <bit>

namespace pluvo {

using Real48Bytes = std::array<quint8, 6>;

// The value of six bytes in file order (exponent first, sign in the top bit
// of the last byte). Inline: block readers decode one for every vertex.
inline double Real48ToDouble(const Real48Bytes &b)
{
    const int exponent = b[0];
    if (exponent == 0)
        return 0.0;
    const quint64 fraction = (quint64(b[5] & 0x7F) << 32) | (quint64(b[4]) << 24) | (quint64(b[3]) << 16) |
                             (quint64(b[2]) << 8) | quint64(b[1]);
    // Every value of the format is a normal double: its bits are put
    // together directly (the 39 fraction bits on top of the 52, the
    // exponent rebiased from 129 to 1023), which is exact and far quicker
    // than scaling.
    const quint64 bits = (quint64(b[5] & 0x80) << 56) | (quint64(exponent - 129 + 1023) << 52) | (fraction << 13);
    return std::bit_cast<double>(bits);
}

// The six bytes of a value; the fraction is rounded half up, a value too
// small for the exponent range gives 0. False (and the bytes of 0) when the
// magnitude is beyond the range, or the value is not finite.
bool DoubleToReal48(double value, Real48Bytes &bytes);

// The value as the 6-byte real holds it (rounded to its precision). False
// when it does not fit; `out` is then 0.
bool RoundToReal48(double value, double &out);

// The largest magnitude a 6-byte real holds.
double Real48Max();

} // namespace pluvo
