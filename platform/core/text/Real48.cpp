#include "platform/core/text/Real48.h"

#include <bit>
#include <cmath>

namespace pluvo {

namespace {
constexpr int kBias = 129;
constexpr double kFractionScale = 549755813888.0; // 2^39
} // namespace

bool DoubleToReal48(double value, Real48Bytes &bytes)
{
    bytes.fill(0);
    if (!std::isfinite(value))
        return false;
    if (value == 0.0)
        return true;
    const bool negative = value < 0;
    int exp2 = 0;
    // frexp gives m in [0.5, 1): value = m * 2^exp2 = (2m) * 2^(exp2 - 1).
    const double m = std::frexp(std::fabs(value), &exp2);
    double fraction = std::floor((2.0 * m - 1.0) * kFractionScale + 0.5);
    int exponent = exp2 - 1 + kBias;
    if (fraction >= kFractionScale) {
        fraction = 0.0;
        ++exponent;
    }
    if (exponent <= 0)
        return true; // below the range: 0
    if (exponent > 255)
        return false;
    quint64 f = quint64(fraction);
    bytes[0] = quint8(exponent);
    for (int i = 1; i <= 5; ++i) {
        bytes[size_t(i)] = quint8(f & 0xFF);
        f >>= 8;
    }
    bytes[5] = quint8((bytes[5] & 0x7F) | (negative ? 0x80 : 0));
    return true;
}

bool RoundToReal48(double value, double &out)
{
    Real48Bytes bytes;
    if (!DoubleToReal48(value, bytes)) {
        out = 0.0;
        return false;
    }
    out = Real48ToDouble(bytes);
    return true;
}

double Real48Max()
{
    const Real48Bytes max{255, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
    return Real48ToDouble(max);
}

} // namespace pluvo
