// The script editor and the script-built tree.
//
// BM_ScanScript: the highlighter's scanner over a script of 10,000 lines
// of both forms (line mode with comment blocks, and a program), tokens per
// second.
// BM_HighlightDocument: a text area of that script coloured from scratch.
// BM_OpenTreeNode: a tree node of 10,000 children opened (each child gets
// its placeholder) and closed again.

#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/script/run/ScriptRegistration.h"
#include "platform/script/ui/QexHighlighter.h"
#include "platform/script/ui/ScriptControls.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace {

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
        pluvo::QexScanner scanner;
        for (const QString &line : lines)
            for (scanner.SetLine(line); !scanner.EOL(); scanner.Next())
                ++tokens;
        benchmark::DoNotOptimize(tokens);
    }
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

void BM_OpenTreeNode(benchmark::State &state)
{
    application();
    pluvo::RegisterCoreClasses();
    pluvo::RegisterScriptClasses();
    pluvo::RegisterScriptControlClasses();
    pluvo::TOldMainTool::NewWithWorld();
    auto *layer = new pluvo::TOwnerEntity;
    layer->SetName(QStringLiteral("Porosty"));
    pluvo::World()->AddElement(layer);
    for (int i = 0; i < 10000; ++i) {
        auto *stand = new pluvo::TOwnerEntity;
        stand->SetName(QString::number(i));
        stand->AddElement(new pluvo::TStringEntity);
        layer->AddElement(stand);
    }
    {
        pluvo::TPluvo_TreeView tree;
        tree.SetInput(layer);
        QTreeWidgetItem *top = tree.TreeView()->topLevelItem(0);
        for (auto _ : state) {
            top->setExpanded(true);
            top->setExpanded(false);
        }
    }
    delete pluvo::World();
    pluvo::SetWorld(nullptr);
}
BENCHMARK(BM_OpenTreeNode)->Unit(benchmark::kMillisecond);

} // namespace
