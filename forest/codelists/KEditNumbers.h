#pragma once

// The number reading of the forestry edit boxes: the text as a number in
// the program's number format. A text that is no number shows "Chyba
// převodu." and reads as 0 (as an empty text for AsStringRound); an empty
// text reads as 0 without a message.

#include <QString>

namespace pluvo {

double KEditAsFloat(const QString &text);
// The value written in the fixed format with that precision and decimals,
// read back.
double KEditAsFloatRound(const QString &text, int precision, int decimals);
// That written text; empty for an empty text.
QString KEditAsStringRound(const QString &text, int precision, int decimals);

} // namespace pluvo
