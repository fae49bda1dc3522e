#pragma once

// The old 6-byte real: 1 sign bit, a 39-bit fraction with a hidden leading
// 1 and an 8-bit exponent with bias 129 (exponent 0 means the value 0). Old
// text and binary formats carry numbers with its precision (about 12
// significant digits) and its range (up to about 1.7e38). Converted here by
// our own code, never through a compiler's own type.

#include <QtGlobal>

#include <array>

namespace pluvo {

using Real48Bytes = std::array<quint8, 6>;

// The value of six bytes in file order (exponent first, sign in the top bit
// of the last byte).
double Real48ToDouble(const Real48Bytes &bytes);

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
