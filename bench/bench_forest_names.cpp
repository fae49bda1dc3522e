// Every published value of every element of a plan read by name, as reports,
// queries, the grid and scripts read them: the 300 compartments and 150,000
// species rows of the store benchmarks' plan store, read compartment by
// compartment into the model, with the code lists at their real size
// (13,000 cadastral areas) on either engine (argument 0 Paradox, 1 SQLite).
// Reading every value by name (stored, derived, code-list names, exchange
// forms) is timed beside the reference of the same run: reading only the
// stored values of the same elements by name. Goal: at most twice the
// reference and at most 5 s. Reading the compartments is not timed.

#include "../forest/codelists/tests/CodeListFixture.h"
#include "CodeListEngine.h"
#include "Gen98BenchStore.h"

#include "forest/codelists/Ciselnik.h"
#include "forest/model/ForestModelModule.h"
#include "forest/model/sets/e_LesniMnozina.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/text/ProgramPaths.h"

#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <chrono>
#include <limits>
#include <vector>

namespace {

using namespace pluvo;
using Clock = std::chrono::steady_clock;

constexpr int kCadastralAreas = 13000;
constexpr double kGoalSeconds = 5.0;
constexpr double kGoalRatio = 2.0;

// The program folder with the code lists at their real size.
struct CodeListFolder {
    QTemporaryDir dir;
    CodeListFolder()
    {
        fixture::WriteCodeListFixture(dir.path(), kCadastralAreas);
        SetProgramFolder(dir.path() + QLatin1Char('/'));
    }
};

// The names read of one class: every published value (elements, that is
// sets and rows, are walked rather than read), and the stored ones alone.
struct NamesOfClass {
    QStringList all;
    QStringList stored;
};

const NamesOfClass &namesOf(const ClassInfo &c)
{
    static QHash<const ClassInfo *, NamesOfClass> cache;
    auto it = cache.find(&c);
    if (it != cache.end())
        return *it;
    NamesOfClass names;
    for (const PropInfo *p : c.properties()) {
        if (!p->hasGetter() || p->kind == tkClass || p->kind == tkMethod)
            continue;
        names.all << p->name;
        if (p->hasSetter() && p->storedDeclared())
            names.stored << p->name;
    }
    return *cache.insert(&c, names);
}

// Every element of the compartment: the levels and rows, not their sets.
void collectElements(TElement *element, std::vector<TElement *> &out)
{
    if (!dynamic_cast<TLesniMnozina *>(element))
        out.push_back(element);
    if (auto *entity = dynamic_cast<TEntity *>(element))
        for (int i = 0; i < entity->GetCount(); ++i)
            if (auto *child = dynamic_cast<TObecnyLesniPrvek *>(entity->Get(i)))
                collectElements(child, out);
}

// Reads the names of each element; answers the seconds taken.
template <QStringList NamesOfClass::*Names>
double readByName(const std::vector<TElement *> &elements, qsizetype &characters)
{
    const auto start = Clock::now();
    for (TElement *e : elements) {
        const NamesOfClass &names = namesOf(e->classInfo());
        for (const QString &name : names.*Names)
            characters += e->GetPropertyStringByName(name).size();
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The two timed sides, kept apart (not inlined) so that a profiler can
// count each alone (callgrind --toggle-collect on their names, with
// --instr-atstart=no).
[[gnu::noinline]] double readStoredByName(const std::vector<TElement *> &elements, qsizetype &characters)
{
    return readByName<&NamesOfClass::stored>(elements, characters);
}

[[gnu::noinline]] double readAllByName(const std::vector<TElement *> &elements, qsizetype &characters)
{
    return readByName<&NamesOfClass::all>(elements, characters);
}

// BENCH_NAMES_COMPARTMENTS reads fewer compartments, for a run under
// callgrind; the figures then cover those only.
int compartmentsToRead()
{
    const int wanted = qEnvironmentVariableIntValue("BENCH_NAMES_COMPARTMENTS");
    return wanted > 0 ? wanted : std::numeric_limits<int>::max();
}

void BM_ReadEveryPublishedValueByName(benchmark::State &state)
{
    ::bench::Gen98BenchStore &store = ::bench::benchStore();
    static CodeListFolder codeLists;
    RegisterCoreClasses();
    InitCodeListsModule();
    InitForestModelModule();
    pluvo::bench::CodeListEngine engine(state.range(0) != 0, [] {}, [](tciselnik &) {});
    double allSeconds = 0, storedSeconds = 0;
    qsizetype values = 0, storedValues = 0, characters = 0;
    int elements = 0;
    for (auto _ : state) {
        allSeconds = storedSeconds = 0;
        values = storedValues = 0;
        elements = 0;
        auto module = store.folder.open();
        module->TB_ODD.first();
        Gen98CompartmentReader reader(*module, BezBarvy1);
        int left = compartmentsToRead();
        while (left-- > 0) {
            auto odd = reader.next();
            if (!odd)
                break;
            std::vector<TElement *> all;
            collectElements(odd.get(), all);
            elements += int(all.size());
            for (TElement *e : all) {
                values += namesOf(e->classInfo()).all.size();
                storedValues += namesOf(e->classInfo()).stored.size();
            }
            // Under callgrind (--instr-atstart=no) only the two sides are
            // instrumented; writing and reading the store run at full speed.
            CALLGRIND_START_INSTRUMENTATION;
            storedSeconds += readStoredByName(all, characters);
            allSeconds += readAllByName(all, characters);
            CALLGRIND_STOP_INSTRUMENTATION;
        }
        state.SetIterationTime(allSeconds);
    }
    benchmark::DoNotOptimize(characters);
    state.counters["elements"] = elements;
    state.counters["values"] = double(values);
    state.counters["stored_values"] = double(storedValues);
    state.counters["all_s"] = allSeconds;
    state.counters["stored_s"] = storedSeconds;
    state.counters["all_per_stored"] = allSeconds / storedSeconds;
    state.counters["goal_ratio"] = kGoalRatio;
    state.counters["goal_s"] = kGoalSeconds;
}
BENCHMARK(BM_ReadEveryPublishedValueByName)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

