// Replays the seeds of the INI and text-line fuzz targets and fixed
// mutations of them (truncations, bit flips, extreme bytes, copied runs), so
// every test run drives both readers over damaged input under the
// sanitizers. The seeds: INI files in every encoding the reader knows, with
// comments, duplicate names and lines outside any section, and the area
// dialog's cursor schemes (PKDET.ini: long comma lists, empty values); text-line
// records with quoted texts, numbers, encoded reals and wide characters.

#include "fuzz_Text.h"

#include "platform/core/testing/Fuzzing.h"

#include <gtest/gtest.h>

using namespace pluvo::test;

TEST(TextFuzzReplay, IniSeedsAndTheirMutations)
{
    int runs = 0;
    EXPECT_GE(ReplayFuzzCorpus(QStringLiteral(VOREM_TEST_DATA "/fuzz/ini"), &FuzzIniFile, &runs), 7);
    EXPECT_GT(runs, 7 * 150);
}

TEST(TextFuzzReplay, TextLineSeedsAndTheirMutations)
{
    int runs = 0;
    EXPECT_GE(ReplayFuzzCorpus(QStringLiteral(VOREM_TEST_DATA "/fuzz/ctiradek"), &FuzzCtiRadek, &runs), 3);
    EXPECT_GT(runs, 3 * 150);
}
