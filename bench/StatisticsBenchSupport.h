#pragma once

// What the statistics benchmarks share: the spread bench store with the
// statistics registered, its compartments read once, the run as a user
// starts it over chosen sets, and the helpers of the SQL references.

#include "forest/model/levels/e_Oddeleni.h"
#include "forest/reports/excel/SablonySestav.h"
#include "forest/reports/statistics/StatisticsModule.h"
#include "forest/reports/statistics/VypoctyCelku.h"
#include "forest/reports/statistics/e_StatistickaMnozina.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/unit/e_LesniCelek.h"

#include "Gen98SpreadBenchStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace bench {

using StatClock = std::chrono::steady_clock;

inline double secondsSince(StatClock::time_point start)
{
    return std::chrono::duration<double>(StatClock::now() - start).count();
}

// The spread store, the statistics' classes registered first.
inline Gen98BenchStore &statisticsStore()
{
    static const bool registered = [] {
        pluvo::InitStatisticsModule();
        return true;
    }();
    (void)registered;
    return spreadBenchStore();
}

// The statistics store with the workbooks' templates in its program
// folder, written once.
inline Gen98BenchStore &workbookStore()
{
    static const bool written = [] {
        pluvo::ZapisSablonySestav(
            QDir(statisticsStore().folder.program()).filePath(QStringLiteral("sablony")));
        return true;
    }();
    (void)written;
    return statisticsStore();
}

// The unit opened on a bench store as a user opens it.
inline void openUnitOn(pluvo::TLesniCelek &unit, Gen98BenchStore &store)
{
    unit.SetProgramovyAdresar(store.folder.program());
    unit.NajdiTypDatLHP(false, store.folder.source(), true, false, false, true);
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

// The compartments of the store, read once.
inline std::vector<std::unique_ptr<pluvo::TOddeleni>> &statisticsCompartments()
{
    static std::vector<std::unique_ptr<pluvo::TOddeleni>> all = [] {
        return readCompartments(statisticsStore());
    }();
    return all;
}

// The unit opened on the store with the given sets gated, every
// compartment run through them; the run's failure ends the program.
inline void runStatistics(pluvo::TLesniCelek &unit, const QStringList &sady)
{
    openUnitOn(unit, statisticsStore());
    for (const QString &s : sady)
        pluvo::StatistickaSadaCelku(unit, s)->SetProvadetVypocet(true);
    if (!pluvo::ProvedVypocty(unit)) {
        std::fprintf(stderr, "%s\n", qPrintable(statisticsStore().host.messages().join(QLatin1Char('\n'))));
        std::abort();
    }
}

// A statement of the SQL reference; a failure ends the program.
inline void sqlExecOrAbort(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, error ? error : "");
        std::abort();
    }
}

// Runs each query of the SQL reference to its last row.
inline void sqlQueriesToTheEnd(sqlite3 *db, const std::vector<const char *> &queries)
{
    for (const char *sql : queries) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
        }
        sqlite3_finalize(st);
    }
}

// Our accumulation and tables (`ours` writes into the folder it gets and
// counts the rows of its sets) beside the SQL reference (`sql` counts the
// rows it loaded), pass by pass; the times, the ratio and both row counts
// as counters and one printed line. Answers the two row counts.
inline std::pair<long, long> compareWithSql(benchmark::State &state, const char *label,
                                            const std::function<double(const QString &, long &)> &ours,
                                            const std::function<double(long &)> &sql)
{
    QTemporaryDir dir;
    double nase = 0, jejich = 0;
    long radku = 0, nasichRadku = 0;
    for (auto _ : state) {
        const double n = ours(dir.path(), nasichRadku);
        jejich += sql(radku);
        nase += n;
        state.SetIterationTime(n);
    }
    const double passes = double(state.iterations());
    state.counters["sql_ms"] = jejich / passes * 1000.0;
    state.counters["ratio_ours_to_sql"] = nase / jejich;
    state.counters["sql_rows"] = double(radku);
    state.counters["set_rows"] = double(nasichRadku);
    std::printf("%s: ours %.3f s, SQLite %.3f s, ratio %.2f (goal <= 1.0)\n", label, nase / passes,
                jejich / passes, nase / jejich);
    return {nasichRadku, radku};
}

// The same where our side does not count rows.
inline void compareWithSql(benchmark::State &state, const char *label,
                           const std::function<double(const QString &)> &ours,
                           const std::function<double(long &)> &sql)
{
    compareWithSql(
        state, label, [&](const QString &folder, long &) { return ours(folder); }, sql);
}

} // namespace bench
