// One compartment of a state-enterprise unit read from its PostgreSQL
// database: 100 stands, each with a stand group, two storeys, three species
// per storey, a damage row and a special status, read by the unit's reader
// (a query per table of the compartment, in one transaction). Its
// reference, in the same run and through the same connection, is one
// SELECT joining the stand, group, storey and species rows of the same
// compartment. Goal: at most 3 times the joined SELECT and at most 1 s;
// the ratio is printed.

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/codelists/Ciselnik.h"
#include "forest/model/ForestModelModule.h"
#include "forest/plan/PlanModule.h"
#include "forest/unit/ForestUnitModule.h"
#include "forest/unit/sources/PodnikLCR.h"
#include "forest/unit/tests/LcrSchema.h"

#include "platform/core/startup/CoreRegistration.h"
#include "platform/port/sql/PgConnection.h"
#include "platform/port/sql/testing/PgTestServer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace pluvo;
using Clock = std::chrono::steady_clock;

// Keep this at 100 or below: the fill puts 20 stands under each DIL letter and T_DIL gets only the
// rows A to E, so a 101st stand (i = 100) would carry the letter F, which has no T_DIL row.
constexpr int kStands = 100;
constexpr int kCompartment = 7;

// The steady clock never runs backwards, so a change of the system time cannot distort a pass.
double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Rows of the compartment's tables, built as one multi-row INSERT each.
void fillEnterpriseCompartment(sql::Connection &db)
{
    // Each list gathers one parenthesised tuple per row, joined by commas below. With 100 stands
    // that makes 100 tuples each in por, psk and zvs, 200 each in etaz and poskoz, and 600 in
    // drevin.
    QStringList por, psk, etaz, drevin, poskoz, zvs;
    const QStringList species = {QStringLiteral("SM"), QStringLiteral("BK"), QStringLiteral("JD")};
    for (int i = 0; i < kStands; ++i) {
        // For i = 47 the letter is C (47 / 20 = 2), the stand 8 (47 % 20 + 1) and the last key
        // value 12 (10 + 47 % 5), which gives the key 1, 7, 'C', '8', 12.
        const QString dil = QString(QChar(u'A' + i / 20));
        const QString stand = QString::number(i % 20 + 1);
        // Each arg call fills the lowest markers still open: %1, then %2 and %3 together, then %4.
        // The finished key holds no percent sign, so the arg calls that follow it in the row
        // templates can only hit their own markers.
        const QString key = QStringLiteral("1, %1, '%2', '%3', %4").arg(kCompartment).arg(dil, stand).arg(10 + i % 5);
        por << QStringLiteral("(%1, '1', '16a', '1', '54', NULL, 'porost %2', NULL, NULL, 'R3', 'P07', NULL)")
                   .arg(key)
                   .arg(i);
        psk << QStringLiteral("(%1, '1a', 2.75, 2.80, 2.50, 'x3', 200100, '3K', '3K1', NULL, NULL, 600001, "
                              "'skupina %2', '2')")
                   .arg(key)
                   .arg(i);
        zvs << QStringLiteral("(%1, '5')").arg(key);
        for (int e = 0; e < 2; ++e) {
            const QString storey = e == 0 ? QStringLiteral("01") : QStringLiteral("2");
            // The number runs from 40 to 99 in the first storey and is 30 lower in the second, so
            // it stays at 10 or more: i = 47 gives 87 and 57. The '1a' has to equal the one in the
            // psk tuple, as the reference joins on PSK.
            etaz << QStringLiteral("(%1, '1a', '%2', 1, %3, 9, 30, 'P', 0.5)").arg(key, storey).arg(40 + i % 60 - 30 * e);
            // The three species of a storey get 60, 20 and 20, which add up to 100.
            for (int s = 0; s < species.size(); ++s)
                drevin << QStringLiteral("(%1, '1a', '%2', '%3', %4, 7, 24, 'b28', 350)")
                              .arg(key, storey, species[s])
                              .arg(s == 0 ? 60 : 20);
            // Outside the species loop, so there is one damage row per storey; it names SM, a
            // species every storey has.
            poskoz << QStringLiteral("(%1, '1a', '%2', 'SM', 60, '4', 3)").arg(key, storey);
        }
    }
    db.begin();
    // None of these INSERTs names its columns, so the values must follow the column order that
    // createLcrSchema gives each table.
    db.execute(QStringLiteral("INSERT INTO T_LHC VALUES (7, 1, 'Bench')"));
    db.execute(QStringLiteral("INSERT INTO T_ODD VALUES (1, %1)").arg(kCompartment));
    db.execute(QStringLiteral("INSERT INTO T_DIL VALUES (1, %1, 'A'), (1, %1, 'B'), (1, %1, 'C'), (1, %1, 'D'), "
                              "(1, %1, 'E')")
                   .arg(kCompartment));
    db.execute(QStringLiteral("INSERT INTO T_POR VALUES ") + por.join(QLatin1Char(',')));
    db.execute(QStringLiteral("INSERT INTO T_PSK VALUES ") + psk.join(QLatin1Char(',')));
    db.execute(QStringLiteral("INSERT INTO T_ZVS VALUES ") + zvs.join(QLatin1Char(',')));
    db.execute(QStringLiteral("INSERT INTO T_ETAZ VALUES ") + etaz.join(QLatin1Char(',')));
    db.execute(QStringLiteral("INSERT INTO T_DREVIN VALUES ") + drevin.join(QLatin1Char(',')));
    db.execute(QStringLiteral("INSERT INTO T_POSKOZ VALUES ") + poskoz.join(QLatin1Char(',')));
    db.commit();
    // Gives the planner statistics for the freshly filled tables. Without them it could pick a
    // poor plan for the four-table join and make the reference look slower than it is.
    db.execute(QStringLiteral("ANALYZE"));
}

// Set up in a fixed order: the server must be running, the database must exist before the
// connection, and the schema before the rows. Without a server there is nothing to measure, so the
// program stops.
struct EnterpriseBenchDb {
    sql::testing::PgTestServer &server = sql::testing::PgTestServer::shared();
    std::unique_ptr<sql::PgConnection> db;
    EnterpriseBenchDb()
    {
        if (!server.running()) {
            std::fprintf(stderr, "%s\n", qPrintable(server.error()));
            std::abort();
        }
        RegisterCoreClasses();
        InitCodeListsModule();
        InitForestModelModule();
        InitPlanModule();
        InitForestUnitModule();
        server.createDatabase(QStringLiteral("lcr_bench"));
        db = server.connect(QStringLiteral("lcr_bench"));
        createLcrSchema(*db);
        fillEnterpriseCompartment(*db);
    }
};

// Built on the first call and kept, so the modules are registered and the database filled once,
// however often the benchmark function is entered.
EnterpriseBenchDb &benchDb()
{
    static EnterpriseBenchDb db;
    return db;
}

// The reference: the stand, group, storey and species rows of the
// compartment in one joined SELECT, every value touched.
qint64 joinedSelect(sql::Connection &db)
{
    // Each JOIN repeats the whole key of the level above, so no row pairs with a foreign parent.
    // The result is 100 stands x 1 group x 2 storeys x 3 species = 600 rows.
    const sql::ResultSet rs = db.select(
        QStringLiteral("SELECT p.*, g.*, e.*, d.* FROM T_POR p"
                       " JOIN T_PSK g ON g.LHC_ID = p.LHC_ID AND g.ODD = p.ODD AND g.DIL = p.DIL AND g.POR = p.POR"
                       " JOIN T_ETAZ e ON e.LHC_ID = g.LHC_ID AND e.ODD = g.ODD AND e.DIL = g.DIL AND e.POR = g.POR"
                       " AND e.PSK = g.PSK"
                       " JOIN T_DREVIN d ON d.LHC_ID = e.LHC_ID AND d.ODD = e.ODD AND d.DIL = e.DIL AND d.POR = e.POR"
                       " AND d.PSK = e.PSK AND d.ETAZ = e.ETAZ"
                       " WHERE p.LHC_ID = :ID AND p.ODD = :ODD"),
        {{QStringLiteral("ID"), 1}, {QStringLiteral("ODD"), kCompartment}});
    // The count depends on every cell, so the loop has to visit them all.
    qint64 cells = 0;
    for (const sql::Row &row : rs.rows)
        for (const QVariant &v : row)
            cells += v.isValid() ? 1 : 0;
    return cells;
}

void BM_EnterpriseCompartment(benchmark::State &state)
{
    // Fetched before the loop, which keeps the filling of the database out of the measured time.
    EnterpriseBenchDb &b = benchDb();
    double ours = 0, reference = 0;
    int runs = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        // The compartment lives until the end of the pass, after both clocks have been read, so
        // freeing it counts for neither side.
        std::unique_ptr<TOddeleni> odd = NactiOddeleniDleCisla_LCR(*b.db, QStringLiteral("1"), kCompartment);
        ours += secondsSince(start);
        // A null result leaves the count at 0 and so fails the same check as a compartment with
        // stands left out.
        int stands = 0;
        if (odd)
            for (TDilec *sub : ChildrenOf<TDilec>(odd->DilecMN()))
                stands += int(ChildrenOf<TPorost>(sub->PorostMN()).size());
        if (stands != kStands)
            state.SkipWithError("the compartment was not read whole");
        start = Clock::now();
        benchmark::DoNotOptimize(joinedSelect(*b.db));
        reference += secondsSince(start);
        ++runs;
    }
    ours /= runs;
    reference /= runs;
    // The benchmark's own time spans the reader, the check and the reference together; the
    // reader's time alone is in this counter.
    state.counters["compartment_s"] = ours;
    state.counters["joined_select_s"] = reference;
    state.counters["ratio"] = reference > 0 ? ours / reference : 0;
    std::printf("enterprise compartment of %d stands: %.4f s, joined SELECT %.4f s, ratio %.2f (goal <= 3, <= 1 s)\n",
                kStands, ours, reference, reference > 0 ? ours / reference : 0.0);
}
// The count is fixed at 20, so both means always rest on the same number of alternating passes.
BENCHMARK(BM_EnterpriseCompartment)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
