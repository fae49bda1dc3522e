#pragma once

// What the statistics benchmarks share: the compartments of a bench store
// read once, the SQL reference's statements, and the comparison of our
// accumulation with the same sums by SQLite in one run.

#include "forest/model/levels/e_Oddeleni.h"
#include "forest/reports/statistics/StatisticsModule.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Ovr98.h"

#include "Gen98SpreadBenchStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace bench {

using StatClock = std::chrono::steady_clock;

// The bench store with spread values, the statistics' classes registered.
inline Gen98BenchStore &statisticsSpreadStore()
{
    static const bool registered = [] {
        pluvo::InitStatisticsModule();
        return true;
    }();
    (void)registered;
    return spreadBenchStore();
}

inline double secondsSince(StatClock::time_point start)
{
    return std::chrono::duration<double>(StatClock::now() - start).count();
}

// Every compartment of the store read into memory.
inline std::vector<std::unique_ptr<pluvo::TOddeleni>> readCompartments(Gen98BenchStore &store)
{
    std::vector<std::unique_ptr<pluvo::TOddeleni>> out;
    auto m = store.folder.open();
    m->TB_ODD.first();
    pluvo::Gen98CompartmentReader reader(*m, pluvo::BezBarvy1);
    while (auto odd = reader.next())
        out.push_back(std::move(odd));
    return out;
}

inline void sqlExec(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, error ? error : "");
        std::abort();
    }
}

// Runs each query to its last row.
inline void sqlQueries(sqlite3 *db, const std::vector<const char *> &queries)
{
    for (const char *sql : queries) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
        }
        sqlite3_finalize(st);
    }
}

// Our accumulation and tables (`ours` writes into the folder it gets)
// beside the SQL reference (`sql` counts the rows it loaded), pass by pass;
// the times, the ratio and the rows as counters and one printed line.
inline void compareWithSql(benchmark::State &state, const char *label,
                           const std::function<double(const QString &)> &ours,
                           const std::function<double(long &)> &sql)
{
    QTemporaryDir dir;
    double nase = 0, jejich = 0;
    long radku = 0;
    for (auto _ : state) {
        const double n = ours(dir.path());
        jejich += sql(radku);
        nase += n;
        state.SetIterationTime(n);
    }
    const double passes = double(state.iterations());
    state.counters["sql_ms"] = jejich / passes * 1000.0;
    state.counters["ratio_ours_to_sql"] = nase / jejich;
    state.counters["sql_rows"] = double(radku);
    std::printf("%s: ours %.3f s, SQLite GROUP BY %.3f s, ratio %.2f (goal <= 1.0)\n", label, nase / passes,
                jejich / passes, nase / jejich);
}

} // namespace bench
