// Replays the seeds of the XML core's fuzz targets with fixed mutations in
// every run: plan files and a damaged one for the reader, DTDs for the line
// parser, XSDs with includes, unions and a self-include for the walk,
// value patterns with values for the pattern automaton.

#include "fuzz_XmlCore.h"

#include "platform/core/testing/Fuzzing.h"

#include <gtest/gtest.h>

TEST(XmlCoreFuzzReplay, ReaderSeedsAndTheirMutations)
{
    int runs = 0;
    EXPECT_GE(pluvo::test::ReplayFuzzCorpus(QStringLiteral(VOREM_TEST_DATA "/fuzz/reader"), &FuzzXmlReader, &runs), 3);
    EXPECT_GT(runs, 3 * 100);
}

TEST(XmlCoreFuzzReplay, DtdSeedsAndTheirMutations)
{
    int runs = 0;
    EXPECT_GE(pluvo::test::ReplayFuzzCorpus(QStringLiteral(VOREM_TEST_DATA "/fuzz/dtd"), &FuzzDtdParser, &runs), 2);
    EXPECT_GT(runs, 2 * 100);
}

TEST(XmlCoreFuzzReplay, XsdSeedsAndTheirMutations)
{
    int runs = 0;
    EXPECT_GE(pluvo::test::ReplayFuzzCorpus(QStringLiteral(VOREM_TEST_DATA "/fuzz/xsd"), &FuzzXsdWalk, &runs), 2);
    EXPECT_GT(runs, 2 * 100);
}

TEST(XmlCoreFuzzReplay, PatternSeedsAndTheirMutations)
{
    int runs = 0;
    EXPECT_GE(pluvo::test::ReplayFuzzCorpus(QStringLiteral(VOREM_TEST_DATA "/fuzz/pattern"), &FuzzXmlPattern, &runs), 3);
    EXPECT_GT(runs, 3 * 100);
}
