// The condition language runs over every element of large layers: a
// compiled condition is reused for every element, each property operand
// resolves its property once per element class, and testing an element
// allocates nothing.
//
// The reference is SQLite on the same rows in the same run: an in-memory
// table of the 1,000,000 (DR_ZKR, VEK) pairs the condition visits, counted by
// `SELECT count(*) ... WHERE DR_ZKR = 'SM' AND VEK > 80`; the counters give
// SQLite's time and the ratio (goal: at most 1.0).

#include "platform/core/condition/ConditionParser.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/values/e_TypeElements.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <chrono>
#include <stdexcept>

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
        // Made in place: no moved-from holder is left to destroy.
        TBenchStand *s = stands.emplace_back(new TBenchStand).get();
        s->SetDR_ZKR(species[random() % 4]);
        s->SetVEK(int(random() % 160));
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

// An in-memory SQLite table holding the rows the condition visits.
class SqliteStands {
public:
    explicit SqliteStands(const std::vector<std::unique_ptr<TBenchStand>> &stands, int rows)
    {
        if (sqlite3_open(":memory:", &m_db) != SQLITE_OK)
            throw std::runtime_error("sqlite3_open");
        exec("CREATE TABLE porosty (DR_ZKR TEXT, VEK INTEGER)");
        exec("BEGIN");
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(m_db, "INSERT INTO porosty VALUES (?, ?)", -1, &insert, nullptr);
        for (int i = 0; i < rows; ++i) {
            const TBenchStand *s = stands[size_t(i) % stands.size()].get();
            const QByteArray code = s->DR_ZKR().toUtf8();
            sqlite3_bind_text(insert, 1, code.constData(), int(code.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 2, s->VEK());
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        exec("COMMIT");
        sqlite3_prepare_v2(m_db, "SELECT count(*) FROM porosty WHERE DR_ZKR = 'SM' AND VEK > 80", -1, &m_count,
                           nullptr);
    }
    ~SqliteStands()
    {
        sqlite3_finalize(m_count);
        sqlite3_close(m_db);
    }
    SqliteStands(const SqliteStands &) = delete;
    SqliteStands &operator=(const SqliteStands &) = delete;

    int count()
    {
        sqlite3_reset(m_count);
        sqlite3_step(m_count);
        return sqlite3_column_int(m_count, 0);
    }

private:
    void exec(const char *sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_count = nullptr;
};

// The million tests beside SQLite's count over the same rows, in turn; the
// benchmark's time is the condition's.
void BM_MillionEvaluationsBesideSqlite(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    const auto stands = prepareStands(10000);
    std::unique_ptr<TCondition> condition(
        CreateConditionFromText(QStringLiteral("DR_ZKR = 'SM' AND VEK > 80")));
    SqliteStands sqlite(stands, kEvaluations);
    double conditionSeconds = 0;
    double sqliteSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        int passing = 0;
        for (int i = 0; i < kEvaluations; ++i)
            passing += IsConditionTrue(stands[size_t(i) % stands.size()].get(), condition.get()) ? 1 : 0;
        const double own = std::chrono::duration<double>(Clock::now() - start).count();
        const auto sqliteStart = Clock::now();
        const int counted = sqlite.count();
        sqliteSeconds += std::chrono::duration<double>(Clock::now() - sqliteStart).count();
        conditionSeconds += own;
        state.SetIterationTime(own);
        if (counted != passing) {
            state.SkipWithError("the condition and SQLite disagree");
            return;
        }
    }
    state.counters["sqlite_ms"] = sqliteSeconds / double(state.iterations()) * 1000.0;
    state.counters["cond_per_sqlite"] = conditionSeconds / sqliteSeconds;
}
BENCHMARK(BM_MillionEvaluationsBesideSqlite)->UseManualTime()->Unit(benchmark::kMillisecond);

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
