// Replays the generation-97 opening's fuzz entry point over its seeds (the
// compartment and storey tables of a store) and the harness's
// fixed mutations of them.

#include "platform/core/testing/Fuzzing.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

// One seed folder per test, so that the two run side by side.
TEST(Gen97OpenFuzzReplay, DamagedCompartmentTables)
{
    int runs = 0;
    EXPECT_EQ(pluvo::test::ReplayFuzzCorpus(QStringLiteral(GEN97_FUZZ_CORPUS_DIR "/compartments"),
                                            &LLVMFuzzerTestOneInput, &runs),
              1);
    EXPECT_GT(runs, 75);
}

TEST(Gen97OpenFuzzReplay, DamagedStoreyTables)
{
    int runs = 0;
    EXPECT_EQ(
        pluvo::test::ReplayFuzzCorpus(QStringLiteral(GEN97_FUZZ_CORPUS_DIR "/storeys"), &LLVMFuzzerTestOneInput, &runs),
        1);
    EXPECT_GT(runs, 75);
}

} // namespace
