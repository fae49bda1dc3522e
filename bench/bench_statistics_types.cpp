// The site-classification statistics over the bench store with spread
// values (300 compartments, spread regions, forest types, target
// management sets and zones):
// - the whole run as a user starts it: the unit opened, every compartment
//   read and added to the nine sets (forest types twice, the type list,
//   trophic series, three target-set sets, zones, regions), the target
//   species completed from the plan folder, their tables and their
//   workbooks written;
// - the accumulation and the tables alone over compartments read before,
//   beside the same sums formed by SQL: the stand groups and storeys of
//   the read compartments loaded into an in-memory SQLite database in one
//   transaction and summed by GROUP BY (goal: ours at or below SQL's, the
//   ratio is printed).

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/reports/excel/SablonySestav.h"
#include "forest/reports/excel/SestavyExcel.h"
#include "forest/reports/statistics/StatisticsModule.h"
#include "forest/reports/statistics/VypoctyCelku.h"
#include "forest/reports/statistics/e_CiloveHS.h"
#include "forest/reports/statistics/e_LesniTypy.h"
#include "forest/reports/workbooks/SestavyLCR.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/unit/e_LesniCelek.h"

#include "SqlSrovnani.h"
#include "StatisticsBenchSupport.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace pluvo;
using Clock = std::chrono::steady_clock;

const QStringList &sadyTypu()
{
    static const QStringList sady{"PlochyLesnichTypu1MN", "PlochyLesnichTypuCil_HSMN", "PlochyLesnichTypuDobrevanMN",
                                  "PlochyTrofickychRadMN", "PlochyCilHSzLTMN", "PlochyCilHSzHSMN",
                                  "PlochyCilHSDrevMN", "PlochyLvsMN", "PlochyPloMN"};
    return sady;
}

// The run as a user starts it: tables and workbooks; their number.
void BM_SiteStatisticsRunWithTablesAndWorkbooks(benchmark::State &state)
{
    bench::Gen98BenchStore &store = bench::workbookStore();
    int tabulek = 0, sesitu = 0;
    for (auto _ : state) {
        TLesniCelek unit;
        bench::openUnitOn(unit, store);
        for (const QString &s : sadyTypu())
            StatistickaSadaCelku(unit, s)->SetProvadetVypocet(true);
        if (!ProvedVypocty(unit)) {
            std::fprintf(stderr, "%s\n", qPrintable(store.host.messages().join(QLatin1Char('\n'))));
            std::abort();
        }
        tabulek = int(UlozVypocty(unit).soubory.size());
        sesitu = int(VystupDoExceluProSestavyLCR(unit).size());
    }
    state.counters["tables"] = tabulek;
    state.counters["workbooks"] = sesitu;
    state.counters["compartments"] = bench::kCompartments;
}
BENCHMARK(BM_SiteStatisticsRunWithTablesAndWorkbooks)->Iterations(2)->Unit(benchmark::kMillisecond);

std::vector<std::unique_ptr<TOddeleni>> &oddeleniTypu()
{
    static std::vector<std::unique_ptr<TOddeleni>> all = [] {
        std::vector<std::unique_ptr<TOddeleni>> out;
        auto m = bench::statisticsStore().folder.open();
        m->TB_ODD.first();
        Gen98CompartmentReader reader(*m, BezBarvy1);
        while (auto odd = reader.next())
            out.push_back(std::move(odd));
        return out;
    }();
    return all;
}

// Our sets over the read compartments, the target species and the tables.
// Neither side is inlined, so that an instruction count of each can be
// taken from one run.
[[gnu::noinline]] double naseTypy(const QString &slozka)
{
    const auto start = Clock::now();
    TPlochyLesnichTypuMN podleHS, podleCile;
    TPlochyLesnichTypuDobrevanMN typy;
    TPlochyTrofickychRadMN trof;
    TPlochyCilHSzLTMN cilLT;
    TPlochyCilHSzHSMN cilHS;
    TPlochyCilHSDrevMN cilDr;
    TPlochyLvsMN lvs;
    TPlochyPLOMN plo;
    TStatistickaMnozina *sady[] = {&podleHS, &podleCile, &typy, &trof, &cilLT, &cilHS, &cilDr, &lvs, &plo};
    for (TStatistickaMnozina *s : sady)
        s->SetProvadetVypocet(true);
    for (auto &odd : oddeleniTypu())
        for (TStatistickaMnozina *s : sady) {
            s->SetinputOddeleni(odd.get());
            if (s == &podleCile)
                s->PripoctiOddeleniCIL_HS();
            else
                s->PripoctiOddeleni();
            s->SetinputOddeleni(nullptr);
        }
    cilDr.dopocitejDreviny(slozka);
    const char *soubory[] = {"CHS_LT", "Cil_HS_LT", "LT_LT", "TROF", "CilHSzLT", "CilHSzHS", "CilHSDr", "Lvs", "PLO"};
    for (size_t i = 0; i < std::size(sady); ++i)
        sady[i]->DoTabulky(slozka + QLatin1Char('/') + QLatin1String(soubory[i]) + QStringLiteral(".db"));
    return bench::secondsSince(start);
}

// The same stand groups and storeys into SQLite, summed by GROUP BY.
[[gnu::noinline]] double sqlTypy(long &radku)
{
    const auto start = Clock::now();
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    bench::sqlProved(db, "CREATE TABLE ps (id INTEGER, plocha REAL, lt TEXT, slt TEXT, cil_hs INTEGER, lvs INTEGER, "
                "les_obl TEXT, hs TEXT)");
    bench::sqlProved(db, "CREATE TABLE etaz (ps INTEGER, cil_hs INTEGER, plocha REAL)");
    bench::sqlProved(db, "BEGIN");
    sqlite3_stmt *p = nullptr, *e = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO ps VALUES (?,?,?,?,?,?,?,?)", -1, &p, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO etaz VALUES (?,?,?)", -1, &e, nullptr);
    const CteniHodnoty &cilHS = cteni(TPorostniSkupina::staticClass(), "CIL_HS");
    const CteniHodnoty &lvs = cteni(TPorostniSkupina::staticClass(), "LVS");
    const CteniHodnoty &lesObl = cteni(TPorost::staticClass(), "LES_OBL");
    const CteniHodnoty &hs = cteni(TEtaz::staticClass(), "HS");
    const CteniHodnoty &cilHSzHS = cteni(TEtaz::staticClass(), "CIL_HSzHS");
    const CteniHodnoty &etazPP = cteni(TEtaz::staticClass(), "ETAZ_PP");
    auto text = [](sqlite3_stmt *st, int i, const QString &t) {
        const QByteArray b = t.toUtf8();
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    };
    int id = 0;
    radku = 0;
    for (auto &odd : oddeleniTypu())
        ProKazdouSkupinuOddeleni(*odd, [&](TPorost &por, TPorostniSkupina &psk) {
            ++id;
            QString prvniHS;
            bool prvni = true;
            for (TEtaz *etaz : ChildrenOf<TEtaz>(psk.ExistujiciEtazMN())) {
                if (prvni)
                    prvniHS = hs.text(*etaz);
                prvni = false;
                sqlite3_bind_int(e, 1, id);
                sqlite3_bind_int64(e, 2, cilHSzHS.cele(*etaz));
                sqlite3_bind_double(e, 3, etazPP.realne(*etaz));
                sqlite3_step(e);
                sqlite3_reset(e);
                ++radku;
            }
            sqlite3_bind_int(p, 1, id);
            sqlite3_bind_double(p, 2, psk.Plocha());
            text(p, 3, psk.LT());
            text(p, 4, psk.SLT());
            sqlite3_bind_int64(p, 5, cilHS.cele(psk));
            sqlite3_bind_int64(p, 6, lvs.cele(psk));
            text(p, 7, lesObl.text(por));
            if (prvni)
                sqlite3_bind_null(p, 8);
            else
                text(p, 8, prvniHS);
            sqlite3_step(p);
            sqlite3_reset(p);
            ++radku;
        });
    sqlite3_finalize(p);
    sqlite3_finalize(e);
    bench::sqlProved(db, "COMMIT");
    static const char *const dotazy[] = {
        "SELECT SUBSTR(TRIM(hs), -2, 1), TRIM(lt), SUM(plocha) FROM ps WHERE hs IS NOT NULL GROUP BY 1, 2",
        "SELECT cil_hs, TRIM(lt), SUM(plocha) FROM ps WHERE hs IS NOT NULL GROUP BY 1, 2",
        "SELECT TRIM(lt), TRIM(slt), SUM(plocha) FROM ps GROUP BY 1, 2",
        "SELECT SUBSTR(TRIM(lt), 2, 1), SUM(plocha) FROM ps GROUP BY 1",
        "SELECT cil_hs, SUM(plocha) FROM ps GROUP BY 1",
        "SELECT cil_hs, SUM(plocha) FROM etaz GROUP BY 1",
        "SELECT cil_hs, SUM(plocha) FROM ps GROUP BY 1",
        "SELECT lvs, SUM(plocha) FROM ps GROUP BY 1",
        "SELECT les_obl, SUM(plocha) FROM ps GROUP BY 1",
    };
    bench::sqlDotazyDoKonce(db, dotazy);
    sqlite3_close(db);
    return bench::secondsSince(start);
}

void BM_SiteAccumulationAndTablesBesideSql(benchmark::State &state)
{
    oddeleniTypu();
    QTemporaryDir dir;
    double nase = 0, sql = 0;
    long radku = 0;
    for (auto _ : state) {
        const double n = naseTypy(dir.path());
        sql += sqlTypy(radku);
        nase += n;
        state.SetIterationTime(n);
    }
    bench::vypisPomerSql(state, "site statistics", nase, sql, radku);
}
BENCHMARK(BM_SiteAccumulationAndTablesBesideSql)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
