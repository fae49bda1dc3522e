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
//   beside the reference:
//   the same rows copied into a new store through libsqlite3 with prepared
//   INSERTs, one transaction a compartment as the save commits them (goal:
//   ours at most 1.3 times that); the copy in one transaction and in
//   autocommit are printed too;
// - re-saving one compartment after one species edit (goal: at most 20 ms,
//   and no slower than the generation-98 re-save of the same edit, measured
//   in the same run).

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

#include <cstdio>
#include <optional>

#include <sqlite3.h>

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
        std::printf("walk: %.3f s (processor %.3f s, in the kernel %.3f s, %ld page faults), plain selects %.3f s, "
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
    bench::Usage used; // of the inserts and their commit
};

// Copies every row of the hierarchy tables from one file into another
// through prepared INSERTs, in one transaction or in autocommit; answers
// the seconds the inserts took, on the wall clock and in processor time of
// this thread (the reading of the source measured alone and taken off).
Seconds copyRows(const QString &from, const QString &to, bool oneTransaction)
{
    sqlite3 *src = nullptr, *dst = nullptr;
    sqlite3_open_v2(from.toUtf8().constData(), &src, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2(to.toUtf8().constData(), &dst, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(dst, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    auto pass = [&](bool insert) {
        const auto start = Clock::now();
        const double cpu = bench::ThreadCpuSeconds();
        const bench::Usage before = bench::UsageNow();
        if (insert && oneTransaction)
            sqlite3_exec(dst, "BEGIN", nullptr, nullptr, nullptr);
        for (const lite::LevelMap *map : lite::hierarchyMaps()) {
            sqlite3_stmt *sel = nullptr, *ins = nullptr;
            sqlite3_prepare_v2(src, (QByteArray("SELECT * FROM ") + map->table).constData(), -1, &sel, nullptr);
            const int n = sqlite3_column_count(sel);
            QByteArray marks;
            for (int i = 0; i < n; ++i)
                marks += i ? ",?" : "?";
            if (insert)
                sqlite3_prepare_v2(dst, (QByteArray("INSERT INTO ") + map->table + " VALUES (" + marks + ")").constData(),
                                   -1, &ins, nullptr);
            while (sqlite3_step(sel) == SQLITE_ROW) {
                if (!insert)
                    continue;
                for (int i = 0; i < n; ++i)
                    sqlite3_bind_value(ins, i + 1, sqlite3_column_value(sel, i));
                sqlite3_step(ins);
                sqlite3_reset(ins);
            }
            sqlite3_finalize(sel);
            sqlite3_finalize(ins);
        }
        if (insert && oneTransaction)
            sqlite3_exec(dst, "COMMIT", nullptr, nullptr, nullptr);
        return Seconds{secondsSince(start), bench::ThreadCpuSeconds() - cpu, bench::UsageNow() - before};
    };
    const Seconds reading = pass(false);
    const Seconds both = pass(true);
    sqlite3_close(src);
    sqlite3_close(dst);
    return {std::max(0.0, both.wall - reading.wall), std::max(0.0, both.cpu - reading.cpu), both.used - reading.used};
}

// The same rows copied compartment by compartment, as the full save
// commits them: a compartment's row and every row below it (found level by
// level through VAZBA) in one transaction. Each commit writes again the
// pages the next compartment touches (the tables' last leaves, their inner
// pages), the disk work the save does; the reading is measured alone and
// taken off, as in copyRows.
Seconds copyRowsByCompartment(const QString &from, const QString &to)
{
    sqlite3 *src = nullptr, *dst = nullptr;
    sqlite3_open_v2(from.toUtf8().constData(), &src, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2(to.toUtf8().constData(), &dst, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(dst, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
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
    };
    std::vector<Table> tables;
    for (const lite::LevelMap *map : lite::hierarchyMaps()) {
        if (map->parents == Parents::None && QByteArray(map->table) != "Oddeleni")
            continue; // the unit's header row, the same in both stores
        Table t{map, ownLevel(map->table)};
        const QByteArray where = map->parents == Parents::None ? QByteArray() : QByteArray(" WHERE VAZBA = ?");
        sqlite3_prepare_v2(src, (QByteArray("SELECT * FROM ") + map->table + where).constData(), -1, &t.sel, nullptr);
        t.columns = sqlite3_column_count(t.sel);
        QByteArray marks;
        for (int i = 0; i < t.columns; ++i) {
            marks += i ? ",?" : "?";
            if (QByteArray(sqlite3_column_name(t.sel, i)).toUpper() == "ID")
                t.idColumn = i;
        }
        sqlite3_prepare_v2(dst, (QByteArray("INSERT INTO ") + map->table + " VALUES (" + marks + ")").constData(), -1,
                           &t.ins, nullptr);
        tables.push_back(t);
    }
    auto pass = [&](bool insert) {
        const auto start = Clock::now();
        const double cpu = bench::ThreadCpuSeconds();
        const bench::Usage before = bench::UsageNow();
        const auto copyRow = [&](Table &t, std::vector<qint64> *ids) {
            if (insert) {
                for (int i = 0; i < t.columns; ++i)
                    sqlite3_bind_value(t.ins, i + 1, sqlite3_column_value(t.sel, i));
                sqlite3_step(t.ins);
                sqlite3_reset(t.ins);
            }
            if (ids && t.idColumn >= 0)
                ids->push_back(sqlite3_column_int64(t.sel, t.idColumn));
        };
        Table &compartments = tables.front();
        while (sqlite3_step(compartments.sel) == SQLITE_ROW) {
            std::vector<qint64> idsOf[7];
            if (insert)
                sqlite3_exec(dst, "BEGIN", nullptr, nullptr, nullptr);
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
            if (insert)
                sqlite3_exec(dst, "COMMIT", nullptr, nullptr, nullptr);
        }
        sqlite3_reset(compartments.sel);
        return Seconds{secondsSince(start), bench::ThreadCpuSeconds() - cpu, bench::UsageNow() - before};
    };
    const Seconds reading = pass(false);
    const Seconds both = pass(true);
    for (Table &t : tables) {
        sqlite3_finalize(t.sel);
        sqlite3_finalize(t.ins);
    }
    sqlite3_close(src);
    sqlite3_close(dst);
    return {std::max(0.0, both.wall - reading.wall), std::max(0.0, both.cpu - reading.cpu), both.used - reading.used};
}

void BM_FullSaveOfEveryCompartmentBesideOneInsertTransaction(benchmark::State &state)
{
    LiteBenchStore &lite = liteStore();
    bench::Gen98BenchStore &gen98 = bench::benchStore();
    double ours = 0, reference = 0, autocommit = 0, oursCpu = 0, referenceCpu = 0;
    double perCompartment = 0, perCompartmentCpu = 0;
    int readBack = 0;
    for (auto _ : state) {
        lite::testing::LiteFolder target;
        auto module = target.open();
        auto source = gen98.folder.open();
        source->TB_ODD.first();
        Gen98CompartmentReader reader(*source, BezBarvy1);
        double pass = 0;
        // The run's end, which copies the log into the file, is part of the
        // save, as the reference's commit is of the copy.
        bench::Usage usage;
        auto timed = [&](auto &&work) {
            const auto start = Clock::now();
            const double cpu = bench::ThreadCpuSeconds();
            const bench::Usage before = bench::UsageNow();
            work();
            const bench::Usage used = bench::UsageNow() - before;
            usage = {usage.system + used.system, usage.faults + used.faults, usage.writtenMB + used.writtenMB};
            pass += secondsSince(start);
            oursCpu += bench::ThreadCpuSeconds() - cpu;
        };
        std::optional<LiteSaveRun> run;
        timed([&] { run.emplace(*module); });
        while (auto odd = reader.next()) {
            bool saved = false;
            timed([&] { saved = UlozOddeleni_DBVCL(*odd, *module, BezBarvy1); });
            readBack += PosledniUlozeni_DBVCL().readBack;
            if (!saved)
                state.SkipWithError("a compartment was not saved");
        }
        timed([&] { run->finish(); });
        ours += pass;
        const bench::Usage oursUsed = usage;
        state.SetIterationTime(pass);
        lite::testing::LiteFolder copy, copyAutocommit;
        const Seconds one = copyRows(lite.folder.source(), copy.source(), true);
        reference += one.wall;
        referenceCpu += one.cpu;
        std::printf("full save: ours %.3f s (in the kernel %.3f s, %.1f MB written), one insert transaction %.3f s "
                    "(in the kernel %.3f s, %.1f MB written), ratio %.2f\n",
                    pass, oursUsed.system, oursUsed.writtenMB, one.wall, one.used.system, one.used.writtenMB,
                    pass / one.wall);
        autocommit += copyRows(lite.folder.source(), copyAutocommit.source(), false).wall;
        lite::testing::LiteFolder copyByCompartment;
        const Seconds byCompartment = copyRowsByCompartment(lite.folder.source(), copyByCompartment.source());
        perCompartment += byCompartment.wall;
        perCompartmentCpu += byCompartment.cpu;
        std::printf("full save beside the same rows one transaction a compartment: %.3f s (in the kernel %.3f s, "
                    "%.1f MB written), ratio %.2f (goal <= 1.3)\n",
                    byCompartment.wall, byCompartment.used.system, byCompartment.used.writtenMB, pass / byCompartment.wall);
    }
    const double passes = double(state.iterations());
    state.counters["ours_s"] = ours / passes;
    state.counters["one_insert_transaction_s"] = reference / passes;
    state.counters["autocommit_s"] = autocommit / passes;
    state.counters["ours_per_reference"] = ours / reference;
    state.counters["ours_per_reference_cpu"] = oursCpu / referenceCpu;
    // The goal's reference: the same disk work, a transaction a compartment.
    state.counters["transaction_a_compartment_s"] = perCompartment / passes;
    state.counters["ours_per_transaction_a_compartment"] = ours / perCompartment;
    state.counters["ours_per_transaction_a_compartment_cpu"] = oursCpu / perCompartmentCpu;
    // Rows read back after their save for their digests: none while every
    // digest is worked out from the values written.
    state.counters["rows_read_back"] = double(readBack) / passes;
}
BENCHMARK(BM_FullSaveOfEveryCompartmentBesideOneInsertTransaction)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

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
