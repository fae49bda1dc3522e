// The script editor.
//
// BM_ScanScript: the highlighter's scanner over a script of 10,000 lines
// of both forms (line mode with comment blocks, and a program), tokens per
// second.
// BM_HighlightDocument: a text area of that script coloured from scratch.

#include "platform/script/ui/QexHighlighter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>

namespace {

// Measures the highlighter in two ways over the same sample script: the bare scanner fed line by
// line, and a whole text document coloured again. The script repeats a block of ten lines until
// the asked length is reached and cuts off any surplus, so 10,000 lines are 1,000 whole blocks. It
// is built before the timed loops.
QStringList sampleScript(int lines)
{
    const QStringList block = {
        QStringLiteral("// Porosty v objektovém modelu a jejich dřeviny do souboru"),
        QStringLiteral("porosty:TOwnerEntity = CREATE(TOwnerEntity, Porosty)"),
        QStringLiteral("*"),
        QStringLiteral("  komentář přes řádky"),
        QStringLiteral("*"),
        QStringLiteral("FOR p IN porosty"),
        QStringLiteral("  IF p.Value = 'smrk' THEN vypis.NextName = {p.Name + ' jehličnan'}"),
        QStringLiteral("END"),
        QStringLiteral("  FOR i := 1 TO 5 DO BEGIN WORLD\\cislo.AsInteger := Fakt(i); END;"),
        QStringLiteral("  IF n <= 1 THEN RESULT := 1 ELSE RESULT := n * Fakt(n - 1); (* konec *)"),
    };
    QStringList out;
    while (out.size() < lines)
        out << block;
    return out.mid(0, lines);
}

// QApplication keeps references to argc and argv, so they are static and outlive the call. The
// object is made on the first call and never deleted.
QApplication &application()
{
    static int argc = 1;
    static char name[] = "bench_script_editor";
    static char *argv[] = {name, nullptr};
    static QApplication *app = new QApplication(argc, argv);
    return *app;
}

void BM_ScanScript(benchmark::State &state)
{
    const QStringList lines = sampleScript(10000);
    qint64 tokens = 0;
    for (auto _ : state) {
        // A new scanner starts each pass; within a pass the same one takes all lines in order.
        pluvo::QexScanner scanner;
        for (const QString &line : lines)
            for (scanner.SetLine(line); !scanner.EOL(); scanner.Next())
                ++tokens;
        benchmark::DoNotOptimize(tokens);
    }
    // The count covers all passes, because the rate divides it by the time of the whole run.
    state.counters["tokens/s"] = benchmark::Counter(double(tokens), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScanScript)->Unit(benchmark::kMillisecond);

void BM_HighlightDocument(benchmark::State &state)
{
    application();
    const QString text = sampleScript(10000).join(QLatin1Char('\n'));
    QPlainTextEdit area;
    area.setPlainText(text);
    pluvo::TQEXHighlighter highlighter(area.document());
    for (auto _ : state)
        highlighter.rehighlight();
}
BENCHMARK(BM_HighlightDocument)->Unit(benchmark::kMillisecond);

} // namespace
