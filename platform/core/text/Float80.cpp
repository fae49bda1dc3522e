#include "platform/core/text/Float80.h"

#include <bit>
#include <cstdint>
#include <limits>

namespace pluvo {

namespace {

constexpr int kDoubleBias = 1023;
constexpr int kExtendedBias = 16383;
constexpr quint16 kExtendedMaxExp = 0x7FFF;

void putLE(quint8 *out, std::uint64_t significand, quint16 signExp)
{
    for (int i = 0; i < 8; ++i)
        out[i] = quint8(significand >> (8 * i));
    out[8] = quint8(signExp);
    out[9] = quint8(signExp >> 8);
}

double fromParts(bool negative, std::uint64_t bits)
{
    return std::bit_cast<double>(bits | (negative ? (std::uint64_t(1) << 63) : 0));
}

} // namespace

void DoubleToFloat80(double value, quint8 out[kFloat80Size])
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const int exp = int((bits >> 52) & 0x7FF);
    std::uint64_t frac = bits & ((std::uint64_t(1) << 52) - 1);
    const quint16 sign = negative ? 0x8000 : 0;

    if (exp == 0x7FF) {
        // Infinity keeps only the integer bit; a NaN keeps its payload
        // (quiet bit included) under the integer bit.
        const std::uint64_t sig = (std::uint64_t(1) << 63) | (frac << 11);
        putLE(out, sig, quint16(sign | kExtendedMaxExp));
        return;
    }
    if (exp == 0) {
        if (frac == 0) {
            putLE(out, 0, sign);
            return;
        }
        // A double denormal is a normal extended number: shift the leading
        // one up to the integer bit.
        const int lead = std::countl_zero(frac); // at least 12
        const std::uint64_t sig = frac << lead;
        // value = frac * 2^(-1074); sig = frac * 2^lead; integer bit weight 2^63.
        const int e = -1074 + 63 - lead;
        putLE(out, sig, quint16(sign | quint16(e + kExtendedBias)));
        return;
    }
    const std::uint64_t sig = (std::uint64_t(1) << 63) | (frac << 11);
    putLE(out, sig, quint16(sign | quint16(exp - kDoubleBias + kExtendedBias)));
}

double Float80ToDouble(const quint8 in[kFloat80Size])
{
    std::uint64_t sig = 0;
    for (int i = 7; i >= 0; --i)
        sig = (sig << 8) | in[i];
    const quint16 signExp = quint16(in[8] | (quint16(in[9]) << 8));
    const bool negative = (signExp & 0x8000) != 0;
    const int exp = signExp & kExtendedMaxExp;
    constexpr std::uint64_t kQuietNaN = 0x7FF8000000000000ull;

    if (exp == kExtendedMaxExp) {
        const std::uint64_t frac = sig & ~(std::uint64_t(1) << 63);
        if (frac == 0)
            return fromParts(negative, 0x7FF0000000000000ull);
        std::uint64_t payload = frac >> 11;
        return fromParts(negative, 0x7FF0000000000000ull | payload | (std::uint64_t(1) << 51));
    }
    if (exp != 0 && (sig >> 63) == 0)
        return fromParts(negative, kQuietNaN);
    if (sig == 0)
        return fromParts(negative, 0);

    // value = sig * 2^(e - 63) with e the unbiased exponent (denormals of the
    // extended form use e = 1 - bias).
    int e = (exp == 0 ? 1 : exp) - kExtendedBias;
    // Normalise so that the leading one sits at bit 63.
    const int lead = std::countl_zero(sig);
    sig <<= lead;
    e -= lead;

    int dexp = e + kDoubleBias; // biased double exponent of the leading one
    int shift = 11;             // bits dropped to fit 53 significant bits
    if (dexp <= 0) {
        // A double denormal: drop more bits.
        shift = 11 + (1 - dexp);
        dexp = 0;
    }
    if (shift >= 64 + 2) // far below the smallest denormal
        return fromParts(negative, 0);

    std::uint64_t kept;
    bool roundUp;
    if (shift >= 64) {
        kept = 0;
        const std::uint64_t half = shift == 64 ? (std::uint64_t(1) << 63) : 0;
        roundUp = shift == 64 && sig > half; // exactly half rounds to even (0)
    } else {
        kept = sig >> shift;
        const std::uint64_t rest = sig & ((std::uint64_t(1) << shift) - 1);
        const std::uint64_t half = std::uint64_t(1) << (shift - 1);
        roundUp = rest > half || (rest == half && (kept & 1));
    }
    if (roundUp)
        ++kept;

    if (dexp == 0) {
        // Denormal result (kept < 2^52), or rounding carried it into the
        // smallest normal (kept == 2^52), which the same bits express.
        return fromParts(negative, kept);
    }
    if (kept >> 53) { // rounding overflowed the significand
        kept >>= 1;
        ++dexp;
    }
    if (dexp >= 0x7FF)
        return fromParts(negative, 0x7FF0000000000000ull);
    return fromParts(negative, (std::uint64_t(dexp) << 52) | (kept & ((std::uint64_t(1) << 52) - 1)));
}

} // namespace pluvo
