// The line-mode interpreter over a large loop: 100,000 passes of a FOR loop
// over the children of an entity, each pass assigning a property and
// testing it in an IF. The whole run is measured with the world's message
// pump between lines (as scripts run in the program), and apart from it:
// the same run without messages processed, and the pump alone as often as
// the run calls it.
//
// A loop that makes 40,000 children with CREATEELEMENT (target 0.5 s),
// beside the same loop assigning a value to each of 40,000 children: both
// are linear, and the ratio is printed.

#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/script/run/ScriptRegistration.h"
#include "platform/script/line/t_CommandLine.h"

#include <benchmark/benchmark.h>

#include <chrono>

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

constexpr int kMade = 40000;

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Runs the lines in DDE mode; false when they ended in an error.
bool runLines(const QStringList &lines)
{
    TCommandLine interpreter;
    interpreter.SetByDDE(true);
    interpreter.SetLines(lines);
    interpreter.DoIt();
    return !interpreter.ResultLine().startsWith(QLatin1String("ERROR"));
}

void BM_CreateElementLoopRatio(benchmark::State &state)
{
    RegisterCoreClasses();
    RegisterScriptClasses();
    TOldMainTool::NewWithWorld();
    TWorld *world = World();
    const auto entity = [world](const char *name) {
        auto *e = new TOwnerEntity;
        e->SetName(QString::fromLatin1(name));
        world->AddElement(e);
        return e;
    };
    TOwnerEntity *source = entity("SRC");
    TOwnerEntity *made = entity("LES");
    for (int i = 0; i < kMade; ++i) {
        auto *child = new TStringEntity;
        child->SetName(QString::number(i));
        source->AddElement(child);
    }
    double ours = 0, reference = 0;
    for (auto _ : state) {
        made->FreeAll();
        auto t = std::chrono::steady_clock::now();
        if (!runLines({QStringLiteral("FOR e IN SRC"), QStringLiteral("  LES.CREATEELEMENT(TStringEntity, X)"),
                       QStringLiteral("END")}))
            state.SkipWithError("the CREATEELEMENT loop failed");
        ours += seconds(t);
        t = std::chrono::steady_clock::now();
        if (!runLines({QStringLiteral("FOR e IN SRC"), QStringLiteral("  e.Value = 'x'"), QStringLiteral("END")}))
            state.SkipWithError("the assigning loop failed");
        reference += seconds(t);
    }
    if (made->GetCount() != kMade)
        state.SkipWithError("not every child was made");
    const double n = double(state.iterations());
    state.counters["create_s"] = ours / n;
    state.counters["assign_s"] = reference / n;
    state.counters["create_vs_assign"] = ours / reference;
    delete world;
}
BENCHMARK(BM_CreateElementLoopRatio)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
