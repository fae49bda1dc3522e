// The storey lists of a plan over the bench store in its variant with
// spread values (300 compartments, 6,000 storeys in groups of two, 150,000
// species rows):
// - the whole run as a user starts it: the unit opened, every compartment
//   read and added to the seventeen storey lists (age degrees, cleanings
//   and thinnings, the checking lists), their tables written, then their
//   workbooks filled from the templates;
// - the accumulation and the tables alone over compartments read before,
//   beside the same lists selected by SQL: the storeys and species rows of
//   the read compartments loaded into an in-memory SQLite database in one
//   transaction and the seventeen lists selected from it (goal: ours at or
//   below SQL's, the ratio is printed).

#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/reports/excel/SablonySestav.h"
#include "forest/reports/excel/SestavyExcel.h"
#include "forest/reports/statistics/StatisticsModule.h"
#include "forest/reports/statistics/VypoctyCelku.h"
#include "forest/reports/statistics/e_EtazeDleStupnu.h"
#include "forest/reports/statistics/e_ProbirkyVEtazich.h"
#include "forest/reports/statistics/e_SeznamyEtazi.h"
#include "forest/reports/workbooks/SestavyLCR.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/unit/e_LesniCelek.h"

#include "SqliteBench.h"
#include "StatisticsBenchSupport.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using namespace pluvo;
using Clock = std::chrono::steady_clock;

// The names under which a unit hands out its seventeen sets. Only the whole run uses them;
// naseSeznamy builds the same lists from their classes, in the same order.
const QStringList &slotySeznamu()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid and later iterations do not build it again.
    static const QStringList sloty{
        "LEtazStup1MN",         "LEtazStup1DrevMN",         "LViceEtazStup1aMN", "LViceEtazStup2aMN",
        "LViceEtazStup3aMN",    "LViceEtazStup4aMN",        "LViceEtazStupVseMN", "LSeznDrevinHmotnMN",
        "LZpusobZjZasobMN",     "LHoliny_vxyzMN",           "LMytEtZakm6MN",     "LPlanovaneProrezavky",
        "LPlanovaneProrezavkyNal1", "LProbirkaDo40",        "LProbirkaDo40Nal1", "LProbirkaNad40",
        "LProbirkaNad40Nal1"};
    return sloty;
}

// Ends the benchmark when the calculation fails: the messages gathered by the store's host go to
// stderr first, since after the abort nothing could show them, and no time is reported for a
// failed run.
[[noreturn]] void konecBehu()
{
    std::fprintf(stderr, "%s\n", qPrintable(bench::workbookStore().host.messages().join(QLatin1Char('\n'))));
    std::abort();
}

// The run as a user starts it: statistics, tables, workbooks.
void BM_StoreyListsWholeRun(benchmark::State &state)
{
    // Called for its effect alone: the store has to exist before the loop, or writing it would
    // fall into the first measured iteration.
    bench::workbookStore();
    // The two times add up over the iterations and are divided by their number below, while the
    // two counts keep the value of the last iteration.
    double tabulky = 0, sestavy = 0;
    int souboru = 0, sesitu = 0;
    for (auto _ : state) {
        // The clock starts before the unit is constructed. The unit is destroyed at the end of the
        // loop body, after the time was handed over, so freeing it is not measured.
        const auto start = Clock::now();
        TLesniCelek unit;
        bench::openUnitOn(unit, bench::workbookStore());
        // The sets belong to this unit, so they are looked up again in each iteration, after the
        // opening and before the calculation.
        for (const QString &s : slotySeznamu())
            StatistickaSadaCelku(unit, s)->SetProvadetVypocet(true);
        if (!ProvedVypocty(unit))
            konecBehu();
        souboru = int(UlozVypocty(unit).soubory.size());
        // Counted from the start of the iteration, so opening the unit and reading the
        // compartments are part of this share.
        tabulky += bench::secondsSince(start);
        const auto startSestav = Clock::now();
        sesitu = int(VystupDoExceluProSestavyLCR(unit).size());
        sestavy += bench::secondsSince(startSestav);
        // Measured from the start again, so it covers both shares: 9 s for the tables and 6 s for
        // the workbooks would give 15 s.
        state.SetIterationTime(bench::secondsSince(start));
    }
    // Sums become means here: two iterations of 3.0 s and 3.2 s give 3.1 s, shown as 3100 in the
    // millisecond counters.
    const double n = double(state.iterations());
    state.counters["tables"] = souboru;
    state.counters["workbooks"] = sesitu;
    state.counters["statistics_and_tables_ms"] = tabulky / n * 1000.0;
    state.counters["workbooks_ms"] = sestavy / n * 1000.0;
    std::printf("storey lists: statistics and %d tables %.3f s, %d workbooks %.3f s (goal: the whole run <= 20 s)\n",
                souboru, tabulky / n, sesitu, sestavy / n);
}
BENCHMARK(BM_StoreyListsWholeRun)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// The compartments of the store, read once (the store written first).
std::vector<std::unique_ptr<TOddeleni>> &oddeleniEtazi()
{
    // Asks for the store first because the compartments are read from it; the returned reference
    // is not needed here.
    bench::workbookStore();
    return bench::spreadBenchCompartments();
}

// Our seventeen lists over the read compartments and their tables; the
// rows listed.
double naseSeznamy(const QString &slozka, long &radku)
{
    // Building the list objects is timed too, as the SQL side is timed with the creation of its
    // database.
    const auto start = Clock::now();
    std::vector<std::unique_ptr<TStatistickaMnozina>> sady;
    sady.push_back(std::make_unique<TEtazStup1MN>());
    sady.push_back(std::make_unique<TEtazStup1DrevMN>());
    sady.push_back(std::make_unique<TViceEtazStup1aMN>());
    sady.push_back(std::make_unique<TViceEtazStup2aMN>());
    sady.push_back(std::make_unique<TViceEtazStup3aMN>());
    sady.push_back(std::make_unique<TViceEtazStup4aMN>());
    sady.push_back(std::make_unique<TViceEtazStupVseMN>());
    sady.push_back(std::make_unique<TSeznDrevinHmotnMN>());
    sady.push_back(std::make_unique<TZpusobZjZasobMN>());
    sady.push_back(std::make_unique<THoliny_vxyzMN>());
    sady.push_back(std::make_unique<TMytEtZakm6MN>());
    // One class serves the last six lists, and the type set here tells them apart. It has to be
    // set before the first compartment is added. With the eleven lists above this makes seventeen.
    for (TTypProbirkyVEtazich typ : {PlanovaneProrezavky, PlanovaneProrezavkyNal1, ProbirkaDo40, ProbirkaDo40Nal1,
                                     ProbirkaNad40, ProbirkaNad40Nal1}) {
        auto s = std::make_unique<TProbirkyVEtazichMN>();
        s->TypProbirkyVEtazich = typ;
        sady.push_back(std::move(s));
    }
    for (auto &s : sady)
        s->SetProvadetVypocet(true);
    // Each compartment passes through all the lists before the next one is taken. A list only
    // borrows the compartment, which stays owned by the shared vector, and the pointer is cleared
    // after each addition so that no list keeps it.
    for (auto &odd : oddeleniEtazi())
        for (auto &s : sady) {
            s->SetinputOddeleni(odd.get());
            s->PripoctiOddeleni();
            s->SetinputOddeleni(nullptr);
        }
    // The caller's variable is reused between runs, so the count starts from zero here.
    radku = 0;
    // Numbers the table files T0.db to T16.db, so that no list writes over the table of another.
    int i = 0;
    for (auto &s : sady) {
        radku += s->GetCount();
        s->DoTabulky(slozka + QStringLiteral("/T%1.db").arg(i++));
    }
    return bench::secondsSince(start);
}

// The same storeys and species rows into SQLite in one transaction, the
// seventeen lists selected from them; the rows selected.
double sqlSeznamy(long &radku)
{
    // Loading the rows is part of the SQL time, not only the selects.
    const auto start = Clock::now();
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    // The insert below names no columns, so the order here fixes the bind numbers 1 to 26. A
    // column added or moved has to be changed in all three places.
    bench::sqlExec(db, "CREATE TABLE etaz (id INTEGER, skupina INTEGER, odd INTEGER, dil TEXT, por TEXT, psk TEXT, "
                 "etaz TEXT, vek INTEGER, zakm INTEGER, psk_p REAL, etaz_ps REAL, etaz_pp REAL, stare TEXT, "
                 "m_z INTEGER, hs TEXT, to_p REAL, zas INTEGER, tez INTEGER, mzd INTEGER, vxyz INTEGER, "
                 "pro_p REAL, pro_poc INTEGER, pro_nal TEXT, tv_p REAL, tv_poc INTEGER, tv_nal TEXT)");
    bench::sqlExec(db, "CREATE TABLE drevina (etaz INTEGER, poradi INTEGER, kod TEXT, zast INTEGER, vyska INTEGER, "
                 "hmot REAL)");
    // Without an open transaction SQLite would commit after every single insert, and the loading
    // would mostly measure that.
    bench::sqlExec(db, "BEGIN");
    sqlite3_stmt *e = nullptr, *d = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO etaz VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &e,
                       nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO drevina VALUES (?,?,?,?,?,?)", -1, &d, nullptr);
    const auto text = bench::bindText;
    // Both numbers run on across compartments, so they are unique in the whole database. Two
    // groups of two storeys give ids 1, 2, 3, 4 and group numbers 1, 1, 2, 2.
    int id = 0, skupina = 0;
    for (auto &odd : oddeleniEtazi())
        TStatistickaMnozina::proKazdyPorost(*odd, [&](TDilec &dil, TPorost &por) {
            TPorostniSkupina *posledni = nullptr;
            TStatistickaMnozina::proKazdouEtazPorostu(por, [&](TPorostniSkupina &psk, TEtaz &etaz) {
                // A new group is recognised by its address differing from the last one, which
                // relies on the storeys of a group coming one after another. The pointer starts as
                // null in each stand, so its first storey always opens a new number.
                if (&psk != posledni) {
                    posledni = &psk;
                    ++skupina;
                }
                // Raised before the species are visited, because their rows carry this number
                // although the storey's own row is inserted after them.
                ++id;
                int poradi = 0;
                TStatistickaMnozina::proKazdouDrevinu(etaz, [&](TDrevina &dr) {
                    sqlite3_bind_int(d, 1, id);
                    sqlite3_bind_int(d, 2, poradi++);
                    text(d, 3, dr.DR_ZKR());
                    sqlite3_bind_int(d, 4, dr.FZAST);
                    sqlite3_bind_int(d, 5, dr.FVYSKA);
                    sqlite3_bind_double(d, 6, dr.HMOT());
                    sqlite3_step(d);
                    // A statement must be reset before it can be bound again. The old bindings
                    // survive the reset, so every column is bound anew for each row.
                    sqlite3_reset(d);
                });
                sqlite3_bind_int(e, 1, id);
                sqlite3_bind_int(e, 2, skupina);
                sqlite3_bind_int(e, 3, odd->ODD());
                text(e, 4, dil.DIL());
                text(e, 5, por.POR());
                text(e, 6, psk.PSK());
                text(e, 7, etaz.ETAZ());
                sqlite3_bind_int(e, 8, etaz.FVEK);
                sqlite3_bind_int(e, 9, etaz.FZAKM);
                sqlite3_bind_double(e, 10, psk.Plocha());
                sqlite3_bind_double(e, 11, etaz.FETAZ_PS);
                sqlite3_bind_double(e, 12, etaz.FETAZ_PP);
                text(e, 13, psk.FStareOzn);
                sqlite3_bind_int(e, 14, etaz.FM_Z_ZASOBY);
                text(e, 15, etaz.FHS);
                sqlite3_bind_double(e, 16, etaz.FTO_P);
                sqlite3_bind_int(e, 17, etaz.Etaz_ZAS_CELK());
                sqlite3_bind_int(e, 18, etaz.SoucetDrevin("DR_TO"));
                // Stored as 1 or 0 because the queries compare these columns with 1.
                sqlite3_bind_int(e, 19, etaz.MusiBytMZD() ? 1 : 0);
                sqlite3_bind_int(e, 20, etaz.JeIndex_vxyz() ? 1 : 0);
                sqlite3_bind_double(e, 21, etaz.FPRO_P);
                sqlite3_bind_int(e, 22, etaz.FPRO_POC);
                text(e, 23, etaz.FPRO_NAL);
                sqlite3_bind_double(e, 24, etaz.FTV_P);
                sqlite3_bind_int(e, 25, etaz.FTV_POC);
                text(e, 26, etaz.FTV_NAL);
                sqlite3_step(e);
                sqlite3_reset(e);
            });
        });
    // Both statements are finalized before the database is closed; sqlite3_close refuses while a
    // statement is still open.
    sqlite3_finalize(e);
    sqlite3_finalize(d);
    bench::sqlExec(db, "COMMIT");
    // True for a storey whose group holds at least two storeys. It refers to the outer table as e,
    // so each query that takes it in has to use that alias.
    const char *vice = "(SELECT COUNT(*) FROM etaz x WHERE x.skupina = e.skupina) > 1";
    // A planned area counts above 0.005, or any area once the number of interventions is above
    // zero: 0.004 with count 0 is left out, 0.004 with count 1 is listed.
    const QString pror = QStringLiteral("(pro_p > 0.005 OR pro_poc > 0)");
    const QString prob = QStringLiteral("(tv_p > 0.005 OR tv_poc > 0)");
    // The division is between whole numbers, so (vek + 9) / 10 rounds up to the age degree: ages 1
    // to 10 give 1, age 11 gives 2 and age 0 gives 0, outside every degree list. Age 40 falls to
    // the younger thinnings, 41 to the older. REPLACE drops spaces, so ' 1' also matches '1'.
    const QStringList dotazy = {
        "SELECT * FROM etaz e WHERE (vek + 9) / 10 = 1 ORDER BY id",
        "SELECT e.*, d.* FROM drevina d JOIN etaz e ON d.etaz = e.id WHERE (e.vek + 9) / 10 = 1 "
        "ORDER BY e.id, d.poradi",
        QStringLiteral("SELECT * FROM etaz e WHERE (vek + 9) / 10 = 1 AND %1 ORDER BY id").arg(vice),
        QStringLiteral("SELECT * FROM etaz e WHERE (vek + 9) / 10 = 2 AND %1 ORDER BY id").arg(vice),
        QStringLiteral("SELECT * FROM etaz e WHERE (vek + 9) / 10 = 3 AND %1 ORDER BY id").arg(vice),
        QStringLiteral("SELECT * FROM etaz e WHERE (vek + 9) / 10 = 4 AND %1 ORDER BY id").arg(vice),
        QStringLiteral("SELECT * FROM etaz e WHERE %1 ORDER BY id").arg(vice),
        "SELECT e.*, d.* FROM drevina d JOIN etaz e ON d.etaz = e.id WHERE d.hmot > 0.05 ORDER BY e.id, d.poradi",
        "SELECT * FROM etaz WHERE m_z NOT IN (0, 4) ORDER BY id",
        "SELECT * FROM etaz e WHERE vxyz = 1 AND vek = 0 AND NOT EXISTS (SELECT 1 FROM drevina d WHERE d.etaz = e.id) "
        "ORDER BY id",
        "SELECT * FROM etaz WHERE zakm <= 6 AND mzd = 1 AND vek > 20 ORDER BY id",
        QStringLiteral("SELECT * FROM etaz WHERE %1 ORDER BY id").arg(pror),
        QStringLiteral("SELECT * FROM etaz WHERE %1 AND REPLACE(pro_nal, ' ', '') = '1' ORDER BY id").arg(pror),
        QStringLiteral("SELECT * FROM etaz WHERE %1 AND vek <= 40 ORDER BY id").arg(prob),
        QStringLiteral("SELECT * FROM etaz WHERE %1 AND vek <= 40 AND REPLACE(tv_nal, ' ', '') = '1' ORDER BY id")
            .arg(prob),
        QStringLiteral("SELECT * FROM etaz WHERE %1 AND vek > 40 ORDER BY id").arg(prob),
        QStringLiteral("SELECT * FROM etaz WHERE %1 AND vek > 40 AND REPLACE(tv_nal, ' ', '') = '1' ORDER BY id")
            .arg(prob),
    };
    radku = 0;
    for (const QString &dotaz : dotazy) {
        sqlite3_stmt *st = nullptr;
        sqlite3_prepare_v2(db, dotaz.toUtf8().constData(), -1, &st, nullptr);
        // Every row is stepped through, since SQLite produces rows only on demand; their columns
        // are not read.
        while (sqlite3_step(st) == SQLITE_ROW)
            ++radku;
        sqlite3_finalize(st);
    }
    // An in-memory database disappears when it is closed, so every call loads its rows into an
    // empty one.
    sqlite3_close(db);
    return bench::secondsSince(start);
}

void BM_StoreyListsBesideSql(benchmark::State &state)
{
    // Reads the compartments before the comparison begins, so that the side called first does not
    // bear the cost of it.
    oddeleniEtazi();
    const auto [naseRadky, sqlRadky] = bench::compareWithSql(state, "storey lists", naseSeznamy, sqlSeznamy);
    // The times compare only if both sides listed the same amount, so differing totals over the
    // seventeen lists stop the program.
    if (naseRadky != sqlRadky) {
        std::fprintf(stderr, "storey lists: %ld rows, SQL selects %ld\n", naseRadky, sqlRadky);
        std::abort();
    }
}
BENCHMARK(BM_StoreyListsBesideSql)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
