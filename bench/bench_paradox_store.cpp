// The generation-98 plan store: creating an empty store, and appending
// species rows through the data module (identifier from ID.DB, table events,
// each row written through to its file), beside SQLite inserting the same
// rows in one transaction and in autocommit. Goal: at least 50,000 species
// rows per second through the store.

#include "forest/stores/paradox/Ovr98.h"

#include "platform/port/ui/ScriptedHost.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

using pluvo::TOvr98;

// The one temporary folder outlives the loop, so making and removing it is not timed, and each
// iteration passes the same store path to createStore.
void BM_CreateEmptyStore(benchmark::State &state)
{
    QTemporaryDir dir;
    for (auto _ : state)
        TOvr98::createStore(dir.path() + QStringLiteral("/zdroj"));
}
BENCHMARK(BM_CreateEmptyStore)->Unit(benchmark::kMillisecond);

// Both sides take row i's code as kSpecies[i % 5], so i = 7 gives "JD " in the store and in SQLite
// alike.
const char *const kSpecies[] = {"SM ", "BK ", "JD ", "BO ", "DB "};

void BM_AppendSpeciesRows(benchmark::State &state)
{
    port::ScriptedHost host;
    const int rows = int(state.range(0));
    for (auto _ : state) {
        // Folder, code lists and store are made anew in each iteration with the clock stopped.
        state.PauseTiming();
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("prog"));
        pluvo::gen98::createCodeLists(dir.path() + QStringLiteral("/prog/CISELNIK"));
        const QString source = dir.path() + QStringLiteral("/zdroj");
        TOvr98::createStore(source);
        // Declared after dir, so it is destroyed before the folder holding its files is removed.
        TOvr98 m(dir.path() + QStringLiteral("/prog"));
        m.openSource(source);
        // One row is posted in each table from TB_LHC down to TB_ETAZ, each before the next is
        // added; the timed loop then adds only TB_DR rows.
        m.TB_LHC.insert();
        m.TB_LHC.setValue(QStringLiteral("ID"), 1);
        m.TB_LHC.post();
        m.PridejRadekOdd();
        m.TB_ODD.post();
        m.PridejRadekDil();
        m.TB_DL.post();
        m.PridejRadekPor();
        m.TB_Porost.post();
        m.PridejRadekPS();
        m.TB_SK.post();
        m.PridejRadekEtaz();
        m.TB_ETAZ.post();
        state.ResumeTiming();
        for (int i = 0; i < rows; ++i) {
            m.PridejRadekDrev();
            m.TB_DR.setValue(QStringLiteral("DR_ZKR"), QString::fromLatin1(kSpecies[i % 5]));
            m.TB_DR.setValue(QStringLiteral("ZAST"), 20);
            m.TB_DR.post();
        }
    }
    // Lets the library report rows per second: 100,000 rows in 2 s of measured time read as
    // 50,000, the goal.
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_AppendSpeciesRows)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void sqliteInsert(benchmark::State &state, bool oneTransaction)
{
    const int rows = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        sqlite3 *db = nullptr;
        sqlite3_open((dir.path() + QStringLiteral("/s.db")).toUtf8().constData(), &db);
        // A REAL primary key is not SQLite's rowid, so it gets an index of its own; with the one
        // on VAZBA, each insert updates the table and two indexes.
        sqlite3_exec(db,
                     "CREATE TABLE DREVINA (ID REAL PRIMARY KEY, VAZBA REAL, DR_ZKR TEXT, ZAST INTEGER);"
                     "CREATE INDEX VAZBA ON DREVINA(VAZBA);",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO DREVINA VALUES (?, ?, ?, ?)", -1, &insert, nullptr);
        state.ResumeTiming();
        if (oneTransaction)
            sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        for (int i = 0; i < rows; ++i) {
            sqlite3_bind_double(insert, 1, i + 1);
            sqlite3_bind_double(insert, 2, 1);
            // SQLITE_STATIC makes SQLite keep the pointer without copying, which holds because the
            // literals live as long as the program.
            sqlite3_bind_text(insert, 3, kSpecies[i % 5], -1, SQLITE_STATIC);
            sqlite3_bind_int(insert, 4, 20);
            if (sqlite3_step(insert) != SQLITE_DONE)
                state.SkipWithError("insert failed");
            // A stepped statement must be reset before its parameters can be bound again.
            sqlite3_reset(insert);
        }
        // The commit belongs to the timed part, since the transaction's writes are completed
        // there.
        if (oneTransaction)
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        // The statement goes first: sqlite3_close refuses a connection that still has one.
        sqlite3_finalize(insert);
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * rows);
}

void BM_SqliteInsertOneTransaction(benchmark::State &state)
{
    sqliteInsert(state, true);
}
BENCHMARK(BM_SqliteInsertOneTransaction)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SqliteInsertAutocommit(benchmark::State &state)
{
    sqliteInsert(state, false);
}
// Each row is a transaction of its own here, hence fewer rows; compare by rows per second, not by
// time.
BENCHMARK(BM_SqliteInsertAutocommit)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
