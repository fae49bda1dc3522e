#pragma once

// What the statistics benchmarks share for their SQL reference: statements
// that must go through, queries read to their end, and the report of our
// time beside SQLite's with the ratio printed.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace bench {

// A statement of the reference; a failure ends the benchmark.
inline void sqlProved(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, error ? error : "");
        std::abort();
    }
}

// Every row of each query stepped through, as a reader of the sums would.
template <size_t N> void sqlDotazyDoKonce(sqlite3 *db, const char *const (&dotazy)[N])
{
    for (const char *sql : dotazy) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
        }
        sqlite3_finalize(st);
    }
}

// Our seconds and SQLite's over all passes: counters and one printed line.
inline void vypisPomerSql(benchmark::State &state, const char *co, double nase, double sql, long radku)
{
    const double passes = double(state.iterations());
    state.counters["sql_ms"] = sql / passes * 1000.0;
    state.counters["ratio_ours_to_sql"] = nase / sql;
    state.counters["sql_rows"] = double(radku);
    std::printf("%s: ours %.3f s, SQLite GROUP BY %.3f s, ratio %.2f (goal <= 1.0)\n", co, nase / passes,
                sql / passes, nase / sql);
}

} // namespace bench
