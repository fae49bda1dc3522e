// Replays the seeds of the area symbol file's fuzz target and fixed
// mutations of them under the sanitizers: symbols with every kind of layer,
// dashes and left-out periods, skipped blocks, a file ending inside a
// block and sizes far beyond a page.

#include "AreasTestSupport.h"
#include "fuzz_AreaSymbols.h"

#include "platform/core/testing/Fuzzing.h"

using namespace pluvo::test;

TEST(AreasFuzzReplay, AreaSymbolFiles)
{
    ServiceFolder folder;
    int runs = 0;
    EXPECT_GE(ReplayFuzzCorpus(QStringLiteral(VOREM_TEST_DATA "/fuzz/srafy"), &FuzzAreaSymbolFile, &runs), 3);
    EXPECT_GT(runs, 300);
}
