#pragma once

// What the mensuration tests share: the checksums of the transcribed tables.

#include "forest/mensuration/ModelDreviny.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace pluvo::forest::test {

// FNV-1a over the UTF-8 bytes of a text: the checksum of a code table
// written out as "code=value;" entries in table order.
inline std::uint32_t Fnv1a(const QString &text)
{
    std::uint32_t h = 0x811c9dc5u;
    for (char c : text.toUtf8()) {
        h ^= std::uint8_t(c);
        h *= 0x01000193u;
    }
    return h;
}

inline QString SpeciesName(drevina species)
{
    static const char *const names[] = {"sm", "bo", "md", "jd", "dbz", "bk", "js", "br",
                                        "ol", "tp", "hb", "ak", "dg", "ker", "neni"};
    const int i = int(species);
    return i >= 0 && i < kModelSpeciesCount ? QString::fromLatin1(names[i]) : QStringLiteral("?");
}

// Sum of (row + 1) * (column + 1) * value: a checksum that also catches a
// value moved to another cell.
template <typename Table>
double WeightedSum(const Table &table)
{
    double sum = 0;
    int i = 0;
    for (const auto &row : table) {
        int j = 0;
        for (auto v : row)
            sum += double(i + 1) * double(j + 1) * double(v), ++j;
        ++i;
    }
    return sum;
}

} // namespace pluvo::forest::test
