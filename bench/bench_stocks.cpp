// Stocks after an area change over the generation-98 plan store of 300
// compartments and 150,000 species rows (bench/Gen98BenchStore.h), every
// compartment loaded through the unit (its loading not timed):
// - every storey's area changed and the storey recomputed by
//   upravZasobyZakmZastDleetaz_PS, then every computed and control stock
//   of every species row read through its published property, found by
//   name once and read by its whole-number reader as a view's column does
//   (goal: at most 2 s);
// - the reference in the same run: the stand-table functions called
//   directly for the same rows, the same four values computed from them
//   (goal: the model at most 2 times the reference). The ratio is printed.

#include "forest/mensuration/StandTables.h"
#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/ForestText.h"
#include "forest/unit/e_LesniCelek.h"
#include "platform/core/elements/Reflection.h"

#include "Gen98BenchStore.h"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace pluvo;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

const QString kStockNames[] = {QStringLiteral("VypoctenaDR_ZAS_HAzTabulek"),
                               QStringLiteral("VypoctenaDR_ZAS_CELzTabulekDleETAZ_PS"),
                               QStringLiteral("KontrolniDR_ZAS_HADleETAZ_PS"), QStringLiteral("KontrolniDR_ZAS_CEL")};

// The four published stocks, found by name once as a view finds its
// columns; each read goes through the property table's whole-number
// reader (ordinalGetter), which a view's column of numbers uses.
const std::array<const PropInfo *, 4> &stockProperties()
{
    static const std::array<const PropInfo *, 4> found = [] {
        std::array<const PropInfo *, 4> out{};
        for (size_t i = 0; i < out.size(); ++i) {
            out[i] = TDrevina::staticClass().property(kStockNames[i]);
            if (!out[i] || !out[i]->ordinalGetter) {
                std::fprintf(stderr, "%s is not published\n", qPrintable(kStockNames[i]));
                std::abort();
            }
        }
        return out;
    }();
    return found;
}

struct Figures {
    double model = 0;     // recomputation and reads by name
    double reference = 0; // the stand tables called directly
    double recomputation = 0; // of it the storeys recomputed
    long rows = 0;
    long storeys = 0;
    long spread = 0; // rows given their height and diameter
    qint64 modelSum = 0;
    qint64 referenceSum = 0;
};

// The four values of one row from the stand tables alone, as the model
// computes them for a row given by share (code "0").
qint64 referenceStocks(const TDrevina &row, double area, int stocking)
{
    const forest::StandTableValues t = forest::ComputeStandTableValues(row.FDR_ZKR, row.FVYSKA, row.FTLOUSTKA);
    const double perHa = stocking / 10.0 * (row.FZAST / 100.0 * t.netStock);
    const qint64 ha = RoundHalfEvenToInt(perHa);
    const qint64 cel = RoundHalfEvenToInt(perHa * area);
    return ha + cel + ha + cel;
}

// The two timed sides, kept apart (not inlined) so that a profiler can
// count each alone (callgrind --toggle-collect on their names, with
// --instr-atstart=no).
[[gnu::noinline]] void stocksByModel(const std::vector<TEtaz *> &storeys, Figures &f)
{
    for (TEtaz *etaz : storeys) {
        const auto storeyStart = Clock::now();
        etaz->FETAZ_PS = etaz->FETAZ_PS * 1.1 + 0.01;
        upravZasobyZakmZastDleetaz_PS(*etaz);
        f.recomputation += secondsSince(storeyStart);
        for (TDrevina *row : ChildrenOf<TDrevina>(etaz->DrevinaMN()))
            for (const PropInfo *stock : stockProperties())
                f.modelSum += stock->ordinalGetter(row);
    }
}

[[gnu::noinline]] void stocksByReference(const std::vector<TEtaz *> &storeys, Figures &f)
{
    for (TEtaz *etaz : storeys) {
        for (TDrevina *row : ChildrenOf<TDrevina>(etaz->DrevinaMN())) {
            f.referenceSum += referenceStocks(*row, etaz->FETAZ_PS, etaz->FZAKM);
            ++f.rows;
        }
    }
}

// With VOREM_STOCKS_DUMP naming a file, every value the recomputation
// writes and every stock read of every row is written there, a line a row,
// for two builds to be compared row by row and bit by bit.
std::FILE *dumpFile()
{
    static std::FILE *const file = [] {
        const char *path = std::getenv("VOREM_STOCKS_DUMP");
        return path ? std::fopen(path, "w") : nullptr;
    }();
    return file;
}

void dumpRows(const std::vector<TEtaz *> &storeys)
{
    std::FILE *out = dumpFile();
    if (!out)
        return;
    for (TEtaz *etaz : storeys) {
        std::fprintf(out, "storey %d %a %a\n", etaz->FZAKM, etaz->FETAZ_PS, etaz->FTO_P);
        for (TDrevina *row : ChildrenOf<TDrevina>(etaz->DrevinaMN())) {
            std::fprintf(out, "%s %d %d %d %d %d %a %d %d %d %d %s %d %d", qPrintable(row->FDR_ZKR), row->FZAST,
                         row->FZAS_TAB_HA2, row->FDR_ZAS_HA2, row->FDR_ZAS_CEL2, row->FPOCET_KMENU,
                         row->FVYCETNI_ZAKLADNA, row->FDR_TV2, row->FN_ProcentoTV, row->FN_ObjemHaTV2, row->FDR_TO2,
                         qPrintable(row->FZpZadTV), int(row->BylEditovan()), int(row->GetVlastnostiMN() != nullptr));
            for (const PropInfo *stock : stockProperties())
                std::fprintf(out, " %lld", static_cast<long long>(stock->ordinalGetter(row)));
            std::fprintf(out, " %d %d\n", row->VypoctenaDR_ZAS_HAzTabulekPoNovu(),
                         row->VypoctenaDR_ZAS_CELzTabulekDleETAZ_PSponovu());
        }
    }
}

void measureCompartment(TOddeleni &odd, Figures &f)
{
    std::vector<TEtaz *> storeys;
    for (TDilec *dil : ChildrenOf<TDilec>(odd.DilecMN()))
        for (TPorost *por : ChildrenOf<TPorost>(dil->PorostMN()))
            for (TPorostniSkupina *psk : ChildrenOf<TPorostniSkupina>(por->PorostniSkupinaMN()))
                for (TEtaz *etaz : ChildrenOf<TEtaz>(psk->EtazMN()))
                    storeys.push_back(etaz);
    // Every row counts as given by share, so that every stock follows the
    // tables after the area change; the bench store's rows all have one
    // height and diameter, so each row gets its own, spread as in a plan
    // (heights 8 to 35 m, diameters 8 to 57 cm), for no row to borrow the
    // table values of another.
    for (TEtaz *etaz : storeys)
        for (TDrevina *row : ChildrenOf<TDrevina>(etaz->DrevinaMN())) {
            row->FZPZADZAS = QStringLiteral("0");
            const quint32 h = quint32(f.rows + ++f.spread) * 2654435761u;
            row->FVYSKA = 8 + int(h >> 8) % 28;
            row->FTLOUSTKA = 8 + int(h >> 16) % 50;
        }

    // Under callgrind (--instr-atstart=no) only the two sides are
    // instrumented; writing and loading the store run at full speed.
    CALLGRIND_START_INSTRUMENTATION;
    auto start = Clock::now();
    stocksByModel(storeys, f);
    f.model += secondsSince(start);

    start = Clock::now();
    stocksByReference(storeys, f);
    f.reference += secondsSince(start);
    CALLGRIND_STOP_INSTRUMENTATION;
    f.storeys += long(storeys.size());
    dumpRows(storeys);
}

void BM_StocksAfterAnAreaChange(benchmark::State &state)
{
    bench::Gen98BenchStore &s = bench::benchStore();
    // Every regeneration-volume question answered "yes to all".
    for (int &answer : TOVolumeQuestionState)
        answer = 2;
    for (auto _ : state) {
        Figures f;
        double loading = 0;
        auto unit = std::make_unique<TLesniCelek>();
        unit->SetProgramovyAdresar(s.folder.program());
        unit->NajdiTypDatLHP(false, s.folder.source(), true, false, false, true);
        auto start = Clock::now();
        unit->nactiPrvniOddeleni();
        loading += secondsSince(start);
        for (;;) {
            TOddeleni *odd = unit->AktualniOddeleni();
            if (!odd)
                break;
            measureCompartment(*odd, f);
            if (unit->KonecOddeleni())
                break;
            start = Clock::now();
            unit->nactiOddeleni();
            loading += secondsSince(start);
        }
        // Both sides computed the same stocks, or the figure means nothing.
        if (f.modelSum != f.referenceSum || f.rows != bench::kSpeciesRows) {
            std::fprintf(stderr, "stocks differ: model %lld, reference %lld, rows %ld\n",
                         static_cast<long long>(f.modelSum), static_cast<long long>(f.referenceSum), f.rows);
            std::abort();
        }
        state.SetIterationTime(f.model);
        state.counters["rows"] = double(f.rows);
        state.counters["storeys"] = double(f.storeys);
        state.counters["model_ms"] = f.model * 1000.0;
        state.counters["reference_ms"] = f.reference * 1000.0;
        state.counters["recomputation_ms"] = f.recomputation * 1000.0;
        state.counters["ratio"] = f.model / f.reference;
        state.counters["loading_ms"] = loading * 1000.0;
        std::printf("stocks after an area change: %ld rows of %ld storeys, model %.0f ms (storeys recomputed "
                    "%.0f ms), stand tables %.0f ms, ratio %.2f (goals: <= 2 s, <= 2x)\n",
                    f.rows, f.storeys, f.model * 1000.0, f.recomputation * 1000.0, f.reference * 1000.0,
                    f.model / f.reference);
    }
}
BENCHMARK(BM_StocksAfterAnAreaChange)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
