#pragma once

// The chosen transfer options as the nine bytes of the program's option
// record: option n is bit n mod 8 of byte n div 8, so the first 64 options
// are also bit n mod 32 of the little-endian 32-bit word n div 32, and
// options 64 to 70 are the low bits of the ninth byte. Bit 71 is never set.

#include "forest/unit/NacteniZKyru.h"

#include <array>

namespace pluvo {

inline constexpr int kTransferOptionBytes = 9;
using TransferOptionBytes = std::array<quint8, kTransferOptionBytes>;

TransferOptionBytes PackTransferOptionSet(const std::bitset<kPocetVolebNacteniZKyru> &set);
// Bits beyond the last option (71 and up) are dropped.
std::bitset<kPocetVolebNacteniZKyru> UnpackTransferOptionSet(const TransferOptionBytes &bytes);

} // namespace pluvo
