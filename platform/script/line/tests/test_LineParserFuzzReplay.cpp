// Replays the fuzz corpus of the script language (line-mode scripts and
// programs) and a fixed set of mutations of each seed (bit flips, bytes set
// to delimiters of both grammars, truncations, lines repeated and dropped)
// through the fuzz entry point, so that every test run drives both parsers
// and the program run time over damaged scripts under the sanitizers.

#include "platform/script/testing/FuzzMutations.h"
#include "fuzz_LineParser.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

QString corpusDir()
{
    return QStringLiteral(SCRIPT_CORPUS_DIR);
}

void run(const QByteArray &input)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

TEST(LineParserFuzzReplay, CorpusAndMutationsNeverCrash)
{
    const QStringList seeds = QDir(corpusDir()).entryList({QStringLiteral("*.qex")}, QDir::Files);
    ASSERT_GE(seeds.size(), 4) << corpusDir().toStdString();
    const QByteArray delimiters("\"'().,:={}|$/*;\n\t\0\\[]<>", 24);
    for (const QString &name : seeds) {
        QFile f(corpusDir() + QLatin1Char('/') + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray seed = f.readAll();
        ASSERT_FALSE(seed.isEmpty());
        pluvo::test::RunSeedAndMutations(seed, {delimiters, 60, 7, 0}, run);
        const QList<QByteArray> lines = seed.split('\n');
        for (int i = 0; i < lines.size(); ++i) {
            QList<QByteArray> dropped = lines;
            dropped.removeAt(i);
            run(dropped.join('\n'));
            QList<QByteArray> doubled = lines;
            doubled.insert(i, lines[i]);
            run(doubled.join('\n'));
        }
    }
}

TEST(LineParserFuzzReplay, ScriptsLoopingForEverAreCutOff)
{
    run("WHILE 1 = 1\nx:INTEGER = '1'\nEND\n");
    run("FUNCTION f()\nREPEAT\nUNTIL 1 = 2\nEND\nf()\n");
    run("FUNCTION f()\nf()\nEND\nf()\n");
    run("PROGRAM P; BEGIN WHILE TRUE DO; END.");
    run("PROGRAM P; BEGIN REPEAT UNTIL FALSE; END.");
    run("PROGRAM P; PROCEDURE A; BEGIN A(); END; BEGIN A(); END.");
    run("PROGRAM P; BEGIN i: INTEGER; FOR i := 1 TO 2147483647 DO; END.");
}

} // namespace
