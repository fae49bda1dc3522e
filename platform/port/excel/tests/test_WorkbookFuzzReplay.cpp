// Replays the seeds of the workbook reader and fixed mutations of them
// through the fuzz entry under the sanitizers.

#include "fuzz_Workbook.h"

#include "platform/core/testing/Fuzzing.h"

#include <gtest/gtest.h>

namespace {

TEST(WorkbookFuzz, SeedsReplay)
{
    int runs = 0;
    EXPECT_GE(pluvo::test::ReplayFuzzCorpus(QStringLiteral(VOREM_EXCEL_SEEDS), &LLVMFuzzerTestOneInput, &runs), 3);
    EXPECT_GT(runs, 100);
}

} // namespace
