#pragma once

// The text a number field shows (Field::asString of a number).

#include <QString>

namespace bde {

// The number with ten decimals, no exponent, trailing zeros and a bare
// point left out.
QString NumberFieldText(double number);

} // namespace bde
