// The felling and task sets of a plan over the bench store with spread
// values (300 compartments, 150,000 species rows, fellings and levels
// spread):
// - the whole run as a user starts it: the unit opened, every compartment
//   read and added to the four felling lists, the five task lists, the
//   afforestation list and the volumes by species, their ten tables
//   written, then their eleven workbooks filled and saved (goal: at most
//   5 s together);
// - the accumulation and the tables alone over compartments read before,
//   beside the same rows of the read compartments loaded into an in-memory
//   SQLite database in one transaction and grouped by SQL (the felling
//   volumes by species and age degree, the storeys of each list): the
//   ratio ours to SQL is printed (goal at most 1.0).

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/reports/excel/SablonySestav.h"
#include "forest/reports/statistics/StatisticsModule.h"
#include "forest/reports/statistics/VypoctyCelku.h"
#include "forest/reports/statistics/e_Tezby.h"
#include "forest/reports/statistics/e_Ukoly.h"
#include "forest/reports/workbooks/BlokySestav.h"
#include "forest/reports/workbooks/SestavyLCR.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/unit/e_LesniCelek.h"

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

const QStringList &sadyTezeb()
{
    static const QStringList sady{"LVelkeTezbyMN",  "LDuvodyTezbyVsechnyMN", "LDuvodyTezbyPod80letMN",
                                  "LDuvodyTezbyVetsi1HaMN", "LUkolyTezby", "LUkolyTV", "LUkolyTVDo40",
                                  "LUkolyTVNad40",  "LUkolyProrez", "LUkolyZalesneni", "LKubikyTezbyDleDrevin"};
    return sady;
}

// The run as a user starts it: the tables and then the workbooks of the
// felling and task blocks; the files written.
int behTezeb(double &sekundyTabulek)
{
    const auto start = Clock::now();
    TLesniCelek unit;
    bench::runStatistics(unit, sadyTezeb());
    int souboru = int(UlozVypocty(unit).soubory.size());
    sekundyTabulek = bench::secondsSince(start);
    std::vector<BlokSestavy> bloky;
    for (const BlokSestavy &b : BlokySestavLCR())
        if (sadyTezeb().contains(QString::fromLatin1(b.slot)))
            bloky.push_back(b);
    souboru += int(ProvedBlokySestav(unit, bloky, bench::workbookStore().folder.program()).size());
    return souboru;
}

void BM_FellingsRunWithReadingAndWorkbooks(benchmark::State &state)
{
    bench::workbookStore();
    int souboru = 0;
    double tabulky = 0;
    for (auto _ : state) {
        double t = 0;
        souboru = behTezeb(t);
        tabulky += t;
    }
    state.counters["files"] = souboru;
    state.counters["tables_ms"] = tabulky / double(state.iterations()) * 1000.0;
    state.counters["compartments"] = bench::kCompartments;
}
BENCHMARK(BM_FellingsRunWithReadingAndWorkbooks)->Iterations(2)->Unit(benchmark::kMillisecond);

// The compartments of the store, read once.
std::vector<std::unique_ptr<TOddeleni>> &oddeleniTezeb()
{
    return bench::statisticsCompartments();
}

// Our eleven sets over the read compartments and their ten tables; the
// rows of the sets.
double naseTezby(const QString &slozka, long &radku)
{
    const auto start = Clock::now();
    TVelkeTezbyMN velke;
    TDuvodyTezbyVsechnyMN vse;
    TDuvodyTezbyPod80letMN pod80;
    TDuvodyTezbyVetsi1HaMN vetsi;
    TUkolyTezbyMN tezby;
    TUkolyTVMN tv;
    TUkolyTVDo40MN do40;
    TUkolyTVNad40MN nad40;
    TUkolyProrezMN pror;
    TUkolyZalesneniMN zales;
    TKubikyTezbyDleDrevinMN kubiky;
    const std::pair<TStatistickaMnozina *, const char *> sady[] = {
        {&velke, "VEL_TEZB.db"}, {&vse, "DUV_TEZBVse.db"}, {&pod80, "DUV_TEZBPod80.db"}, {&vetsi, "DUV_TEZB1ha.db"},
        {&tezby, "UkolyTez.db"}, {&tv, "UkTV.db"},         {&do40, "UkDo40.db"},         {&nad40, "UkNad40.db"},
        {&pror, "UkPror.db"},    {&zales, nullptr},        {&kubiky, "KubTezDr.db"}};
    for (const auto &[s, soubor] : sady)
        s->SetProvadetVypocet(true);
    for (auto &odd : oddeleniTezeb())
        for (const auto &[s, soubor] : sady) {
            s->SetinputOddeleni(odd.get());
            s->PripoctiOddeleni();
            s->SetinputOddeleni(nullptr);
        }
    radku = 0;
    for (const auto &[s, soubor] : sady) {
        radku += s->GetCount();
        if (soubor)
            s->DoTabulky(slozka + QLatin1Char('/') + QString::fromLatin1(soubor));
    }
    return bench::secondsSince(start);
}

void sqlTezby(sqlite3 *db, const char *sql)
{
    bench::sqlExecOrAbort(db, sql);
}

// The same storeys and species rows into SQLite in one transaction, the
// lists selected and the volumes grouped by SQL.
double sqlTezbyPocitani(long &radku)
{
    const auto start = Clock::now();
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    sqlTezby(db, "CREATE TABLE etaz (id INTEGER, sprava TEXT, revir TEXT, vek INTEGER, plocha_psk REAL, "
                 "to_p REAL, tv_p REAL, tv_poc INTEGER, pro_p REAL, pro_poc INTEGER, proc_hs INTEGER)");
    sqlTezby(db, "CREATE TABLE drevina (etaz INTEGER, kod TEXT, dr_to INTEGER, dr_tv INTEGER, tloustka INTEGER)");
    sqlTezby(db, "BEGIN");
    sqlite3_stmt *e = nullptr, *d = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO etaz VALUES (?,?,?,?,?,?,?,?,?,?,?)", -1, &e, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO drevina VALUES (?,?,?,?,?)", -1, &d, nullptr);
    const CteniHodnoty &vek = cteni(TEtaz::staticClass(), "VEK");
    const CteniHodnoty &toP = cteni(TEtaz::staticClass(), "TO_P");
    const CteniHodnoty &tvP = cteni(TEtaz::staticClass(), "TV_P");
    const CteniHodnoty &tvPoc = cteni(TEtaz::staticClass(), "TV_POC");
    const CteniHodnoty &proP = cteni(TEtaz::staticClass(), "PRO_P");
    const CteniHodnoty &proPoc = cteni(TEtaz::staticClass(), "PRO_POC");
    const CteniHodnoty &org1 = cteni(TPorost::staticClass(), "ORG_UROVEN1");
    const CteniHodnoty &org2 = cteni(TPorost::staticClass(), "ORG_UROVEN2");
    const CteniHodnoty &drTO = cteni(TDrevina::staticClass(), "DR_TO");
    const CteniHodnoty &drTV = cteni(TDrevina::staticClass(), "DR_TV");
    const CteniHodnoty &tloustka = cteni(TDrevina::staticClass(), "TLOUSTKA");
    auto text = [](sqlite3_stmt *st, int i, const QString &t) {
        const QByteArray b = t.toUtf8();
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    };
    int id = 0;
    radku = 0;
    for (auto &odd : oddeleniTezeb())
        TStatistickaMnozina::proKazdyPorost(*odd, [&](TDilec &, TPorost &por) {
            const QString sprava = org1.text(por), revir = org2.text(por);
            TStatistickaMnozina::proKazdouEtazPorostu(por, [&](TPorostniSkupina &psk, TEtaz &etaz) {
                ++id;
                TStatistickaMnozina::proKazdouDrevinu(etaz, [&](TDrevina &dr) {
                    sqlite3_bind_int(d, 1, id);
                    text(d, 2, dr.DR_ZKRVystup());
                    sqlite3_bind_int64(d, 3, drTO.cele(dr));
                    sqlite3_bind_int64(d, 4, drTV.cele(dr));
                    sqlite3_bind_int64(d, 5, tloustka.cele(dr));
                    sqlite3_step(d);
                    sqlite3_reset(d);
                    ++radku;
                });
                sqlite3_bind_int(e, 1, id);
                text(e, 2, sprava);
                text(e, 3, revir);
                sqlite3_bind_int64(e, 4, vek.cele(etaz));
                sqlite3_bind_double(e, 5, psk.Plocha());
                sqlite3_bind_double(e, 6, toP.realne(etaz));
                sqlite3_bind_double(e, 7, tvP.realne(etaz));
                sqlite3_bind_int64(e, 8, tvPoc.cele(etaz));
                sqlite3_bind_double(e, 9, proP.realne(etaz));
                sqlite3_bind_int64(e, 10, proPoc.cele(etaz));
                sqlite3_bind_int(e, 11, etaz.PROC_HS());
                sqlite3_step(e);
                sqlite3_reset(e);
                ++radku;
            });
        });
    sqlite3_finalize(e);
    sqlite3_finalize(d);
    sqlTezby(db, "COMMIT");
    static const char *const dotazy[] = {
        "SELECT d.kod, (e.vek + 9) / 10, SUM(d.dr_tv + d.dr_to), "
        "SUM(d.dr_to * d.tloustka) / NULLIF(SUM(d.dr_to), 0) FROM drevina d JOIN etaz e ON d.etaz = e.id "
        "WHERE d.dr_to > 0 OR d.dr_tv > 0 GROUP BY 1, 2",
        "SELECT * FROM etaz WHERE plocha_psk > 3.999 AND (proc_hs >= 50 OR to_p / plocha_psk >= 0.5)",
        "SELECT e.*, SUM(d.dr_to) FROM etaz e LEFT JOIN drevina d ON d.etaz = e.id GROUP BY e.id "
        "HAVING e.vek < 80 AND (SUM(d.dr_to) > 0 OR e.to_p > 0.001)",
        "SELECT * FROM etaz WHERE to_p > 1.001",
        "SELECT e.sprava, e.revir, e.id, e.tv_poc * e.tv_p, SUM(d.dr_tv) FROM etaz e LEFT JOIN drevina d "
        "ON d.etaz = e.id GROUP BY e.id HAVING e.tv_p > 0.001 OR SUM(d.dr_tv) > 0 ORDER BY 1, 2, 3",
        "SELECT sprava, revir, id, pro_poc * pro_p FROM etaz WHERE pro_p > 0.001 ORDER BY 1, 2, 3",
    };
    bench::sqlQueriesToTheEnd(db, {std::begin(dotazy), std::end(dotazy)});
    sqlite3_close(db);
    return bench::secondsSince(start);
}

void BM_FellingAccumulationAndTablesBesideSql(benchmark::State &state)
{
    oddeleniTezeb();
    bench::compareWithSql(state, "fellings and tasks", naseTezby, sqlTezbyPocitani);
}
BENCHMARK(BM_FellingAccumulationAndTablesBesideSql)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
