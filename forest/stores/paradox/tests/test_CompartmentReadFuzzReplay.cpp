// Replays the compartment reader's fuzz entry point over the species table
// of a store written by our writer and fixed mutations of it (bit flips,
// overwritten bytes, truncations), so that every run drives the reader over
// damaged rows under the sanitizers.

#include "fuzz_CompartmentRead.h"

#include <gtest/gtest.h>

namespace {

using namespace pluvo::gen98::testing;

void run(const QByteArray &input)
{
    fuzzCompartmentRead(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

TEST(CompartmentReadFuzzReplay, SpeciesTableAndItsMutationsRead)
{
    const QByteArray base = compartmentReadSeed();
    ASSERT_GT(base.size(), 2048);
    run(base);
    for (qsizetype at = 0; at < base.size(); at += 397) {
        QByteArray flipped = base;
        flipped[at] = char(flipped[at] ^ (1 << (at % 8)));
        run(flipped);
    }
    for (qsizetype at = 0; at < 0x60; at += 6) {
        QByteArray overwritten = base;
        overwritten[at] = char(0xff);
        overwritten[at + 1] = char(0x7f);
        run(overwritten);
    }
    for (qsizetype len : {qsizetype(0), qsizetype(20), qsizetype(0x58), qsizetype(2048), base.size() - 1})
        run(base.left(len));
}

} // namespace
