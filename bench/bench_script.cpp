// The line-mode interpreter over a large loop: 100,000 passes of a FOR loop
// over the children of an entity, each pass assigning a property and
// testing it in an IF. The whole run is measured with the world's message
// pump between lines (as scripts run in the program), and apart from it:
// the same run without messages processed, and the pump alone as often as
// the run calls it.

#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/script/run/ScriptRegistration.h"
#include "platform/script/line/t_CommandLine.h"

#include <benchmark/benchmark.h>

using namespace pluvo;

namespace {

constexpr int kPasses = 100000;
// Lines that call the pump per pass: the assignment, IF, END of the IF and
// END of the loop.
constexpr int kLinesPerPass = 4;

const QStringList &loopScript()
{
    static const QStringList lines = {
        QStringLiteral("FOR e IN DATA"),
        QStringLiteral("  e.Value = 'zpracováno'"),
        QStringLiteral("  IF e.Value = 'zpracováno' THEN"),
        QStringLiteral("  END"),
        QStringLiteral("END"),
    };
    return lines;
}

// A world whose object model holds DATA with the children the loop walks.
struct LoopWorld {
    LoopWorld()
    {
        RegisterCoreClasses();
        RegisterScriptClasses();
        TOldMainTool::NewWithWorld();
        world = World();
        auto *data = new TOwnerEntity;
        data->SetName(QStringLiteral("DATA"));
        world->AddElement(data);
        for (int i = 0; i < kPasses; ++i) {
            auto *child = new TStringEntity;
            child->SetName(QString::number(i));
            data->AddElement(child);
        }
    }
    ~LoopWorld() { delete world; }
    TWorld *world = nullptr;
};

void runLoop(benchmark::State &state, bool withPump)
{
    LoopWorld loop;
    if (!withPump)
        SetMessagePump([] {});
    for (auto _ : state) {
        TCommandLine interpreter;
        interpreter.SetByDDE(true);
        interpreter.SetLines(loopScript());
        interpreter.DoIt();
        // In DDE mode an error would be the last result line.
        if (interpreter.ResultLine().startsWith(QLatin1String("ERROR")))
            state.SkipWithError(interpreter.ResultLine().toStdString().c_str());
    }
    // Every pass ran: each child holds the value the loop assigned.
    auto *data = static_cast<TEntity *>(loop.world->FindElementName(QStringLiteral("DATA")));
    for (TElement *child : data->Children())
        if (static_cast<TStringEntity *>(child)->Value() != QStringLiteral("zpracováno")) {
            state.SkipWithError("a pass of the loop did not run");
            break;
        }
    state.counters["passes/s"] =
        benchmark::Counter(double(kPasses) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ForLoopWithMessagePump(benchmark::State &state)
{
    runLoop(state, true);
}
BENCHMARK(BM_ForLoopWithMessagePump)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ForLoopWithoutMessagePump(benchmark::State &state)
{
    runLoop(state, false);
}
BENCHMARK(BM_ForLoopWithoutMessagePump)->Unit(benchmark::kMillisecond)->Iterations(3);

// The pump alone, as many times as the loop calls it, with nothing queued.
void BM_MessagePumpBetweenLines(benchmark::State &state)
{
    LoopWorld loop;
    for (auto _ : state)
        for (int i = 0; i < kPasses * kLinesPerPass; ++i)
            ProcessPendingMessages();
}
BENCHMARK(BM_MessagePumpBetweenLines)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
