// The condition language runs over every element of large layers: a
// compiled condition is reused for every element, each property operand
// resolves its property once per element class, and testing an element
// allocates nothing.

#include "platform/core/condition/ConditionParser.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/values/e_TypeElements.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

using namespace pluvo;

namespace {

// A stand with the two published values the benchmark condition reads.
class TBenchStand : public TOwnerElement {
    PLUVO_CLASS(TBenchStand, TOwnerElement)
public:
    QString DR_ZKR() const { return m_drZkr; }
    void SetDR_ZKR(const QString &v) { m_drZkr = v; }
    int VEK() const { return m_vek; }
    void SetVEK(int v) { m_vek = v; }

private:
    QString m_drZkr;
    int m_vek = 0;
};

} // namespace

PLUVO_DEFINE_CLASS(TBenchStand, TOwnerElement, "bench")

void TBenchStand::declareProperties(PropertyTable<TBenchStand> &t)
{
    t.add("DR_ZKR", &Self::DR_ZKR, &Self::SetDR_ZKR);
    t.add("VEK", &Self::VEK, &Self::SetVEK);
}

namespace {

constexpr int kEvaluations = 1000000;

std::vector<std::unique_ptr<TBenchStand>> prepareStands(int count)
{
    RegisterCoreClasses();
    RegisterTypeElementClasses();
    const QString species[] = {QStringLiteral("SM"), QStringLiteral("BK"), QStringLiteral("JD"),
                               QStringLiteral("BO")};
    std::mt19937 random(7);
    std::vector<std::unique_ptr<TBenchStand>> stands;
    stands.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        auto s = std::make_unique<TBenchStand>();
        s->SetDR_ZKR(species[random() % 4]);
        s->SetVEK(int(random() % 160));
        stands.push_back(std::move(s));
    }
    return stands;
}

// One million tests of one compiled condition over prepared stands.
void BM_MillionEvaluations(benchmark::State &state)
{
    const auto stands = prepareStands(10000);
    std::unique_ptr<TCondition> condition(
        CreateConditionFromText(QStringLiteral("DR_ZKR = 'SM' AND VEK > 80")));
    for (auto _ : state) {
        int passing = 0;
        for (int i = 0; i < kEvaluations; ++i)
            passing += IsConditionTrue(stands[size_t(i) % stands.size()].get(), condition.get()) ? 1 : 0;
        benchmark::DoNotOptimize(passing);
    }
    state.SetItemsProcessed(state.iterations() * kEvaluations);
}
BENCHMARK(BM_MillionEvaluations)->Unit(benchmark::kMillisecond);

// The same through the element results (DoIt and Output), as script callers
// read a node's value.
void BM_ElementLevelEvaluations(benchmark::State &state)
{
    const auto stands = prepareStands(10000);
    std::unique_ptr<TCondition> condition(
        CreateConditionFromText(QStringLiteral("DR_ZKR = 'SM' AND VEK > 80")));
    for (auto _ : state) {
        for (int i = 0; i < 100000; ++i) {
            condition->SetParamItem(0, stands[size_t(i) % stands.size()].get());
            condition->DoIt();
            benchmark::DoNotOptimize(condition->Output());
            condition->CleanData();
        }
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_ElementLevelEvaluations)->Unit(benchmark::kMillisecond);

// Compiling a condition of a typical size.
void BM_Compile(benchmark::State &state)
{
    RegisterCoreClasses();
    const QString text =
        QStringLiteral("(DR_ZKR = 'SM' OR DR_ZKR = 'JD') AND VEK > 80 AND ROUND(VEK / 10) MOD 2 = 0");
    for (auto _ : state) {
        std::unique_ptr<TCondition> condition(CreateConditionFromText(text));
        benchmark::DoNotOptimize(condition.get());
    }
}
BENCHMARK(BM_Compile);

// The compiler alone (CreateExpression, no parameter table) on a sum of N
// terms (as deep as the tree guard allows) and on a text of N brackets of
// 100 terms joined by OR: the time grows with the text's length, not with
// its square.
void compileOnly(benchmark::State &state, const QString &text)
{
    RegisterCoreClasses();
    TExpressionCreator creator;
    for (auto _ : state) {
        std::unique_ptr<TOperator> tree(creator.CreateExpression(text));
        benchmark::DoNotOptimize(tree.get());
    }
    state.SetComplexityN(state.range(0));
}

void BM_CompileLongSum(benchmark::State &state)
{
    compileOnly(state, QStringLiteral("VEK = 1") + QStringLiteral(" + 1").repeated(int(state.range(0)) - 1));
}
BENCHMARK(BM_CompileLongSum)->Arg(250)->Arg(500)->Arg(999)->Complexity()->Unit(benchmark::kMicrosecond);

void BM_CompileWideText(benchmark::State &state)
{
    const QString group = QStringLiteral("(VEK = 1") + QStringLiteral(" + 1").repeated(99) + QLatin1Char(')');
    compileOnly(state, group + (QStringLiteral(" OR ") + group).repeated(int(state.range(0)) - 1));
}
BENCHMARK(BM_CompileWideText)->Arg(10)->Arg(100)->Arg(800)->Complexity()->Unit(benchmark::kMillisecond);

} // namespace
