// Replays the seeds of the layer-script text and fixed mutations of them
// through the fuzz entry under the sanitizers.

#include "ScriptsTestSupport.h"
#include "fuzz_LayerScript.h"

#include "platform/core/testing/Fuzzing.h"

namespace {

using pluvo::test::LayerScriptTest;

TEST_F(LayerScriptTest, FuzzSeedsReplay)
{
    int runs = 0;
    EXPECT_GE(pluvo::test::ReplayFuzzCorpus(QStringLiteral(VOREM_LAYER_SCRIPT_SEEDS), &LLVMFuzzerTestOneInput, &runs), 3);
    EXPECT_GT(runs, 100);
    protocol();
}

} // namespace
