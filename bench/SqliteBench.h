#pragma once

// What the benchmarks that put SQLite beside our sums share: a statement
// that must succeed (the program stops with SQLite's message when it does
// not) and a text bound as UTF-8.

#include <QString>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace bench {

inline void sqlExec(sqlite3 *db, const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "%s: %s\n", sql, error ? error : "");
        std::abort();
    }
}

inline void bindText(sqlite3_stmt *st, int i, const QString &text)
{
    const QByteArray b = text.toUtf8();
    sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
}

} // namespace bench
