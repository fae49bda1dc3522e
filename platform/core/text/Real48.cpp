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
    // Taken from the double's bits: its 52 fraction bits rounded half up
    // to 39 (a carry out of them moves to the next exponent), its exponent
    // rebiased from 1023 to 129. Exporters encode two for every vertex.
    const quint64 bits = std::bit_cast<quint64>(value);
    const int biased = int((bits >> 52) & 0x7FF);
    if (biased == 0)
        return true; // zero, or a subnormal far below the range: 0
    const quint64 kFractionBits = (quint64(1) << 52) - 1;
    quint64 fraction = ((bits & kFractionBits) + (quint64(1) << 12)) >> 13;
    int exponent = biased - 1023 + kBias;
    if (fraction >= quint64(kFractionScale)) {
        fraction = 0;
        ++exponent;
    }
    if (exponent <= 0)
        return true; // below the range: 0
    if (exponent > 255)
        return false;
    bytes[0] = quint8(exponent);
    for (int i = 1; i <= 5; ++i) {
        bytes[size_t(i)] = quint8(fraction & 0xFF);
        fraction >>= 8;
    }
    bytes[5] = quint8((bytes[5] & 0x7F) | ((bits >> 63) ? 0x80 : 0));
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
