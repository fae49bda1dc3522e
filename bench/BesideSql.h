#pragma once

// Our statistics beside the same sums formed by SQL, in one benchmark: an
// in-memory SQLite database filled in one transaction and summed by GROUP
// BY is the reference our accumulation and table writing should keep up
// with (ratio at most 1.0).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>

namespace bench {

// A statement that must succeed; the program ends with SQLite's error.
inline void sqlOrAbort(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, error ? error : "");
        std::abort();
    }
}

// Runs every query to its last row.
template <std::size_t N> void drainQueries(sqlite3 *db, const char *const (&queries)[N])
{
    for (const char *sql : queries) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
        }
        sqlite3_finalize(st);
    }
}

// Runs `ours` (its seconds) and `sql` (its seconds, counting the rows it
// loaded) once per pass; the iteration time is ours, the counters give
// SQL's time, the ratio and the rows, and one line is printed under `what`.
template <typename Ours, typename Sql>
void besideSql(benchmark::State &state, const char *what, Ours &&ours, Sql &&sql)
{
    double nase = 0, reference = 0;
    long rows = 0;
    for (auto _ : state) {
        const double n = ours();
        reference += sql(rows);
        nase += n;
        state.SetIterationTime(n);
    }
    const double passes = double(state.iterations());
    state.counters["sql_ms"] = reference / passes * 1000.0;
    state.counters["ratio_ours_to_sql"] = nase / reference;
    state.counters["sql_rows"] = double(rows);
    std::printf("%s: ours %.3f s, SQLite GROUP BY %.3f s, ratio %.2f (goal <= 1.0)\n", what, nase / passes,
                reference / passes, nase / reference);
}

} // namespace bench
