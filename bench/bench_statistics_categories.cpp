// The category, management-set and organisational-unit statistics over
// the bench store with spread values (300 compartments, 600 stands, 6,000
// storeys, 150,000 species rows; stands with none to three categories and
// spread organisational levels, storeys with spread management sets):
// - the run as a user starts it with these seven sets gated: the unit
//   opened, every compartment read and added, their eight tables written
//   (goal, with the other sets of the issue: at most 5 s);
// - their seven workbooks filled from the sets of that run;
// - the accumulation and the tables alone over compartments read before,
//   beside the same sums formed by SQL: the same values of the read
//   compartments loaded into an in-memory SQLite database in one
//   transaction and summed by GROUP BY (goal: ours at or below SQL's, the
//   ratio is printed).

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/reports/excel/SablonySestav.h"
#include "forest/reports/statistics/StatisticsModule.h"
#include "forest/reports/statistics/VypoctyCelku.h"
#include "forest/reports/statistics/e_KategorieAHS.h"
#include "forest/reports/workbooks/BlokySestav.h"
#include "forest/reports/workbooks/SestavyLCR.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/unit/e_LesniCelek.h"

#include "Gen98SpreadBenchStore.h"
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
using bench::secondsSince;
using Clock = bench::StatClock;

const QStringList &sadyKategorii()
{
    static const QStringList sady{"LEtazeDleKtgHSMN",        "LEtazeDleReviruHSMN",         "OddeleniPoOrgUrovnichMN",
                                  "PorostyPoKategoriichMN",  "PorostyPoKategoriichBzlJpMN", "KategPorMN",
                                  "PrirustyPoHS_ZvlSt_KtgMN"};
    return sady;
}

bench::Gen98BenchStore &store()
{
    return bench::statisticsStore();
}

// The unit after the run with these sets gated; the tables written.
std::unique_ptr<TLesniCelek> behKategorii(int &tabulek)
{
    auto unit = std::make_unique<TLesniCelek>();
    unit->SetProgramovyAdresar(store().folder.program());
    unit->NajdiTypDatLHP(false, store().folder.source(), true, false, false, true);
    for (const QString &s : sadyKategorii())
        StatistickaSadaCelku(*unit, s)->SetProvadetVypocet(true);
    if (!ProvedVypocty(*unit)) {
        std::fprintf(stderr, "%s\n", qPrintable(store().host.messages().join(QLatin1Char('\n'))));
        std::abort();
    }
    tabulek = int(UlozVypocty(*unit).soubory.size());
    return unit;
}

void BM_CategoryRunWithReading(benchmark::State &state)
{
    store();
    int tabulek = 0;
    for (auto _ : state)
        behKategorii(tabulek);
    state.counters["tables"] = tabulek;
    state.counters["compartments"] = bench::kCompartments;
}
BENCHMARK(BM_CategoryRunWithReading)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_CategoryWorkbooks(benchmark::State &state)
{
    int tabulek = 0;
    auto unit = behKategorii(tabulek);
    bench::workbookStore();
    int sesitu = 0;
    for (auto _ : state)
        sesitu = int(VystupDoExceluProSestavyLCR(*unit).size());
    state.counters["workbooks"] = sesitu;
    for (const QString &s : sadyKategorii())
        state.counters[("rows_" + s).toStdString()] = StatistickaSadaCelku(*unit, s)->GetCount();
}
BENCHMARK(BM_CategoryWorkbooks)->Iterations(1)->Unit(benchmark::kMillisecond);

// The compartments of the store, read once.
std::vector<std::unique_ptr<TOddeleni>> &nacteneOddeleniKategorii()
{
    static std::vector<std::unique_ptr<TOddeleni>> all = bench::readCompartments(store());
    return all;
}

// Our sets over the read compartments and their tables.
double nasePocitaniKategorii(const QString &slozka)
{
    const auto start = Clock::now();
    TEtazeDleKtgHSMN ktgHS;
    TEtazeDleReviruHSMN revire;
    TOddeleniPoOrgUrovnichMN urovne;
    TPorostyPoKategoriichMN kategorie;
    TPorostyPoKategoriichBzlJpMN kategorieBzl;
    TKategPorMN kategPor;
    TPrirustyPoHS_ZvlSt_KtgMN prirusty;
    TStatistickaMnozina *sady[] = {&urovne, &ktgHS, &revire, &kategorie, &kategorieBzl, &kategPor, &prirusty};
    for (TStatistickaMnozina *s : sady)
        s->SetProvadetVypocet(true);
    for (auto &odd : nacteneOddeleniKategorii())
        for (TStatistickaMnozina *s : sady) {
            s->SetinputOddeleni(odd.get());
            s->PripoctiOddeleni();
            s->SetinputOddeleni(nullptr);
        }
    ktgHS.DoTabulky(slozka + QStringLiteral("/EtKtgHS.db"));
    ktgHS.DoTabulkyJenHS(slozka + QStringLiteral("/KtgHS.db"));
    revire.DoTabulky(slozka + QStringLiteral("/EtRevirHS.db"));
    urovne.DoTabulky(slozka + QStringLiteral("/OddOrgUr.db"));
    kategorieBzl.DoTabulky(slozka + QStringLiteral("/PorKtgBzJ.db"));
    kategorie.DoTabulky(slozka + QStringLiteral("/PorPoKtg.db"));
    kategPor.DoTabulky(slozka + QStringLiteral("/KategPor.db"));
    prirusty.DoTabulky(slozka + QStringLiteral("/Prirusty.db"));
    return secondsSince(start);
}

// The same values into SQLite in one transaction, summed by GROUP BY.
double sqlPocitaniKategorii(long &radku)
{
    const auto start = Clock::now();
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    bench::sqlExecOrAbort(db, "CREATE TABLE porost (id INTEGER, odd INTEGER, u1 TEXT, u2 TEXT, porostni REAL, bzl REAL, "
                         "jp REAL, lesni REAL, pupfl REAL, ost REAL, prvni TEXT, vsechny TEXT)");
    bench::sqlExecOrAbort(db, "CREATE TABLE kategorie (porost INTEGER, poradi INTEGER, kod TEXT)");
    bench::sqlExecOrAbort(db, "CREATE TABLE etaz (id INTEGER, porost INTEGER, hs TEXT, plocha REAL, vek INTEGER)");
    bench::sqlExecOrAbort(db, "CREATE TABLE drevina (etaz INTEGER, cbp INTEGER, pmp INTEGER, cpp INTEGER, plocha REAL)");
    bench::sqlExecOrAbort(db, "BEGIN");
    sqlite3_stmt *p = nullptr, *k = nullptr, *e = nullptr, *d = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO porost VALUES (?,?,?,?,?,?,?,?,?,?,?,?)", -1, &p, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO kategorie VALUES (?,?,?)", -1, &k, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO etaz VALUES (?,?,?,?,?)", -1, &e, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO drevina VALUES (?,?,?,?,?)", -1, &d, nullptr);
    const CteniHodnoty &hs = cteni(TEtaz::staticClass(), "HS");
    const CteniHodnoty &plocha = cteni(TEtaz::staticClass(), "ETAZ_PP");
    const CteniHodnoty &vek = cteni(TEtaz::staticClass(), "VEK");
    auto text = [](sqlite3_stmt *st, int i, const QString &t) {
        const QByteArray b = t.toUtf8();
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    };
    auto krok = [&](sqlite3_stmt *st) {
        sqlite3_step(st);
        sqlite3_reset(st);
        ++radku;
    };
    int porostId = 0, etazId = 0;
    radku = 0;
    for (auto &odd : nacteneOddeleniKategorii())
        TStatistickaMnozina::proKazdyPorost(*odd, [&](TDilec &, TPorost &por) {
            ++porostId;
            const std::vector<TKategorie1 *> kategorie = ChildrenOf<TKategorie1>(por.ExistujiciKategorie1Mn());
            int poradi = 0;
            for (const TKategorie1 *kat : kategorie) {
                sqlite3_bind_int(k, 1, porostId);
                sqlite3_bind_int(k, 2, poradi++);
                text(k, 3, kat->FKATEGORIE);
                krok(k);
            }
            TKategorie1MN *set = por.ExistujiciKategorie1Mn();
            sqlite3_bind_int(p, 1, porostId);
            sqlite3_bind_int(p, 2, odd->ODD());
            text(p, 3, por.ORG_UROVEN1());
            text(p, 4, por.ORG_UROVEN2());
            sqlite3_bind_double(p, 5, por.PorostniPuda());
            sqlite3_bind_double(p, 6, por.PlochaBEZLESI());
            sqlite3_bind_double(p, 7, por.PlochaJinychPozemku());
            sqlite3_bind_double(p, 8, por.PlochaLesnichPozemku());
            sqlite3_bind_double(p, 9, por.PlochaPUPFL());
            sqlite3_bind_double(p, 10, por.PlochaOSTATNI());
            text(p, 11, por.HlavniKATEGORIE());
            text(p, 12, set ? set->KategorieVcetnePrekryvu() : QString());
            krok(p);
            TStatistickaMnozina::proKazdouEtazPorostu(por, [&](TPorostniSkupina &, TEtaz &etaz) {
                ++etazId;
                sqlite3_bind_int(e, 1, etazId);
                sqlite3_bind_int(e, 2, porostId);
                text(e, 3, hs.text(etaz));
                sqlite3_bind_double(e, 4, plocha.realne(etaz));
                sqlite3_bind_int64(e, 5, vek.cele(etaz));
                krok(e);
                TStatistickaMnozina::proKazdouDrevinu(etaz, [&](TDrevina &dr) {
                    sqlite3_bind_int(d, 1, etazId);
                    sqlite3_bind_int(d, 2, dr.BeznyPrirSkut());
                    sqlite3_bind_int(d, 3, dr.PMPSkut());
                    sqlite3_bind_int(d, 4, dr.CPPSkut());
                    sqlite3_bind_double(d, 5, dr.RedukovanaPlocha());
                    krok(d);
                });
            });
        });
    for (sqlite3_stmt *st : {p, k, e, d})
        sqlite3_finalize(st);
    bench::sqlExecOrAbort(db, "COMMIT");
    bench::sqlQueriesToTheEnd(db, {
        // Stands by category: area under the first, overlap under the others.
        "SELECT k.kod, SUM(CASE WHEN k.poradi = 0 THEN p.pupfl END), SUM(CASE WHEN k.poradi > 0 THEN p.pupfl END), "
        "SUM(CASE WHEN k.poradi = 0 THEN p.porostni END), SUM(CASE WHEN k.poradi = 0 THEN p.bzl END), "
        "SUM(CASE WHEN k.poradi = 0 THEN p.jp END) FROM kategorie k JOIN porost p ON k.porost = p.id GROUP BY 1",
        // Areas by organisational levels and compartment.
        "SELECT CAST(REPLACE(u1, ' ', '') AS INTEGER), CAST(REPLACE(u2, ' ', '') AS INTEGER), odd, SUM(porostni), "
        "SUM(bzl), SUM(lesni), SUM(jp), SUM(pupfl), SUM(ost), SUM(pupfl + ost) FROM porost GROUP BY 1, 2, 3",
        // Storey areas by categories and management set, by levels and set.
        "SELECT p.vsechny, e.hs, SUM(e.plocha) FROM etaz e JOIN porost p ON e.porost = p.id GROUP BY 1, 2",
        "SELECT p.u1, p.u2, e.hs, SUM(e.plocha) FROM etaz e JOIN porost p ON e.porost = p.id GROUP BY 1, 2, 3",
        // Increments, reduced area and weighted age by main category and set.
        "SELECT p.prvni, e.hs, SUM(d.cbp), SUM(d.pmp), SUM(d.cpp), SUM(d.plocha), SUM(d.plocha * e.vek) "
        "FROM drevina d JOIN etaz e ON d.etaz = e.id JOIN porost p ON e.porost = p.id GROUP BY 1, 2",
    });
    sqlite3_close(db);
    return secondsSince(start);
}

void BM_CategoryAccumulationAndTablesBesideSql(benchmark::State &state)
{
    nacteneOddeleniKategorii();
    bench::compareWithSql(state, "categories", nasePocitaniKategorii, sqlPocitaniKategorii);
}
BENCHMARK(BM_CategoryAccumulationAndTablesBesideSql)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
