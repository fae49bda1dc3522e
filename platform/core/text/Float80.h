#pragma once

// The 80-bit extended floating-point form of model files (the x87 layout:
// 64-bit significand with an explicit integer bit, 15-bit exponent biased by
// 16383, sign bit; little-endian, 10 bytes). Converted bit by bit here, so
// the files read and write the same on every machine, whatever `long double`
// is.

#include <QtGlobal>

namespace pluvo {

constexpr int kFloat80Size = 10;

// Writes the value into 10 bytes. Every double has an exact extended form.
void DoubleToFloat80(double value, quint8 out[kFloat80Size]);

// Reads 10 bytes as a double: the significand is rounded to nearest (ties
// to even); values beyond the double range become infinities, values below
// it denormals or zeros; NaNs stay NaNs. An "unnormal" (integer bit clear
// with a non-zero exponent, which the x87 itself refuses) reads as NaN.
double Float80ToDouble(const quint8 in[kFloat80Size]);

} // namespace pluvo
