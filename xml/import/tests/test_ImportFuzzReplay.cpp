// Replays the seeds of the import's fuzz target and fixed mutations of them
// under the sanitizers on every test run.

#include "fuzz_ImportTokenizer.h"

#include "platform/core/testing/Fuzzing.h"

#include <gtest/gtest.h>

TEST(XmlImportFuzzReplay, SeedsAndTheirMutationsRunClean)
{
    int runs = 0;
    const int seeds = pluvo::test::ReplayFuzzCorpus(QStringLiteral(XML_IMPORT_FUZZ_CORPUS_DIR), &FuzzXmlImport, &runs);
    EXPECT_GE(seeds, 4);
    EXPECT_GT(runs, seeds);
}
