// The statistics of a plan over the bench store in its variant with spread
// values (300 compartments, 150,000 species rows):
// - the whole run as a user starts it: the unit opened, every compartment
//   read and added to the age-class, stock, dead-tree, rotation,
//   afforestation, tending and count sets, their tables written (goal: at
//   most 3 s);
// - the accumulation and the tables alone over compartments read before,
//   beside the same sums formed by SQL: the same rows of the read
//   compartments loaded into an in-memory SQLite database in one
//   transaction and summed by GROUP BY (goal: ours at or below SQL's, the
//   ratio is printed);
// - the damage, office and extract sets: the whole run with reading and
//   their seven tables, and their accumulation alone over compartments read
//   before, set by set (the species extract lists every one of the 150,000
//   species rows).

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/reports/statistics/StatisticsModule.h"
#include "forest/reports/statistics/VypoctyCelku.h"
#include "forest/reports/statistics/e_PevneRadky.h"
#include "forest/reports/statistics/e_PlochyUradu.h"
#include "forest/reports/statistics/e_Poskozeni.h"
#include "forest/reports/statistics/e_VekoveStupne.h"
#include "forest/reports/statistics/e_VypisyLHP.h"
#include "forest/reports/statistics/t_VypoctyLesnihoCelku.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/unit/e_LesniCelek.h"

#include "BesideSql.h"
#include "StatisticsBenchSupport.h"
#include "Gen98SpreadBenchStore.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

using namespace pluvo;
using Clock = std::chrono::steady_clock;

const QStringList &sadyBehu()
{
    static const QStringList sady{"PlochyVEK_STMN",     "PlochyObmytObnDobaMN", "PlochyVEK_VyskaMN",
                                  "KubikyVEK_STdrevMN", "KubikySousiMN",        "PlochyZAl_DRUHMN",
                                  "PlochyVychZasahMN",  "PlochyAPocetJPRLMN"};
    return sady;
}

// The store written once, before anything is timed.
void BM_WriteSpreadStore(benchmark::State &state)
{
    for (auto _ : state)
        state.SetIterationTime(bench::statisticsStore().writeSeconds);
    state.counters["compartments"] = bench::kCompartments;
}
BENCHMARK(BM_WriteSpreadStore)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

const QStringList &sadySkodUraduVypisu()
{
    static const QStringList sady{"PlochyDR_LoupaniMN",      "PlochyDR_ImiseMN", "PlochyOLHMN",
                                  "PlochyORP_FenKlasMN",     "PlochyORP_KatParKodMN",
                                  "PlochyORP_SK_BzlJpOstMN", "VybLHPZurnakMN",   "VybLHPZurnakDrevinyMN"};
    return sady;
}

// The run as a user starts it over the store with the given sets gated;
// the number of tables written.
int behSReadingem(const QStringList &sady)
{
    TLesniCelek unit;
    bench::runStatistics(unit, sady);
    return int(UlozVypocty(unit).soubory.size());
}

void BM_StatisticsRunWithReading(benchmark::State &state)
{
    bench::statisticsStore();
    int tabulek = 0;
    for (auto _ : state)
        tabulek = behSReadingem(sadyBehu());
    state.counters["tables"] = tabulek;
    state.counters["compartments"] = bench::kCompartments;
}
BENCHMARK(BM_StatisticsRunWithReading)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_DamageOfficeExtractRunWithReading(benchmark::State &state)
{
    bench::statisticsStore();
    int tabulek = 0;
    for (auto _ : state)
        tabulek = behSReadingem(sadySkodUraduVypisu());
    state.counters["tables"] = tabulek;
    state.counters["compartments"] = bench::kCompartments;
}
BENCHMARK(BM_DamageOfficeExtractRunWithReading)->Iterations(3)->Unit(benchmark::kMillisecond);

// Every file under `from` copied into `to`, folders made as needed.
void kopirujSlozku(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    const QDir zdroj(from);
    for (const QFileInfo &f : zdroj.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString cil = QDir(to).filePath(f.fileName());
        if (f.isDir()) {
            kopirujSlozku(f.filePath(), cil);
        } else {
            QFile::remove(cil);
            QFile::copy(f.filePath(), cil);
        }
    }
}

// Every statistic of the store with its tables, through the call the
// command line `vorem --statistics` makes (goal: at most 20 s). With
// VOREM_BENCH_STATISTICS_TABLES naming a folder, the tables of the last
// pass are copied there, so that the tables of two builds can be compared
// file by file. With VOREM_BENCH_STATISTICS_UNIT naming a folder, the bench
// unit (its source and program folders) is copied there before the first
// pass, so that `vorem --statistics` can be run on it.
void BM_EveryStatisticWithTables(benchmark::State &state)
{
    bench::Gen98BenchStore &store = bench::statisticsStore();
    const QString jednotka = qEnvironmentVariable("VOREM_BENCH_STATISTICS_UNIT");
    if (!jednotka.isEmpty())
        kopirujSlozku(store.folder.root(), jednotka);
    QStringList soubory;
    double sekund = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        QString chyba;
        soubory.clear();
        if (!VypoctyZeSlozky(store.folder.source(), {}, true, soubory, chyba, store.folder.program())) {
            std::fprintf(stderr, "%s\n", qPrintable(chyba));
            std::abort();
        }
        const double s = bench::secondsSince(start);
        sekund += s;
        state.SetIterationTime(s);
    }
    state.counters["tables"] = double(soubory.size());
    std::printf("every statistic with its tables: %.2f s per run, %lld tables (goal <= 20 s)\n",
                sekund / double(state.iterations()), static_cast<long long>(soubory.size()));
    const QString cil = qEnvironmentVariable("VOREM_BENCH_STATISTICS_TABLES");
    if (cil.isEmpty())
        return;
    QDir().mkpath(cil);
    for (const QString &soubor : soubory) {
        const QString kopie = QDir(cil).filePath(QFileInfo(soubor).fileName());
        QFile::remove(kopie);
        QFile::copy(soubor, kopie);
    }
}
BENCHMARK(BM_EveryStatisticWithTables)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

// The compartments of the store, read once.
std::vector<std::unique_ptr<TOddeleni>> &nacteneOddeleni()
{
    bench::statisticsStore();
    return bench::spreadBenchCompartments();
}

// Our sets over the read compartments and their tables.
double nasePocitani(const QString &slozka)
{
    const auto start = Clock::now();
    TPlochyVEK_STMN vek;
    TPlochyObmytObnDobaMN obmyti;
    TPlochyVEK_VyskaMN vyska;
    TKubikyVEK_STdrevMN zasoby;
    TKubikySousiMN sous;
    TPlochyZAl_DRUHMN zalesneni;
    TPlochyVychZasahMN vychova;
    TPlochyAPocetJPRLMN pocty;
    TStatistickaMnozina *sady[] = {&vychova, &pocty, &vek, &vyska, &zasoby, &obmyti, &zalesneni, &sous};
    for (TStatistickaMnozina *s : sady)
        s->SetProvadetVypocet(true);
    for (auto &odd : nacteneOddeleni())
        for (TStatistickaMnozina *s : sady) {
            s->SetinputOddeleni(odd.get());
            s->PripoctiOddeleni();
            s->SetinputOddeleni(nullptr);
        }
    vychova.DoTabulky(slozka + QStringLiteral("/PlVychZas.db"));
    pocty.DoTabulky(slozka + QStringLiteral("/PocJPRL.db"));
    vek.sNormalitou(obmyti)->DoTabulky(slozka + QStringLiteral("/plVek.db"));
    zasoby.DoTabulky(slozka + QStringLiteral("/KubVekDr.db"));
    sous.DoTabulky(slozka + QStringLiteral("/KubSOUSI.db"));
    obmyti.DoTabulky(slozka + QStringLiteral("/ObmObnD.db"));
    zalesneni.DoTabulky(slozka + QStringLiteral("/plZAl_DR.db"));
    return bench::secondsSince(start);
}

// The same rows into SQLite in one transaction, summed by GROUP BY.
double sqlPocitani(long &radku)
{
    const auto start = Clock::now();
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    bench::sqlOrAbort(db, "CREATE TABLE etaz (id INTEGER, vek INTEGER, plocha REAL, obmyti INTEGER, "
                          "obn_doba INTEGER, zal_druh TEXT, zal_p REAL, pro_p REAL, pro_nal TEXT, tv_p REAL, "
                          "tv_nal TEXT, druhu INTEGER)");
    bench::sqlOrAbort(db, "CREATE TABLE drevina (etaz INTEGER, kod TEXT, zasoba INTEGER, sous INTEGER, "
                          "vyska INTEGER, plocha REAL)");
    bench::sqlOrAbort(db, "BEGIN");
    sqlite3_stmt *e = nullptr, *d = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO etaz VALUES (?,?,?,?,?,?,?,?,?,?,?,?)", -1, &e, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO drevina VALUES (?,?,?,?,?,?)", -1, &d, nullptr);
    const CteniHodnoty &vek = cteni(TEtaz::staticClass(), "VEK");
    const CteniHodnoty &plocha = cteni(TEtaz::staticClass(), "ETAZ_PP");
    const CteniHodnoty &obmyti = cteni(TEtaz::staticClass(), "OBMYTI");
    const CteniHodnoty &obnDoba = cteni(TEtaz::staticClass(), "OBN_DOBA");
    const CteniHodnoty &proP = cteni(TEtaz::staticClass(), "PRO_P");
    const CteniHodnoty &proNal = cteni(TEtaz::staticClass(), "PRO_NAL");
    const CteniHodnoty &tvP = cteni(TEtaz::staticClass(), "TV_P");
    const CteniHodnoty &tvNal = cteni(TEtaz::staticClass(), "TV_NAL");
    const CteniHodnoty &vyska = cteni(TDrevina::staticClass(), "VYSKA");
    const CteniHodnoty &zasoba = cteni(TDrevina::staticClass(), "DR_ZAS_CEL");
    auto text = [](sqlite3_stmt *st, int i, const QString &t) {
        const QByteArray b = t.toUtf8();
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    };
    int id = 0;
    radku = 0;
    for (auto &odd : nacteneOddeleni())
        TStatistickaMnozina::proKazdouEtaz(*odd, [&](TEtaz &etaz) {
            ++id;
            int druhu = 0;
            TStatistickaMnozina::proKazdouDrevinu(etaz, [&](TDrevina &dr) {
                ++druhu;
                sqlite3_bind_int(d, 1, id);
                text(d, 2, dr.DR_ZKRVystup());
                sqlite3_bind_int64(d, 3, zasoba.cele(dr));
                sqlite3_bind_int(d, 4, dr.OBJ_SOUS());
                sqlite3_bind_int64(d, 5, vyska.cele(dr));
                sqlite3_bind_double(d, 6, dr.PLOCHA_DREVINY());
                sqlite3_step(d);
                sqlite3_reset(d);
                ++radku;
            });
            sqlite3_bind_int(e, 1, id);
            sqlite3_bind_int64(e, 2, vek.cele(etaz));
            sqlite3_bind_double(e, 3, plocha.realne(etaz));
            sqlite3_bind_int64(e, 4, obmyti.cele(etaz));
            sqlite3_bind_int64(e, 5, obnDoba.cele(etaz));
            text(e, 6, etaz.ZAL_DRUH_ETAZ());
            sqlite3_bind_double(e, 7, etaz.ZAL_P());
            sqlite3_bind_double(e, 8, proP.realne(etaz));
            text(e, 9, proNal.text(etaz));
            sqlite3_bind_double(e, 10, tvP.realne(etaz));
            text(e, 11, tvNal.text(etaz));
            sqlite3_bind_int(e, 12, druhu);
            sqlite3_step(e);
            sqlite3_reset(e);
            ++radku;
        });
    sqlite3_finalize(e);
    sqlite3_finalize(d);
    bench::sqlOrAbort(db, "COMMIT");
    static const char *const dotazy[] = {
        "SELECT MIN((vek + 9) / 10, 30), SUM(plocha) FROM etaz WHERE vek > 0 GROUP BY 1",
        "SELECT obmyti, obn_doba, SUM(plocha) FROM etaz GROUP BY 1, 2 ORDER BY obmyti * 1000 + obn_doba",
        "SELECT e.vek, d.vyska, SUM(d.plocha) FROM drevina d JOIN etaz e ON d.etaz = e.id "
        "WHERE e.vek >= 20 AND d.vyska >= 2 AND REPLACE(d.kod, ' ', '') = 'SM' GROUP BY 1, 2",
        "SELECT d.kod, MIN((e.vek + 9) / 10, 17), SUM(d.zasoba) FROM drevina d JOIN etaz e ON d.etaz = e.id "
        "WHERE e.vek > 0 GROUP BY 1, 2",
        "SELECT REPLACE(d.kod, ' ', ''), MIN(e.vek / 10 + 1, 17), SUM(d.sous) FROM drevina d "
        "JOIN etaz e ON d.etaz = e.id WHERE d.sous > 0 GROUP BY 1, 2",
        "SELECT zal_druh, SUM(zal_p) FROM etaz WHERE zal_p > 0.001 GROUP BY 1",
        "SELECT SUM(pro_p), SUM(CASE WHEN pro_nal = '1' THEN pro_p END), "
        "SUM(CASE WHEN vek <= 40 THEN tv_p END), SUM(CASE WHEN vek > 40 THEN tv_p END) FROM etaz",
        "SELECT COUNT(*), SUM(plocha), SUM(MAX(druhu, 1)) FROM etaz",
    };
    bench::drainQueries(db, dotazy);
    sqlite3_close(db);
    return bench::secondsSince(start);
}

void BM_AccumulationAndTablesBesideSql(benchmark::State &state)
{
    nacteneOddeleni();
    QTemporaryDir dir;
    bench::besideSql(state, "statistics", [&] { return nasePocitani(dir.path()); }, sqlPocitani);
}
BENCHMARK(BM_AccumulationAndTablesBesideSql)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The damage, office and extract sets over the read compartments, one
// set at a time; each set's seconds and rows are counters.
void BM_DamageOfficeExtractAccumulation(benchmark::State &state)
{
    nacteneOddeleni();
    std::map<QString, double> sekundy;
    std::map<QString, int> radku;
    for (auto _ : state) {
        double celkem = 0;
        TPlochyDR_LoupaniMN loupani;
        TPlochyDR_ImiseMN imise;
        TPlochyOLHMN olh;
        TPlochyORP_FenKlasMN fenKlas;
        TPlochyORP_KatParKodMN katPar;
        TPlochyORP_SK_BzlJpOstMN druhy;
        TVybLHPZurnakMN vypis;
        TVybLHPZurnakDrevinyMN vypisDrevin;
        const std::pair<const char *, TStatistickaMnozina *> sady[] = {
            {"loupani", &loupani}, {"imise", &imise},   {"olh", &olh},     {"fenklas", &fenKlas},
            {"katpar", &katPar},   {"druhy", &druhy},   {"vypis", &vypis}, {"vypis_drevin", &vypisDrevin}};
        for (const auto &[jmeno, set] : sady) {
            const auto start = Clock::now();
            set->SetProvadetVypocet(true);
            for (auto &odd : nacteneOddeleni()) {
                set->SetinputOddeleni(odd.get());
                set->PripoctiOddeleni();
                set->SetinputOddeleni(nullptr);
            }
            const double s = bench::secondsSince(start);
            sekundy[QString::fromLatin1(jmeno)] += s;
            radku[QString::fromLatin1(jmeno)] = set->GetCount();
            celkem += s;
        }
        state.SetIterationTime(celkem);
    }
    for (const auto &[jmeno, s] : sekundy) {
        state.counters[(jmeno + QStringLiteral("_ms")).toStdString()] = s / double(state.iterations()) * 1000.0;
        state.counters[(jmeno + QStringLiteral("_rows")).toStdString()] = radku[jmeno];
    }
}
BENCHMARK(BM_DamageOfficeExtractAccumulation)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
