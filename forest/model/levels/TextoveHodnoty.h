#pragma once

// The three-way print choice of the plan's reports (always, never, decided
// by the data) and its texts in the print settings.

#include "platform/core/elements/Reflection.h"

#include <QString>

namespace pluvo {

PLUVO_ENUM(TAnoNeRozhodniSeSam, Ano, Ne, RozhodniSeSam)

// "tisknout" is Ano, "netisknout" Ne, in any letter case; every other text
// (also "podle dat") leaves the choice to the data.
TAnoNeRozhodniSeSam TiskovaVolbaZTextu(const QString &text);
// "tisknout", "netisknout" or "podle dat".
QString TextTiskoveVolby(TAnoNeRozhodniSeSam choice);

} // namespace pluvo
