// The nature-protection statistics over the bench store with spread values
// (300 compartments; every stand group and land row with spread protection
// codes, every stand a special status and organisational levels):
// - the run as a user starts it: the unit opened, every compartment read
//   and added to both sets, their two tables and their two workbooks
//   written (goal: at most 5 s for all the sets of their family);
// - the accumulation and the tables alone over compartments read before,
//   beside the same areas by designation formed by SQL: the areal elements
//   and their multi-value codes loaded into an in-memory SQLite database in
//   one transaction and summed by GROUP BY (goal: ours at or below SQL's,
//   the ratio is printed);
// - the coverage texts of 5,000 rows of one kind in one compartment of
//   5,000 stand groups (goal: at most 1 s).

#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/reports/excel/SablonySestav.h"
#include "forest/reports/statistics/StatisticsModule.h"
#include "forest/reports/statistics/VypoctyCelku.h"
#include "forest/reports/statistics/e_OchranaPrirody.h"
#include "forest/reports/workbooks/SestavyLCR.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/unit/e_LesniCelek.h"

#include "BesideSql.h"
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

void BM_ProtectionRunWithReadingTablesAndWorkbooks(benchmark::State &state)
{
    const QString program = bench::workbookStore().folder.program();
    std::vector<BlokSestavy> bloky;
    for (const BlokSestavy &b : BlokySestavLCR())
        if (b.cislo == 3 || b.cislo == 4)
            bloky.push_back(b);
    int souboru = 0, radku = 0;
    for (auto _ : state) {
        TLesniCelek unit;
        bench::openUnitOn(unit, bench::statisticsStore());
        for (const char *s : {"PlochyOchrPrirMN", "SkupinyOchrPrirMN"})
            StatistickaSadaCelku(unit, QString::fromLatin1(s))->SetProvadetVypocet(true);
        if (!ProvedVypocty(unit)) {
            std::fprintf(stderr, "%s\n",
                         qPrintable(bench::statisticsStore().host.messages().join(QLatin1Char('\n'))));
            std::abort();
        }
        souboru = int(UlozVypocty(unit).soubory.size());
        souboru += int(ProvedBlokySestav(unit, bloky, program).size());
        radku = StatistickaSadaCelku(unit, QStringLiteral("SkupinyOchrPrirMN"))->GetCount();
    }
    state.counters["files"] = souboru;
    state.counters["stand_group_rows"] = radku;
    state.counters["compartments"] = bench::kCompartments;
}
BENCHMARK(BM_ProtectionRunWithReadingTablesAndWorkbooks)->Iterations(3)->Unit(benchmark::kMillisecond);

std::vector<std::unique_ptr<TOddeleni>> &oddeleniOchrany()
{
    bench::statisticsStore();
    return bench::spreadBenchCompartments();
}

// Our side and the SQL side in functions of their own, so that a profiler
// can count each alone (callgrind --toggle-collect on their names).
[[gnu::noinline]] double naseOchrana(const QString &slozka)
{
    const auto start = Clock::now();
    TPlochyOchrPrirMN plochy;
    TSkupinyOchrPrirMN skupiny;
    plochy.SetProvadetVypocet(true);
    skupiny.SetProvadetVypocet(true);
    for (auto &odd : oddeleniOchrany())
        for (TStatistickaMnozina *s :
             {static_cast<TStatistickaMnozina *>(&plochy), static_cast<TStatistickaMnozina *>(&skupiny)}) {
            s->SetinputOddeleni(odd.get());
            s->PripoctiOddeleni();
            s->SetinputOddeleni(nullptr);
        }
    plochy.DoTabulky(slozka + QStringLiteral("/PlOchrPrir.db"));
    skupiny.DoTabulky(slozka + QStringLiteral("/SkOchrPrir.db"));
    return bench::secondsSince(start);
}

// The areal elements (kind of land, area, single codes, levels and
// compartment) and their multi-value codes into SQLite in one transaction,
// summed by designation and by designation, levels and compartment.
[[gnu::noinline]] double sqlOchrana(long &radku)
{
    const auto start = Clock::now();
    sqlite3 *db = nullptr;
    sqlite3_open(":memory:", &db);
    bench::sqlOrAbort(
        db, "CREATE TABLE prvek (id INTEGER, druh INTEGER, plocha REAL, odd INTEGER, u1 TEXT, u2 TEXT, "
            "u3 TEXT, po INTEGER, chko INTEGER, chko_z INTEGER, np INTEGER, np_z TEXT, pp INTEGER, "
            "pr INTEGER, schu INTEGER)");
    bench::sqlOrAbort(db, "CREATE TABLE kod (prvek INTEGER, ochr TEXT, kod INTEGER)");
    bench::sqlOrAbort(db, "BEGIN");
    sqlite3_stmt *p = nullptr, *k = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO prvek VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &p, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO kod VALUES (?,?,?)", -1, &k, nullptr);
    auto text = [](sqlite3_stmt *st, int i, const QString &t) {
        const QByteArray b = t.toUtf8();
        sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    };
    auto kod = [&](int id, const char *ochr, int hodnota) {
        sqlite3_bind_int(k, 1, id);
        sqlite3_bind_text(k, 2, ochr, -1, SQLITE_STATIC);
        sqlite3_bind_int(k, 3, hodnota);
        sqlite3_step(k);
        sqlite3_reset(k);
        ++radku;
    };
    int id = 0;
    radku = 0;
    for (auto &odd : oddeleniOchrany())
        TStatistickaMnozina::proKazdyPorost(*odd, [&](TDilec &, TPorost &por) {
            const QString u1 = por.ORG_UROVEN1(), u2 = por.ORG_UROVEN2(), u3 = por.ORG_UROVEN3();
            std::vector<int> statuty;
            for (TZvlSt *st : ChildrenOf<TZvlSt>(por.ExistujiciZvlStMn()))
                statuty.push_back(st->ZVL_STATUT().toInt());
            TStatistickaMnozina::proKazdyPlosnyPrvek(por, true, [&](TLesniPlosnyPrvek &e, DruhPlochy druh) {
                ++id;
                sqlite3_bind_int(p, 1, id);
                sqlite3_bind_int(p, 2, int(druh));
                sqlite3_bind_double(p, 3, e.Plocha());
                sqlite3_bind_int(p, 4, odd->ODD());
                text(p, 5, u1);
                text(p, 6, u2);
                text(p, 7, u3);
                sqlite3_bind_int(p, 8, e.FPO_KOD);
                sqlite3_bind_int(p, 9, e.FCHKO_KOD);
                sqlite3_bind_int(p, 10, e.FCHKO_Z_KOD);
                sqlite3_bind_int(p, 11, e.FNP_KOD);
                text(p, 12, e.NP_Z_KOD_2020());
                sqlite3_bind_int(p, 13, e.FPP_KOD);
                sqlite3_bind_int(p, 14, e.FPR_KOD);
                sqlite3_bind_int(p, 15, e.FSCHU_KOD);
                sqlite3_step(p);
                sqlite3_reset(p);
                ++radku;
                for (TNasobny_LongInt *c : ChildrenOf<TNasobny_LongInt>(e.ExistujiciEVL_KODmn()))
                    kod(id, "EVL", c->CISLO_LongInt());
                for (int st : statuty)
                    kod(id, "ZvlSt", st);
            });
        });
    sqlite3_finalize(p);
    sqlite3_finalize(k);
    bench::sqlOrAbort(db, "COMMIT");
    static const char *const dotazy[] = {
        "SELECT 'CHKO', chko, chko_z, druh, SUM(plocha) FROM prvek WHERE chko > 0 GROUP BY 2, 3, 4 "
        "UNION ALL SELECT 'NP', np, np_z, druh, SUM(plocha) FROM prvek WHERE np > 0 GROUP BY 2, 3, 4 "
        "UNION ALL SELECT 'PO', po, '0', druh, SUM(plocha) FROM prvek WHERE po > 0 GROUP BY 2, 4 "
        "UNION ALL SELECT 'PP', pp, '0', druh, SUM(plocha) FROM prvek WHERE pp > 0 GROUP BY 2, 4 "
        "UNION ALL SELECT 'PR', pr, '0', druh, SUM(plocha) FROM prvek WHERE pr > 0 GROUP BY 2, 4 "
        "UNION ALL SELECT 'SCHU', schu, '0', druh, SUM(plocha) FROM prvek WHERE schu > 0 GROUP BY 2, 4 "
        "UNION ALL SELECT k.ochr, k.kod, '0', p.druh, SUM(p.plocha) FROM kod k JOIN prvek p ON p.id = "
        "k.prvek "
        "GROUP BY 1, 2, 4",
        "SELECT 'CHKO', chko, chko_z, u1, u2, u3, odd, druh, SUM(plocha), COUNT(*) FROM prvek WHERE chko > 0 "
        "GROUP BY 2, 3, 4, 5, 6, 7, 8 "
        "UNION ALL SELECT 'PO', po, '0', u1, u2, u3, odd, druh, SUM(plocha), COUNT(*) FROM prvek WHERE po > "
        "0 "
        "GROUP BY 2, 4, 5, 6, 7, 8 "
        "UNION ALL SELECT k.ochr, k.kod, '0', p.u1, p.u2, p.u3, p.odd, p.druh, SUM(p.plocha), COUNT(*) "
        "FROM kod k JOIN prvek p ON p.id = k.prvek GROUP BY 1, 2, 4, 5, 6, 7, 8",
    };
    bench::drainQueries(db, dotazy);
    sqlite3_close(db);
    return bench::secondsSince(start);
}

void BM_ProtectionAccumulationAndTablesBesideSql(benchmark::State &state)
{
    oddeleniOchrany();
    QTemporaryDir dir;
    bench::besideSql(
        state, "nature protection", [&] { return naseOchrana(dir.path()); }, sqlOchrana);
}
BENCHMARK(BM_ProtectionAccumulationAndTablesBesideSql)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// One compartment of 10 sub-compartments, 50 stands each and 10 stand
// groups per stand (5,000 groups). Stand s has the sites of European
// importance 10s + 1 to 10s + 10, site j on the groups g with (g + j) not
// divisible by 3: 5,000 rows of kind EVL, each covering six or seven
// groups of one stand, its text naming them.
std::unique_ptr<TOddeleni> oddeleniPetiTisicRadku()
{
    auto odd = std::make_unique<TOddeleni>();
    odd->SetODD(7);
    int stand = 0;
    for (int d = 0; d < 10; ++d) {
        const QString dil = QString(QChar(u'A' + d));
        odd->DilecMN()->SetNovyPrvek(dil);
        auto *dilec = static_cast<TDilec *>(odd->DilecMN()->AktualniPrvek());
        dilec->SetDIL(dil);
        for (int p = 1; p <= 50; ++p, ++stand) {
            dilec->PorostMN()->SetNovyPrvek(QString::number(p));
            auto *por = static_cast<TPorost *>(dilec->PorostMN()->AktualniPrvek());
            por->SetPOR(QString::number(p));
            for (int g = 1; g <= 10; ++g) {
                por->PorostniSkupinaMN()->SetNovyPrvek(QString::number(g));
                auto *psk = static_cast<TPorostniSkupina *>(por->PorostniSkupinaMN()->AktualniPrvek());
                psk->SetPropertyStringByName(QStringLiteral("PSK"), QString::number(g));
                psk->SetPlocha(0.5 + g);
                for (int j = 0; j < 10; ++j)
                    if ((g + j) % 3 != 0) {
                        auto *kod = new TNasobny_LongInt;
                        kod->SetCISLO_LongInt(10 * stand + j + 1);
                        psk->EVL_KODmn()->AddElement(kod);
                    }
            }
        }
    }
    return odd;
}

void BM_CoverageTextsOfFiveThousandRows(benchmark::State &state)
{
    auto odd = oddeleniPetiTisicRadku();
    TSkupinyOchrPrirMN sada;
    sada.SetProvadetVypocet(true);
    sada.SetinputOddeleni(odd.get());
    const auto start = Clock::now();
    sada.PripoctiOddeleni();
    const double pripocteni = bench::secondsSince(start);
    sada.SetinputOddeleni(nullptr);
    int druhuEVL = 0;
    for (int i = 0; i < sada.GetCount(); ++i)
        druhuEVL += static_cast<TSkupinyOchrPrir *>(sada.Get(i))->OchrPrir == QLatin1String("EVL");
    for (auto _ : state)
        sada.SestavZkratkyPokryti(*odd, 0);
    state.counters["rows"] = sada.GetCount();
    state.counters["rows_EVL"] = druhuEVL;
    state.counters["accumulation_with_texts_ms"] = pripocteni * 1000.0;
}
BENCHMARK(BM_CoverageTextsOfFiveThousandRows)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
