// Replays the seeds of the settings-file fuzz target and fixed mutations of
// them, so every test run reads damaged settings files under the
// sanitizers. The seeds: a full settings file with a foreign key and the
// window's place, lower-case names with texts that fit no option, UTF-8
// with a byte-order mark and an empty enumeration.

#include "app/shell/core/tests/fuzz_Options.h"
#include "platform/core/testing/Fuzzing.h"
#include "platform/core/text/ProgramSwitches.h"

#include <gtest/gtest.h>

using namespace pluvo::test;

TEST(OptionsFuzzReplay, SeedsAndTheirMutations)
{
    int runs = 0;
    EXPECT_GE(ReplayFuzzCorpus(QStringLiteral(VOREM_TEST_DATA "/fuzz/options"), &FuzzOptionsIni, &runs), 3);
    EXPECT_GT(runs, 3 * 100);
    pluvo::ResetProgramSwitches();
}
