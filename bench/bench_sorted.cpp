// Sorted entities hold the variables of scripts and the projects of layer
// scripts: adding and finding by name is a binary search, so a list of n
// elements costs n log n to fill. Comparing two trees pairs each level
// through an index of the right side, so it grows with the size of the
// trees, not with its square. Run with growing sizes; time per element
// should stay nearly flat.

#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/tools/e_CompareModel.h"
#include "platform/core/tools/e_SortedEntity.h"

#include <benchmark/benchmark.h>

#include <random>

using namespace pluvo;

namespace {

QString nameOf(int i)
{
    return QStringLiteral("porost %1").arg(i * 7919 % 1000003);
}

void BM_SortedEntityAddAndFind(benchmark::State &state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        TSortedEntity s;
        for (int i = 0; i < n; ++i) {
            auto *e = new TOwnerElement;
            e->SetName(nameOf(i));
            s.AddElement(e);
        }
        for (int i = 0; i < n; ++i)
            benchmark::DoNotOptimize(s.FindElementName(nameOf(i)));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SortedEntityAddAndFind)->RangeMultiplier(4)->Range(256, 16384);

TOwnerEntity *flatTree(int n, bool reversed)
{
    auto *root = new TOwnerEntity;
    root->SetName(QStringLiteral("root"));
    for (int k = 0; k < n; ++k) {
        const int i = reversed ? n - 1 - k : k;
        auto *e = new TOwnerElement;
        e->SetName(nameOf(i));
        root->AddElement(e);
    }
    return root;
}

void BM_CompareFlatTrees(benchmark::State &state)
{
    RegisterCoreClasses();
    const int n = int(state.range(0));
    TOwnerEntity data;
    TOwnerEntity *left = flatTree(n, false);
    TOwnerEntity *right = flatTree(n, true);
    data.AddElement(left);
    data.AddElement(right);
    for (auto _ : state) {
        TCompareModel m;
        m.SetCompareType(TCompareType(state.range(1)));
        m.SetModel1(left);
        m.SetModel2(right);
        benchmark::DoNotOptimize(m.Differences());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CompareFlatTrees)->ArgsProduct({{1024, 4096, 16384}, {ctCompareNames, ctCompareNameAndClass}});

} // namespace
