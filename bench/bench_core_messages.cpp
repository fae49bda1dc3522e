// Platform messages: posting must stay cheap (one small object and one
// queue entry), delivery linear in the number of messages; element paths
// cost one hash lookup per property step.

#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"

#include <benchmark/benchmark.h>

using namespace pluvo;

namespace {

struct BenchWorld {
    BenchWorld()
    {
        RegisterCoreClasses();
        RegisterMessageClasses();
        RegisterWorldClasses();
        RegisterToolClasses();
        tool = TOldMainTool::NewWithWorld();
        tool->SetProtocolOff(true);
        world = World();
    }
    ~BenchWorld() { delete world; }
    TOldMainTool *tool = nullptr;
    TWorld *world = nullptr;
};

void BM_PostAndDeliverProtocolLines(benchmark::State &state)
{
    BenchWorld w;
    const int n = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            w.tool->PostTextMsg(tm_AddToProtocol, QStringLiteral("řádek protokolu"));
        w.world->ProcessMessages();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PostAndDeliverProtocolLines)->Arg(1000)->Arg(100000);

// A plain message from one element to another: the message object, the
// reference numbers of sender and receiver, the queue and the delivery.
void BM_PostAndDeliverToReceiver(benchmark::State &state)
{
    BenchWorld w;
    auto *receiver = new TOwnerEntity;
    w.world->ObjectModel()->AddElement(receiver);
    const int n = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i)
            w.tool->PostMsg(tm_Review, receiver, nullptr, false);
        w.world->ProcessMessages();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PostAndDeliverToReceiver)->Arg(1000);

void BM_PathThroughObjectModel(benchmark::State &state)
{
    BenchWorld w;
    auto *data = new TOwnerEntity;
    data->SetName(QStringLiteral("DATA"));
    w.world->ObjectModel()->AddElement(data);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            w.world->ExecuteCommandLine(QStringLiteral("ObjectModel.FINDELEMENTBYNAME(DATA).Count")));
}
BENCHMARK(BM_PathThroughObjectModel);

} // namespace
