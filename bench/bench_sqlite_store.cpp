// The plan of the store benchmarks (300 compartments, 150,000 species rows,
// Gen98BenchStore.h) converted once into an SQLite store through the model
// (the generation-98 reader, then the SQLite full write, one transaction per
// compartment), then used through the forest management unit:
// - opening the unit over the SQLite source and walking every compartment
//   (goal: at most 1.5 s, and no slower than the same walk over the
//   generation-98 store, measured in the same run);
// - the reference: plain SELECTs of the same rows and columns through
//   libsqlite3 (goal: our walk at most 1.5 times that);
// - the full save of all 300 compartments into a new store (one
//   transaction per compartment, in one save run; goal: at most 2 s),
//   beside the reference that leaves the same file and writes the same
//   bytes towards the disk: the same rows copied into a new store through
//   libsqlite3 with prepared INSERTs, one transaction a compartment with
//   its counters in table id, the log copied into the file once at the end,
//   as the save run does (goal: ours at most 1.3 times that; the two stores
//   are compared row by row after each pass); the copy in one transaction
//   (about half the bytes written) is printed too, and the copy in
//   autocommit is a benchmark of its own;
// - re-saving one compartment after one species edit (goal: at most 20 ms,
//   and no slower than the generation-98 re-save of the same edit, measured
//   in the same run).
//
// On a loaded machine the processor-time ratios are the steadier ones;
// the instructions of the full save and of its reference are counted
// under callgrind (see dumpCounted).

#include "BenchClock.h"
#include "Gen98BenchStore.h"

#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/stores/paradox/Gen98RowMaps.h"
#include "forest/stores/sqlite/LiteCompartment.h"
#include "forest/stores/sqlite/LiteRowMaps.h"
#include "forest/stores/sqlite/Ovr98VCL.h"
#include "forest/stores/sqlite/tests/LiteFixture.h"
#include "forest/unit/e_LesniCelek.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cstdio>
#include <optional>

#include <sqlite3.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(name) ((void)(name))
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

namespace {

using namespace pluvo;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct LiteBenchStore {
    lite::testing::LiteFolder folder;
    double convertSeconds = 0;
    LiteBenchStore()
    {
        bench::Gen98BenchStore &gen98 = bench::benchStore();
        {
            auto source = gen98.folder.open();
            auto target = folder.open();
            const auto start = Clock::now();
            source->TB_ODD.first();
            Gen98CompartmentReader reader(*source, BezBarvy1);
            LiteSaveRun run(*target);
            while (auto odd = reader.next())
                if (!UlozOddeleni_DBVCL(*odd, *target, BezBarvy1)) {
                    std::fprintf(stderr, "%s\n", qPrintable(gen98.host.messages().join(QLatin1Char('\n'))));
                    std::abort();
                }
            convertSeconds = secondsSince(start);
        }
        // With BENCH_KEEP_STORE naming a file, the converted store (closed,
        // so whole in its file) is copied there, so that the stores two
        // builds write can be compared.
        const QByteArray keep = qgetenv("BENCH_KEEP_STORE");
        if (!keep.isEmpty()) {
            const QString copy = QString::fromLocal8Bit(keep);
            QFile::remove(copy);
            QFile::copy(folder.source(), copy);
        }
    }
};

LiteBenchStore &liteStore()
{
    static LiteBenchStore store;
    return store;
}

int walk(const QString &program, const QString &source, int *species)
{
    TLesniCelek unit;
    unit.SetProgramovyAdresar(program);
    unit.NajdiTypDatLHP(false, source, true, false, false, true);
    unit.nactiPrvniOddeleni();
    int compartments = 0;
    *species = 0;
    for (;;) {
        if (TOddeleni *odd = unit.AktualniOddeleni()) {
            ++compartments;
            *species += bench::speciesOf(*odd);
        }
        if (unit.KonecOddeleni())
            break;
        unit.nactiOddeleni();
    }
    return compartments;
}

// Every row and column of the hierarchy tables through libsqlite3.
std::size_t plainSelects(const QString &file)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::size_t values = 0;
    for (const lite::LevelMap *map : lite::hierarchyMaps()) {
        sqlite3_stmt *st = nullptr;
        const QByteArray sql = QByteArray("SELECT * FROM ") + map->table;
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const int n = sqlite3_column_count(st);
            for (int i = 0; i < n; ++i) {
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER:
                    benchmark::DoNotOptimize(sqlite3_column_int64(st, i));
                    break;
                case SQLITE_FLOAT:
                    benchmark::DoNotOptimize(sqlite3_column_double(st, i));
                    break;
                case SQLITE_TEXT:
                    benchmark::DoNotOptimize(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
                                                               sqlite3_column_bytes(st, i)));
                    break;
                default:
                    break;
                }
                ++values;
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return values;
}

void BM_OpenUnitAndWalkSqliteBesideGen98AndPlainSelects(benchmark::State &state)
{
    LiteBenchStore &lite = liteStore();
    bench::Gen98BenchStore &gen98 = bench::benchStore();
    const QString liteFolder = QFileInfo(lite.folder.source()).path();
    const QString liteProgram = QFileInfo(lite.folder.codeLists()).path() + QStringLiteral("/..");
    int compartments = 0, species = 0, gen98Species = 0;
    double ours = 0, gen98Seconds = 0, plainSeconds = 0, oursCpu = 0, plainCpu = 0;
    std::size_t values = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        double cpu = bench::ThreadCpuSeconds();
        const bench::Usage before = bench::UsageNow();
        compartments = walk(liteProgram, liteFolder, &species);
        const double pass = secondsSince(start);
        const double passCpu = bench::ThreadCpuSeconds() - cpu;
        const bench::Usage used = bench::UsageNow() - before;
        oursCpu += passCpu;
        ours += pass;
        start = Clock::now();
        walk(gen98.folder.program(), gen98.folder.source(), &gen98Species);
        gen98Seconds += secondsSince(start);
        start = Clock::now();
        cpu = bench::ThreadCpuSeconds();
        values = plainSelects(lite.folder.source());
        const double plain = secondsSince(start);
        plainSeconds += plain;
        plainCpu += bench::ThreadCpuSeconds() - cpu;
        state.SetIterationTime(pass);
        // The walk's kernel time is mostly the first touch of the memory
        // its elements take (page faults), in the first walk of a process.
        std::fprintf(
            stderr,
            "walk: %.3f s (processor %.3f s, in the kernel %.3f s, %ld page faults), plain selects %.3f s, "
            "ratio %.2f\n",
            pass, passCpu, used.system, used.faults, plain, pass / plain);
    }
    if (compartments != bench::kCompartments || species != bench::kSpeciesRows || gen98Species != species)
        state.SkipWithError("the walk did not deliver every compartment and species row");
    const double passes = double(state.iterations());
    state.counters["compartments"] = compartments;
    state.counters["species"] = species;
    state.counters["convert_s"] = lite.convertSeconds;
    state.counters["gen98_walk_ms"] = gen98Seconds / passes * 1000.0;
    state.counters["ours_per_gen98"] = ours / gen98Seconds;
    state.counters["plain_values"] = double(values);
    state.counters["plain_select_ms"] = plainSeconds / passes * 1000.0;
    state.counters["ours_per_plain"] = ours / plainSeconds;
    // The same ratio in processor seconds of this thread: steadier on a
    // loaded machine, where the wall clock counts others' turns too.
    state.counters["ours_per_plain_cpu"] = oursCpu / plainCpu;
}
BENCHMARK(BM_OpenUnitAndWalkSqliteBesideGen98AndPlainSelects)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

struct Seconds {
    double wall = 0, cpu = 0;
    bench::Usage used; // the kernel's time, page faults and bytes written

    Seconds &operator+=(const Seconds &o)
    {
        wall += o.wall;
        cpu += o.cpu;
        used = {used.system + o.used.system, used.faults + o.used.faults, used.writtenMB + o.used.writtenMB};
        return *this;
    }
    Seconds operator-(const Seconds &o) const
    {
        return {std::max(0.0, wall - o.wall), std::max(0.0, cpu - o.cpu), used - o.used};
    }
};

// The seconds `work` takes on the wall clock and in processor time of this
// thread, and where its time went besides. Under callgrind its instructions
// are counted too (see dumpCounted).
template <typename Work> Seconds measured(Work &&work)
{
    const auto start = Clock::now();
    const double cpu = bench::ThreadCpuSeconds();
    const bench::Usage before = bench::UsageNow();
    CALLGRIND_TOGGLE_COLLECT;
    work();
    CALLGRIND_TOGGLE_COLLECT;
    const bench::Usage used = bench::UsageNow() - before;
    return {secondsSince(start), bench::ThreadCpuSeconds() - cpu, used};
}

// The instructions of the parts measured since the last dump, dumped under
// `name`, when the benchmark runs under
//   valgrind --tool=callgrind --instr-atstart=no --collect-atstart=no
// (each dump's "summary:" line): ours beside the reference in instructions
// of our code and libsqlite3, which the machine's load does not change, and
// which a wall clock on a shared machine cannot give. Outside valgrind
// these do nothing.
void dumpCounted(const char *name)
{
    CALLGRIND_DUMP_STATS_AT(name);
}

void exec(sqlite3 *db, const char *sql)
{
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// The files of a copy opened as the module opens its files: without
// SQLite's lock (one thread uses each connection), the target with the
// write-ahead log and synchronous NORMAL.
sqlite3 *openSource(const QString &from)
{
    sqlite3 *src = nullptr;
    sqlite3_open_v2(from.toUtf8().constData(), &src, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    return src;
}

sqlite3 *openTarget(const QString &to)
{
    sqlite3 *dst = nullptr;
    sqlite3_open_v2(to.toUtf8().constData(), &dst, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    exec(dst, "PRAGMA journal_mode = WAL");
    exec(dst, "PRAGMA synchronous = NORMAL");
    return dst;
}

// Binds the selected row's values to the insert's parameters as they are,
// texts and blobs without a copy, as the save binds its own: they stay
// valid until the select moves on, after the insert ran.
void bindRow(sqlite3_stmt *ins, sqlite3_stmt *sel, int columns)
{
    for (int i = 0; i < columns; ++i) {
        switch (sqlite3_column_type(sel, i)) {
        case SQLITE_INTEGER:
            sqlite3_bind_int64(ins, i + 1, sqlite3_column_int64(sel, i));
            break;
        case SQLITE_FLOAT:
            sqlite3_bind_double(ins, i + 1, sqlite3_column_double(sel, i));
            break;
        case SQLITE_TEXT: {
            const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(sel, i));
            sqlite3_bind_text(ins, i + 1, text, sqlite3_column_bytes(sel, i), SQLITE_STATIC);
            break;
        }
        case SQLITE_BLOB: {
            const void *blob = sqlite3_column_blob(sel, i);
            sqlite3_bind_blob(ins, i + 1, blob, sqlite3_column_bytes(sel, i), SQLITE_STATIC);
            break;
        }
        default:
            sqlite3_bind_null(ins, i + 1);
            break;
        }
    }
}

// The columns of the source's table that hold a value in some row (ID and
// VAZBA always), quoted and joined by commas, worked out before a copy:
// the copy writes those, as the save writes only the columns of its maps,
// and leaves the others NULL, as the save does, without binding a NULL to
// each.
QByteArray valuedColumns(sqlite3 *src, const char *table)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(src, (QByteArray("SELECT * FROM ") + table + " LIMIT 0").constData(), -1, &st,
                       nullptr);
    QList<QByteArray> names;
    for (int i = 0; i < sqlite3_column_count(st); ++i)
        names << QByteArray("\"") + QByteArray(sqlite3_column_name(st, i)).replace('"', "\"\"") + '"';
    sqlite3_finalize(st);
    QByteArray counts;
    for (const QByteArray &name : names)
        counts += (counts.isEmpty() ? "SELECT count(" : ", count(") + name + ")";
    sqlite3_prepare_v2(src, (counts + " FROM " + table).constData(), -1, &st, nullptr);
    QByteArray kept;
    if (sqlite3_step(st) == SQLITE_ROW)
        for (int i = 0; i < int(names.size()); ++i) {
            const QByteArray upper = names[i].toUpper();
            if (sqlite3_column_int64(st, i) > 0 || upper == "\"ID\"" || upper == "\"VAZBA\"")
                kept += (kept.isEmpty() ? "" : ",") + names[i];
        }
    sqlite3_finalize(st);
    return kept;
}

// The parameters of an insert of `columns` values.
QByteArray marksFor(int columns)
{
    QByteArray marks;
    for (int i = 0; i < columns; ++i)
        marks += i ? ",?" : "?";
    return marks;
}

// Copies every row of the hierarchy tables from one file into another
// through prepared INSERTs, in one transaction or in autocommit; answers
// the time the inserts took (the reading of the source measured alone and
// taken off).
Seconds copyRows(const QString &from, const QString &to, bool oneTransaction)
{
    sqlite3 *src = openSource(from);
    sqlite3 *dst = openTarget(to);
    QHash<QByteArray, QByteArray> columns;
    for (const lite::LevelMap *map : lite::hierarchyMaps())
        columns.insert(map->table, valuedColumns(src, map->table));
    auto pass = [&](bool insert) {
        return measured([&] {
            if (insert && oneTransaction)
                exec(dst, "BEGIN");
            for (const lite::LevelMap *map : lite::hierarchyMaps()) {
                sqlite3_stmt *sel = nullptr, *ins = nullptr;
                const QByteArray &names = columns[map->table];
                sqlite3_prepare_v2(src, ("SELECT " + names + " FROM " + map->table).constData(), -1, &sel,
                                   nullptr);
                const int n = sqlite3_column_count(sel);
                if (insert)
                    sqlite3_prepare_v2(dst,
                                       (QByteArray("INSERT INTO ") + map->table + " (" + names +
                                        ") VALUES (" + marksFor(n) + ")")
                                           .constData(),
                                       -1, &ins, nullptr);
                while (sqlite3_step(sel) == SQLITE_ROW) {
                    if (!insert)
                        continue;
                    bindRow(ins, sel, n);
                    sqlite3_step(ins);
                    sqlite3_reset(ins);
                }
                sqlite3_finalize(sel);
                sqlite3_finalize(ins);
            }
            if (insert && oneTransaction)
                exec(dst, "COMMIT");
        });
    };
    const Seconds reading = pass(false);
    dumpCounted("one_transaction_reading");
    const Seconds both = pass(true);
    dumpCounted("one_transaction_reading_and_copy");
    sqlite3_close(src);
    sqlite3_close(dst);
    return both - reading;
}

// The reference of the full save: the same rows copied through libsqlite3
// with prepared INSERTs compartment by compartment, as the save run writes
// them, so that both sides leave the same file and write the same bytes
// towards the disk:
// - a compartment's row and every row below it (found level by level
//   through VAZBA) in one BEGIN IMMEDIATE transaction, which also raises
//   the counters of table id to the highest IDs written, as each save does;
//   every commit writes again the pages the next compartment touches (the
//   tables' last leaves, their inner pages);
// - the log kept as the save run keeps it: it grows to
//   LiteSaveRun::kLogPages pages and is copied into the file once, at the
//   end, and that copy is timed, as the run's end is on our side.
// The reading is measured alone and taken off.
Seconds copyRowsByCompartment(const QString &from, const QString &to)
{
    sqlite3 *src = openSource(from);
    sqlite3 *dst = openTarget(to);
    exec(dst,
         QByteArray("PRAGMA wal_autocheckpoint = " + QByteArray::number(LiteSaveRun::kLogPages)).constData());
    using lite::Parents;
    // The level whose IDs a table's rows are the parents of.
    const auto ownLevel = [](const QByteArray &table) {
        static const std::pair<const char *, Parents> kOwn[] = {{"Oddeleni", Parents::Odd}, {"dilec", Parents::Dil},
                                                                 {"porost", Parents::Por},   {"ps", Parents::Psk},
                                                                 {"etaz", Parents::Etaz},    {"drevina", Parents::Dr}};
        for (const auto &[name, level] : kOwn)
            if (table == name)
                return level;
        return Parents::None;
    };
    struct Table {
        const lite::LevelMap *map;
        Parents own;
        sqlite3_stmt *sel = nullptr, *ins = nullptr;
        int columns = 0, idColumn = -1;
        qint64 highestId = -1; // of the rows copied so far; -1 before the first
    };
    std::vector<Table> tables;
    for (const lite::LevelMap *map : lite::hierarchyMaps()) {
        if (map->parents == Parents::None && QByteArray(map->table) != "Oddeleni")
            continue; // the unit's header row, the same in both stores
        Table t{map, ownLevel(map->table)};
        const QByteArray where = map->parents == Parents::None ? QByteArray() : QByteArray(" WHERE VAZBA = ?");
        const QByteArray names = valuedColumns(src, map->table);
        sqlite3_prepare_v2(src, ("SELECT " + names + " FROM " + map->table + where).constData(), -1, &t.sel,
                           nullptr);
        t.columns = sqlite3_column_count(t.sel);
        for (int i = 0; i < t.columns; ++i)
            if (QByteArray(sqlite3_column_name(t.sel, i)).toUpper() == "ID")
                t.idColumn = i;
        sqlite3_prepare_v2(dst,
                           (QByteArray("INSERT INTO ") + map->table + " (" + names + ") VALUES (" +
                            marksFor(t.columns) + ")")
                               .constData(),
                           -1, &t.ins, nullptr);
        tables.push_back(t);
    }
    sqlite3_stmt *counterUpdate = nullptr, *counterInsert = nullptr;
    sqlite3_prepare_v2(dst, "UPDATE id SET ID = ? WHERE TABULKA = ?", -1, &counterUpdate, nullptr);
    sqlite3_prepare_v2(dst, "INSERT INTO id (TABULKA, ID) VALUES (?, ?)", -1, &counterInsert, nullptr);
    auto pass = [&](bool insert) {
        return measured([&] {
            const auto copyRow = [&](Table &t, std::vector<qint64> *ids) {
                const qint64 id = t.idColumn >= 0 ? sqlite3_column_int64(t.sel, t.idColumn) : -1;
                if (insert) {
                    bindRow(t.ins, t.sel, t.columns);
                    sqlite3_step(t.ins);
                    sqlite3_reset(t.ins);
                    if (t.map->counter)
                        t.highestId = std::max(t.highestId, id);
                }
                if (ids)
                    ids->push_back(id);
            };
            Table &compartments = tables.front();
            while (sqlite3_step(compartments.sel) == SQLITE_ROW) {
                std::vector<qint64> idsOf[7];
                if (insert)
                    exec(dst, "BEGIN IMMEDIATE");
                copyRow(compartments, &idsOf[int(Parents::Odd)]);
                for (size_t k = 1; k < tables.size(); ++k) {
                    Table &t = tables[k];
                    std::vector<qint64> *own = t.own == Parents::None ? nullptr : &idsOf[int(t.own)];
                    for (const qint64 parent : idsOf[int(t.map->parents)]) {
                        sqlite3_bind_int64(t.sel, 1, parent);
                        while (sqlite3_step(t.sel) == SQLITE_ROW)
                            copyRow(t, own);
                        sqlite3_reset(t.sel);
                    }
                }
                if (!insert)
                    continue;
                for (const Table &t : tables) {
                    if (!t.map->counter || t.highestId < 0)
                        continue;
                    sqlite3_bind_int64(counterUpdate, 1, t.highestId);
                    sqlite3_bind_text(counterUpdate, 2, t.map->counter, -1, SQLITE_STATIC);
                    sqlite3_step(counterUpdate);
                    sqlite3_reset(counterUpdate);
                    if (sqlite3_changes(dst) == 0) {
                        sqlite3_bind_text(counterInsert, 1, t.map->counter, -1, SQLITE_STATIC);
                        sqlite3_bind_int64(counterInsert, 2, t.highestId);
                        sqlite3_step(counterInsert);
                        sqlite3_reset(counterInsert);
                    }
                }
                exec(dst, "COMMIT");
            }
            sqlite3_reset(compartments.sel);
            if (insert)
                exec(dst, "PRAGMA wal_checkpoint(PASSIVE)");
        });
    };
    const Seconds reading = pass(false);
    dumpCounted("reference_reading");
    const Seconds both = pass(true);
    dumpCounted("reference_reading_and_copy");
    for (Table &t : tables) {
        sqlite3_finalize(t.sel);
        sqlite3_finalize(t.ins);
    }
    sqlite3_finalize(counterUpdate);
    sqlite3_finalize(counterInsert);
    sqlite3_close(src);
    sqlite3_close(dst);
    return both - reading;
}

// Where two stores differ in what the full save and its reference must
// both leave: the page size, the journal, the rows of every hierarchy
// table and of table id. Empty when they are the same.
QString differenceOfStores(const QString &a, const QString &b)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(a.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QString difference;
    auto number = [&](const QByteArray &sql) {
        sqlite3_stmt *st = nullptr;
        QByteArray out;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            out = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        else
            difference =
                QStringLiteral("%1: %2").arg(QString::fromUtf8(sql), QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_finalize(st);
        return out;
    };
    exec(db, ("ATTACH '" + b.toUtf8().replace('\'', "''") + "' AS b").constData());
    for (const char *pragma : {"page_size", "journal_mode"})
        if (number(QByteArray("PRAGMA main.") + pragma) != number(QByteArray("PRAGMA b.") + pragma))
            return QStringLiteral("%1 differs").arg(QLatin1String(pragma));
    std::vector<QByteArray> tables{"id"};
    for (const lite::LevelMap *map : lite::hierarchyMaps())
        tables.emplace_back(map->table);
    for (const QByteArray &t : tables) {
        const QByteArray counts = number("SELECT (SELECT count(*) FROM main." + t +
                                         ") || ' ' || (SELECT count(*) FROM b." + t + ")");
        const QByteArray missing =
            number("SELECT count(*) FROM (SELECT * FROM main." + t + " EXCEPT SELECT * FROM b." + t + ")");
        const QByteArray extra =
            number("SELECT count(*) FROM (SELECT * FROM b." + t + " EXCEPT SELECT * FROM main." + t + ")");
        const QList<QByteArray> n = counts.split(' ');
        if (!difference.isEmpty())
            break;
        if (n.size() != 2 || n[0] != n[1] || missing != "0" || extra != "0")
            difference = QStringLiteral("table %1: rows %2, only in the first %3, only in the second %4")
                             .arg(QString::fromLatin1(t), QString::fromLatin1(counts),
                                  QString::fromLatin1(missing), QString::fromLatin1(extra));
    }
    sqlite3_close(db);
    return difference;
}

// The full save of every compartment into a new store in one save run,
// against its reference (copyRowsByCompartment): our save's seconds per
// the reference's, on the wall clock and in processor time.
void BM_FullSaveBesideTheSameRowsCopiedATransactionACompartment(benchmark::State &state)
{
    LiteBenchStore &lite = liteStore();
    bench::Gen98BenchStore &gen98 = bench::benchStore();
    Seconds ours, reference, oneTransaction;
    int readBack = 0;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        lite::testing::LiteFolder target;
        auto module = target.open();
        auto source = gen98.folder.open();
        source->TB_ODD.first();
        Gen98CompartmentReader reader(*source, BezBarvy1);
        // The run's end, which copies the log into the file, is part of the
        // save, as the reference's copy of its log is.
        Seconds pass;
        std::optional<LiteSaveRun> run;
        pass += measured([&] { run.emplace(*module); });
        while (auto odd = reader.next()) {
            bool saved = false;
            pass += measured([&] { saved = UlozOddeleni_DBVCL(*odd, *module, BezBarvy1); });
            readBack += PosledniUlozeni_DBVCL().readBack;
            if (!saved)
                state.SkipWithError("a compartment was not saved");
        }
        pass += measured([&] { run->finish(); });
        dumpCounted("ours");
        ours += pass;
        state.SetIterationTime(pass.wall);
        lite::testing::LiteFolder copy;
        const Seconds same = copyRowsByCompartment(lite.folder.source(), copy.source());
        reference += same;
        lite::testing::LiteFolder copyInOne;
        const Seconds one = copyRows(lite.folder.source(), copyInOne.source(), true);
        oneTransaction += one;
        CALLGRIND_STOP_INSTRUMENTATION;
        module.reset();
        const QString difference = differenceOfStores(target.source(), copy.source());
        if (!difference.isEmpty()) {
            static std::string why;
            why = ("the save and its reference left different stores: " + difference).toStdString();
            state.SkipWithError(why.c_str());
        }
        std::fprintf(
            stderr,
            "full save: ours %.3f s (processor %.3f s, in the kernel %.3f s, %.1f MB written), the same rows "
            "one transaction a compartment %.3f s (processor %.3f s, in the kernel %.3f s, %.1f MB written), "
            "ratio %.2f (processor %.2f; goal <= 1.3); in one insert transaction %.3f s (%.1f MB written)\n",
            pass.wall, pass.cpu, pass.used.system, pass.used.writtenMB, same.wall, same.cpu, same.used.system,
            same.used.writtenMB, pass.wall / same.wall, pass.cpu / same.cpu, one.wall, one.used.writtenMB);
    }
    const double passes = double(state.iterations());
    state.counters["ours_s"] = ours.wall / passes;
    state.counters["reference_s"] = reference.wall / passes;
    // The goal's ratio: the same rows and the same disk work on both sides.
    state.counters["ours_per_reference"] = ours.wall / reference.wall;
    // The same in processor seconds of this thread: steadier on a loaded
    // machine, where the wall clock counts others' turns too.
    state.counters["ours_per_reference_cpu"] = ours.cpu / reference.cpu;
    // The rows in one transaction: about half the bytes written (each page
    // once), which a save of a compartment at a time cannot match.
    state.counters["one_insert_transaction_s"] = oneTransaction.wall / passes;
    state.counters["ours_per_one_insert_transaction"] = ours.wall / oneTransaction.wall;
    // Rows read back after their save for their digests: none while every
    // digest is worked out from the values written.
    state.counters["rows_read_back"] = double(readBack) / passes;
}
BENCHMARK(BM_FullSaveBesideTheSameRowsCopiedATransactionACompartment)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The same rows copied in autocommit, each row its own transaction: what a
// writer without transactions would cost.
void BM_CopyInAutocommit(benchmark::State &state)
{
    LiteBenchStore &lite = liteStore();
    for (auto _ : state) {
        lite::testing::LiteFolder copy;
        state.SetIterationTime(copyRows(lite.folder.source(), copy.source(), false).wall);
    }
}
BENCHMARK(BM_CopyInAutocommit)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The first species of a compartment, edited to a new height.
void editFirstSpecies(TOddeleni &odd, int value)
{
    auto *dil = ChildAt<TDilec>(odd.DilecMN(), 0);
    auto *por = ChildAt<TPorost>(dil->PorostMN(), 0);
    auto *psk = ChildAt<TPorostniSkupina>(por->PorostniSkupinaMN(), 0);
    auto *etaz = ChildAt<TEtaz>(psk->EtazMN(), 0);
    gen98::setProp(*ChildAt<TDrevina>(etaz->DrevinaMN(), 0), "VYSKA", value);
}

void BM_ResaveOneSpeciesEditBesideGen98(benchmark::State &state)
{
    LiteBenchStore &lite = liteStore();
    bench::Gen98BenchStore &gen98 = bench::benchStore();
    auto liteModule = lite.folder.open();
    auto gen98Module = gen98.folder.open();
    auto ours = NactiOddeleniDleCisla_DBVCL(QStringLiteral("150"), *liteModule, BezBarvy1);
    auto theirs = NactiOddeleniDleCisla_DB98(QStringLiteral("150"), *gen98Module, BezBarvy1);
    if (!ours || !theirs) {
        state.SkipWithError("compartment 150 not read");
        return;
    }
    double gen98Seconds = 0, oursSeconds = 0;
    int value = 10;
    for (auto _ : state) {
        editFirstSpecies(*ours, ++value);
        auto start = Clock::now();
        const bool saved = UlozZnovuOddeleni_DBVCL(*ours, *liteModule, BezBarvy1);
        const double pass = secondsSince(start);
        oursSeconds += pass;
        editFirstSpecies(*theirs, value);
        start = Clock::now();
        const bool saved98 = UlozZnovuOddeleni_DB98(*theirs, *gen98Module, BezBarvy1);
        gen98Seconds += secondsSince(start);
        if (!saved || !saved98 || PosledniUlozeni_DBVCL().rewritten != 1)
            state.SkipWithError("the re-save did not write exactly the edited row");
        state.SetIterationTime(pass);
    }
    const double passes = double(state.iterations());
    state.counters["ours_ms"] = oursSeconds / passes * 1000.0;
    state.counters["gen98_ms"] = gen98Seconds / passes * 1000.0;
    state.counters["ours_per_gen98"] = oursSeconds / gen98Seconds;
}
BENCHMARK(BM_ResaveOneSpeciesEditBesideGen98)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

} // namespace
