// Replays the seeds of the palette file fuzz target and fixed mutations of
// them, so every test run drives the reader over damaged input under the
// sanitizers. Seeds: a palette in Windows-1250 with Czech names, one in
// UTF-8 with a mark, lines without names, non-numeric and oversized
// channels, a file without a final line end.

#include "DisplayTestSupport.h"
#include "fuzz_PaletteFile.h"

#include "platform/core/testing/Fuzzing.h"

using namespace pluvo::test;

TEST(DisplayFuzzReplay, PaletteSeedsAndTheirMutations)
{
    registerDisplayClasses();
    int runs = 0;
    EXPECT_GE(ReplayFuzzCorpus(QStringLiteral(VOREM_TEST_DATA "/fuzz/paleta"), &FuzzPaletteFile, &runs), 4);
    EXPECT_GT(runs, 4 * 100);
}
