// The workbooks of the plan extracts over the bench store with spread
// values (300 compartments, 6,000 storeys, 150,000 species rows), each made
// as the summary-workbook run makes it: its template opened, the scratch
// copy saved, the filling, the output saved.
// - The species list "VybLHPZrkDreviny": 150,000 lines of 44 cells (goal:
//   at most 10 s, and at most 500 MB more than the process held before the
//   block; the peak printed is the process's while the block runs, the set
//   of 150,000 rows it reads included, and beside it what the block added).
// - The storey list "VybLHPZrk": its cells written by ours beside
//   openpyxl's write-only mode writing the same cells, read back from our
//   output, in the same run (goal: ours at or below it; both printed with
//   their ratio).

#include "forest/reports/excel/SablonySestav.h"
#include "forest/reports/excel/SestavyExcel.h"
#include "forest/reports/statistics/StatisticsModule.h"
#include "forest/reports/statistics/VypoctyCelku.h"
#include "forest/reports/statistics/e_StatistickaMnozina.h"
#include "forest/reports/workbooks/BlokyPoskozeniAUradu.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/unit/tests/Gen98UnitFixture.h"

#include "Gen98SpreadBenchStore.h"
#include "ResidentMemory.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace pluvo;
using Clock = std::chrono::steady_clock;

// The unit over the bench store with both extract sets computed, and the
// templates in a program folder of their own; made before anything is
// timed.
struct VypisyNaSkladu {
    QTemporaryDir program;
    std::unique_ptr<TLesniCelek> unit;
    TStatistickaMnozina *etaze = nullptr;
    TStatistickaMnozina *dreviny = nullptr;

    VypisyNaSkladu()
    {
        InitStatisticsModule();
        bench::Gen98BenchStore &store = bench::spreadBenchStore();
        ZapisSablonySestav(program.filePath(QStringLiteral("sablony")));
        // What writing the store freed goes back to the system, so that the
        // memory held before the block is the unit's and its sets'.
        malloc_trim(0);
        unit = gen98::testing::openUnitOn(store.folder);
        etaze = StatistickaSadaCelku(*unit, QStringLiteral("VybLHPZurnakMN"));
        dreviny = StatistickaSadaCelku(*unit, QStringLiteral("VybLHPZurnakDrevinyMN"));
        etaze->SetProvadetVypocet(true);
        dreviny->SetProvadetVypocet(true);
        if (!ProvedVypocty(*unit)) {
            std::fprintf(stderr, "%s\n", qPrintable(store.host.messages().join(QLatin1Char('\n'))));
            std::abort();
        }
    }

    // One block as the run makes it; the seconds it took.
    double blok(const QString &sablona, VyplneniBloku vyplneni, TStatistickaMnozina &sada)
    {
        const auto start = Clock::now();
        OtevriSablonu(program.filePath(QStringLiteral("sablony/") + sablona + QStringLiteral(".xltx")), true);
        UlozSestavuDoVypoctu(unit->ZdrojNazev(), QStringLiteral("zzz"));
        if (!ProvedBlokSestavy([&] { vyplneni(*unit, sada); }))
            std::abort();
        if (!UlozSestavuDoVypoctu(unit->ZdrojNazev(), sablona))
            std::abort();
        const double sekundy = std::chrono::duration<double>(Clock::now() - start).count();
        ZavriVsechnySesity();
        return sekundy;
    }

    QString vystup(const QString &nazev) const { return CestaSestavy(unit->ZdrojNazev(), nazev); }
};

VypisyNaSkladu &vypisy()
{
    static VypisyNaSkladu v;
    return v;
}

// The cells of a workbook's sheet "List1" as the write-only script reads
// them: a line per row, tab-separated cells "n<number>" or "s<text>".
void ZapisBunkyProSkript(const QString &xlsx, const QString &vypis)
{
    auto wb = excel::Workbook::open(xlsx);
    const excel::Sheet &list = *wb->sheet(QStringLiteral("List1"));
    const int sloupcu = list.lastColumn();
    QFile f(vypis);
    if (!f.open(QIODevice::WriteOnly))
        std::abort();
    QByteArray radek;
    for (int r = 1; r <= list.lastRow(); ++r) {
        radek.clear();
        for (int c = 1; c <= sloupcu; ++c) {
            if (c > 1)
                radek += '\t';
            switch (list.kind(r, c)) {
            case excel::CellKind::Number:
                radek += 'n' + QByteArray::number(list.number(r, c), 'g', 17);
                break;
            case excel::CellKind::String:
                radek += 's' + list.text(r, c).toUtf8();
                break;
            default:
                break;
            }
        }
        radek += '\n';
        f.write(radek);
    }
}

QString PythonSOpenpyxl()
{
    return QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable() ? QStringLiteral("/usr/bin/python3")
                                                                        : QStringLiteral("python3");
}

void BM_SpeciesExtractWorkbook(benchmark::State &state)
{
    VypisyNaSkladu &v = vypisy();
    double sekundy = 0, spicka = 0, predem = 0;
    for (auto _ : state) {
        bench::ResetPeakResident();
        predem = bench::CurrentResidentBytes();
        sekundy = v.blok(QStringLiteral("VybLHPZrkDreviny"), VyplnBlok60, *v.dreviny);
        spicka = bench::PeakResidentBytes();
        state.SetIterationTime(sekundy);
    }
    const double mb = double(QFileInfo(v.vystup(QStringLiteral("VybLHPZrkDreviny"))).size()) / 1e6;
    state.counters["lines"] = v.dreviny->GetCount();
    state.counters["peak_MB"] = spicka / 1e6;
    state.counters["before_MB"] = predem / 1e6;
    state.counters["file_MB"] = mb;
    state.counters["block_MB"] = (spicka - predem) / 1e6;
    std::printf("VybLHPZrkDreviny: %d lines of 44 cells in %.2f s (goal 10 s), peak %.0f MB with %.0f MB held "
                "before the block: the block %.0f MB (goal 500 MB), file %.1f MB\n",
                v.dreviny->GetCount(), sekundy, spicka / 1e6, predem / 1e6, (spicka - predem) / 1e6, mb);
}
BENCHMARK(BM_SpeciesExtractWorkbook)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

void BM_StoreyExtractBesideOpenpyxl(benchmark::State &state)
{
    VypisyNaSkladu &v = vypisy();
    QTemporaryDir dir;
    // The quicker of the runs on either side: the machine is shared.
    double nase = 1e300;
    for (auto _ : state) {
        const double s = v.blok(QStringLiteral("VybLHPZrk"), VyplnBlok59, *v.etaze);
        nase = std::min(nase, s);
        state.SetIterationTime(s);
    }
    const QString vypis = dir.filePath(QStringLiteral("bunky.tsv"));
    ZapisBunkyProSkript(v.vystup(QStringLiteral("VybLHPZrk")), vypis);
    bool ok = false;
    double jejich = 1e300;
    QByteArray chyba;
    for (int i = 0; i < 3; ++i) {
        QProcess python;
        python.start(PythonSOpenpyxl(), {QStringLiteral(VOREM_WORKBOOK_CELLS_SCRIPT), vypis,
                                         dir.filePath(QStringLiteral("openpyxl.xlsx"))});
        python.waitForFinished(-1);
        bool precteno = false;
        const double s = python.readAllStandardOutput().trimmed().toDouble(&precteno);
        if (precteno) {
            ok = true;
            jejich = std::min(jejich, s);
        } else {
            chyba = python.readAllStandardError();
        }
    }
    state.counters["lines"] = v.etaze->GetCount();
    state.counters["ours_s"] = nase;
    if (ok) {
        state.counters["openpyxl_s"] = jejich;
        state.counters["ours_per_openpyxl"] = nase / jejich;
        std::printf("VybLHPZrk: %d lines of 33 cells: ours %.3f s, openpyxl write-only %.3f s, ratio %.2f\n",
                    v.etaze->GetCount(), nase, jejich, nase / jejich);
    } else {
        std::printf("VybLHPZrk: %d lines: ours %.3f s; openpyxl did not run: %s\n", v.etaze->GetCount(), nase,
                    chyba.constData());
    }
}
BENCHMARK(BM_StoreyExtractBesideOpenpyxl)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

} // namespace
