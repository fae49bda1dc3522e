// Replays the seeds of the symbology readers' fuzz targets and fixed
// mutations of them under the sanitizers. Seeds: keyword files with
// sections, nested brackets, comments and long values; stroke fonts made
// by the tests (letters and symbols); text styles and symbol font lists.

#include "../../tests/DisplayTestSupport.h"

#include "StrokeFontMaker.h"
#include "fuzz_Symbology.h"

#include "platform/core/testing/Fuzzing.h"
#include "platform/port/ui/ScriptedHost.h"

using namespace pluvo::test;

TEST(SymbologyFuzzReplay, KeywordFiles)
{
    int runs = 0;
    EXPECT_GE(ReplayFuzzCorpus(QStringLiteral(VOREM_TEST_DATA "/fuzz/keywords"), &FuzzKeywordFile, &runs), 3);
    EXPECT_GT(runs, 300);
}

TEST(SymbologyFuzzReplay, StrokeFonts)
{
    registerDisplayClasses();
    if (qEnvironmentVariableIsSet("VOREM_UPDATE_GOLDEN")) {
        writeFile(QStringLiteral(VOREM_TEST_DATA "/fuzz/fonts/pismena.chr"), makeLetterFont());
        writeFile(QStringLiteral(VOREM_TEST_DATA "/fuzz/fonts/symboly.chr"), makeSymbolFont());
    }
    int runs = 0;
    EXPECT_GE(ReplayFuzzCorpus(QStringLiteral(VOREM_TEST_DATA "/fuzz/fonts"), &FuzzStrokeFont, &runs), 2);
    EXPECT_GT(runs, 200);
    // The seeds are the fonts the tests make.
    EXPECT_EQ(QFile(QStringLiteral(VOREM_TEST_DATA "/fuzz/fonts/pismena.chr")).size(), makeLetterFont().size());
}

TEST(SymbologyFuzzReplay, StylesAndSymbolLists)
{
    registerDisplayClasses();
    int runs = 0;
    EXPECT_GE(ReplayFuzzCorpus(QStringLiteral(VOREM_TEST_DATA "/fuzz/lists"), &FuzzSymbolLists, &runs), 2);
    EXPECT_GT(runs, 200);
}

TEST(SymbologyFuzzReplay, LineSignatureFiles)
{
    registerDisplayClasses();
    // Mutated font names give font error boxes: answered quietly.
    port::ScriptedHost host;
    port::setHost(&host);
    int runs = 0;
    EXPECT_GE(ReplayFuzzCorpus(QStringLiteral(VOREM_TEST_DATA "/fuzz/linzn"), &FuzzLineSignatures, &runs), 3);
    port::setHost(nullptr);
    EXPECT_GT(runs, 300);
}
