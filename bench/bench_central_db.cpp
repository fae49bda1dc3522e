// The central plan database on a PostgreSQL server of the benchmark's own,
// holding the unit of the store benchmarks (300 compartments, 150,000
// species rows, about 170,000 rows in all; Gen98BenchStore.h), loaded once
// through the model:
// - copying the whole unit within the database (one transaction, every
//   table, the server copying the rows): goal at most 3 s and at most 1.5
//   times the reference, one INSERT ... SELECT per table written by hand
//   and run in the same way;
// - copying the whole unit into a second database of the same server
//   ("Kopíruj LHC" between databases, the rows travelling through the
//   program): goal at least 50,000 rows a second, printed beside the copy
//   within one database of the same run;
// - reading every compartment of the unit into the model: goal at most
//   3 s and at most 1.5 times the reference, plain SELECTs of the same
//   rows through the same connection; fetching and building are timed
//   apart as well, and the ratio is printed.

#include "Gen98BenchStore.h"

#include "forest/stores/central/CentralCopy.h"
#include "forest/stores/central/CentralRead.h"
#include "forest/stores/paradox/Gen98Compartment.h"

#include "platform/port/sql/testing/PgTestServer.h"

#include <benchmark/benchmark.h>

namespace {

using namespace pluvo;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct CentralBenchDb {
    sql::testing::PgTestServer &server = sql::testing::PgTestServer::shared();
    std::unique_ptr<sql::PgConnection> db;
    // A second database of the same schema, the target of copies between
    // databases.
    std::unique_ptr<sql::PgConnection> other;
    qint64 rows = 0;
    double loadSeconds = 0;
    CentralBenchDb()
    {
        if (!server.running()) {
            std::fprintf(stderr, "%s\n", qPrintable(server.error()));
            std::abort();
        }
        server.createDatabase(QStringLiteral("lhp_bench"));
        db = server.connect(QStringLiteral("lhp_bench"));
        central::createSchema(*db);
        bench::Gen98BenchStore &gen98 = bench::benchStore();
        auto source = gen98.folder.open();
        const auto start = Clock::now();
        db->begin();
        db->execute(QStringLiteral("INSERT INTO LHC (LHC_KOD, LHC_KOD_ID, LHC_NAZ) VALUES (1, 0, 'Bench')"));
        source->TB_ODD.first();
        Gen98CompartmentReader reader(*source, BezBarvy1);
        while (auto odd = reader.next())
            central::zapisOddeleni(*db, *odd, 1, 0, 0);
        db->commit();
        db->execute(QStringLiteral("ANALYZE"));
        loadSeconds = secondsSince(start);
        rows = unitRows(1, 0);
        server.createDatabase(QStringLiteral("lhp_bench_other"));
        other = server.connect(QStringLiteral("lhp_bench_other"));
        central::createSchema(*other);
    }
    qint64 unitRows(qint64 kod, qint64 kodId) { return unitRowsIn(*db, kod, kodId); }
    static qint64 unitRowsIn(sql::Connection &in, qint64 kod, qint64 kodId)
    {
        qint64 n = 0;
        for (const QString &t : central::tablesChildrenFirst() + QStringList{QStringLiteral("LHC")})
            n += in.select(QStringLiteral("SELECT count(*) FROM %1 WHERE ").arg(t) + central::unitCondition(),
                            central::unitParams(kod, kodId))
                     .rows[0][0]
                     .toLongLong();
        return n;
    }
    void dropUnit(qint64 kod, qint64 kodId) { dropUnitIn(*db, kod, kodId); }
    static void dropUnitIn(sql::Connection &in, qint64 kod, qint64 kodId)
    {
        for (const QString &t : central::tablesChildrenFirst() + QStringList{QStringLiteral("LHC")})
            in.execute(QStringLiteral("DELETE FROM %1 WHERE ").arg(t) + central::unitCondition(),
                        central::unitParams(kod, kodId));
    }
};

CentralBenchDb &benchDb()
{
    static CentralBenchDb db;
    return db;
}

// The reference copy: per table one INSERT ... SELECT with the new pair,
// in one transaction.
void plainCopy(sql::Connection &db, qint64 newKod)
{
    db.begin();
    for (const QString &t : QStringList{QStringLiteral("LHC")} + central::tablesParentsFirst()) {
        QStringList columns = central::tableColumns(db, t);
        QStringList select = columns;
        select[columns.indexOf(QStringLiteral("LHC_KOD"))] = QString::number(newKod);
        db.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE LHC_KOD = 1 AND LHC_KOD_ID = 0")
                       .arg(t, columns.join(QStringLiteral(", ")), select.join(QStringLiteral(", "))));
    }
    db.commit();
}

void BM_CopyWholeUnitBesidePlainInsertSelect(benchmark::State &state)
{
    CentralBenchDb &c = benchDb();
    double ours = 0, plain = 0;
    qint64 copied = 0, newKod = 100;
    int failed = 0;
    for (auto _ : state) {
        ++newKod;
        auto start = Clock::now();
        const central::WholeUnitCopy copy = central::ButCopyLHCClick(*c.db, 1, 0, *c.db, newKod, 0, nullptr);
        const double pass = secondsSince(start);
        ours += pass;
        copied = copy.count.copied;
        failed += copy.count.failed;
        start = Clock::now();
        plainCopy(*c.db, newKod + 1000);
        plain += secondsSince(start);
        state.PauseTiming();
        if (c.unitRows(newKod, 0) != c.rows || c.unitRows(newKod + 1000, 0) != c.rows)
            state.SkipWithError("a copy lost rows");
        c.dropUnit(newKod, 0);
        c.dropUnit(newKod + 1000, 0);
        state.ResumeTiming();
        state.SetIterationTime(pass);
    }
    const double passes = double(state.iterations());
    state.counters["rows"] = double(c.rows);
    state.counters["copied"] = double(copied);
    state.counters["failed"] = failed;
    state.counters["load_s"] = c.loadSeconds;
    state.counters["plain_ms"] = plain / passes * 1000.0;
    state.counters["ours_per_plain"] = ours / plain;
}
BENCHMARK(BM_CopyWholeUnitBesidePlainInsertSelect)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

void BM_CopyWholeUnitIntoSecondDatabase(benchmark::State &state)
{
    CentralBenchDb &c = benchDb();
    double ours = 0, within = 0;
    qint64 copied = 0, newKod = 200;
    int failed = 0;
    for (auto _ : state) {
        ++newKod;
        auto start = Clock::now();
        const central::WholeUnitCopy copy = central::ButCopyLHCClick(*c.db, 1, 0, *c.other, newKod, 0, nullptr);
        const double pass = secondsSince(start);
        ours += pass;
        copied = copy.count.copied;
        failed += copy.count.failed;
        start = Clock::now();
        central::ButCopyLHCClick(*c.db, 1, 0, *c.db, newKod, 0, nullptr);
        within += secondsSince(start);
        state.PauseTiming();
        if (CentralBenchDb::unitRowsIn(*c.other, newKod, 0) != c.rows || c.unitRows(newKod, 0) != c.rows)
            state.SkipWithError("a copy lost rows");
        CentralBenchDb::dropUnitIn(*c.other, newKod, 0);
        c.dropUnit(newKod, 0);
        state.ResumeTiming();
        state.SetIterationTime(pass);
    }
    const double passes = double(state.iterations());
    const double rowsPerSecond = double(c.rows) * passes / ours;
    const double withinPerSecond = double(c.rows) * passes / within;
    state.counters["rows"] = double(c.rows);
    state.counters["copied"] = double(copied);
    state.counters["failed"] = failed;
    state.counters["rows_per_s"] = rowsPerSecond;
    state.counters["within_rows_per_s"] = withinPerSecond;
    state.counters["ours_per_within"] = ours / within;
    std::printf("copy into a second database: %.0f rows/s (goal >= 50000), within one database %.0f rows/s, "
                "ratio %.2f\n",
                rowsPerSecond, withinPerSecond, ours / within);
}
BENCHMARK(BM_CopyWholeUnitIntoSecondDatabase)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

// The reference read: the same rows, compartment by compartment and table
// by table, through the same connection, without building the model.
std::size_t plainSelects(sql::Connection &db, const QList<central::CompartmentRef> &list)
{
    std::size_t values = 0;
    for (const central::CompartmentRef &ref : list)
        for (const QString &t : central::compartmentTables()) {
            const sql::ResultSet rs =
                db.select(QStringLiteral("SELECT * FROM %1 WHERE LHC_KOD = 1 AND LHC_KOD_ID = 0 AND ODD = :O AND "
                                         "ODD_ID = :I")
                              .arg(t),
                          {{QStringLiteral("O"), ref.odd}, {QStringLiteral("I"), ref.oddId}});
            for (const sql::Row &r : rs.rows)
                values += std::size_t(r.size());
        }
    return values;
}

void BM_ReadEveryCompartmentBesidePlainSelects(benchmark::State &state)
{
    CentralBenchDb &c = benchDb();
    double ours = 0, plain = 0, fetch = 0, build = 0;
    int compartments = 0, species = 0;
    std::size_t values = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        const QList<central::CompartmentRef> list = central::seznamOddeleni(*c.db, 1, 0);
        compartments = 0;
        species = 0;
        for (const central::CompartmentRef &ref : list) {
            // The same as NactiOddeleniZCentralniDatabaze, its two steps
            // timed apart: fetching the rows and building the elements
            // (with freeing them).
            const auto fetched = Clock::now();
            const central::CompartmentRows rows = central::nactiRadkyOddeleni(*c.db, 1, 0, ref);
            const auto built = Clock::now();
            fetch += std::chrono::duration<double>(built - fetched).count();
            {
                auto odd = central::sestavOddeleni(rows, ref);
                ++compartments;
                species += bench::speciesOf(*odd);
            }
            build += secondsSince(built);
        }
        const double pass = secondsSince(start);
        ours += pass;
        start = Clock::now();
        values = plainSelects(*c.db, list);
        plain += secondsSince(start);
        state.SetIterationTime(pass);
    }
    if (compartments != bench::kCompartments || species != bench::kSpeciesRows)
        state.SkipWithError("the read did not deliver every compartment and species row");
    const double passes = double(state.iterations());
    state.counters["compartments"] = compartments;
    state.counters["species"] = species;
    state.counters["plain_values"] = double(values);
    state.counters["plain_ms"] = plain / passes * 1000.0;
    state.counters["fetch_ms"] = fetch / passes * 1000.0;
    state.counters["build_ms"] = build / passes * 1000.0;
    state.counters["ours_per_plain"] = ours / plain;
    std::printf("read: ours %.0f ms (fetch %.0f, build %.0f), plain SELECTs %.0f ms, ratio %.2f (goal <= 1.5)\n",
                ours / passes * 1000.0, fetch / passes * 1000.0, build / passes * 1000.0, plain / passes * 1000.0,
                ours / plain);
}
BENCHMARK(BM_ReadEveryCompartmentBesidePlainSelects)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

} // namespace
