/*
 * Packs the set of transfer options into bytes and back, lowest option in the lowest bit: option
 * 10 is bit 2 of byte 1, since 10 / 8 is 1 and 10 % 8 is 2.
 */
#include "xml/transfer/TransferOptionSet.h"

namespace pluvo {

TransferOptionBytes PackTransferOptionSet(const std::bitset<kPocetVolebNacteniZKyru> &set)
{
    TransferOptionBytes bytes{};
    for (int n = 0; n < kPocetVolebNacteniZKyru; ++n)
        if (set.test(size_t(n)))
            bytes[size_t(n / 8)] |= quint8(1u << (n % 8));
    return bytes;
}

std::bitset<kPocetVolebNacteniZKyru> UnpackTransferOptionSet(const TransferOptionBytes &bytes)
{
    std::bitset<kPocetVolebNacteniZKyru> set;
    for (int n = 0; n < kPocetVolebNacteniZKyru; ++n)
        if (bytes[size_t(n / 8)] & (1u << (n % 8)))
            set.set(size_t(n));
    return set;
}

} // namespace pluvo
