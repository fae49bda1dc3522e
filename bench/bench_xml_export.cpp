// The plan of the store benchmarks (300 compartments, 150,000 species rows,
// Gen98BenchStore.h) exported as the exchange file from plan data, with the
// generated XSD as its schema, so that every attribute value is checked
// against its type before it is written. Measured in the same run:
// - the export (store read compartment by compartment, file written);
// - the store's compartment walk alone (every compartment loaded);
// - the import of the written file by the loader without receivers (the
//   file read and every element dispatched).
// Goal: the export at most the walk plus the import (ratio <= 1.0), and at
// most 4 s. The figures are printed at the end.

#include "ExchangeExporter.h"
#include "Gen98BenchStore.h"

#include "forest/unit/e_LesniCelek.h"
#include "forest/unit/tests/Gen98UnitFixture.h"
#include "xml/core/t_XSDLoad.h"
#include "xml/export/ExchangeSchema.h"
#include "xml/export/TExportLHCtoXML.h"
#include "xml/import/t_LHC_XMLLoader.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <map>

namespace {

using namespace pluvo;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Output {
    QTemporaryDir dir;
    QString xsd, file;
    Output()
    {
        xsd = dir.filePath(QStringLiteral("DATAISLH.xsd"));
        xml::WriteExchangeSchemas(dir.filePath(QStringLiteral("DATAISLH.dtd")), xsd);
        file = dir.filePath(QStringLiteral("plan.xml"));
    }
};

Output &output()
{
    static Output out;
    return out;
}

std::map<std::string, double> &seconds()
{
    static std::map<std::string, double> s;
    return s;
}

void BM_Export(benchmark::State &state)
{
    bench::benchStore();
    for (auto _ : state) {
        auto unit = gen98::testing::openUnitOn(bench::benchStore().folder);
        if (!unit->nactiSE()) {
            state.SkipWithError("the store does not open");
            return;
        }
        const auto e = bench::ExchangeExporter(unit.get(), output().xsd, output().file);
        const auto start = Clock::now();
        e->DoIt();
        seconds()["export"] = secondsSince(start);
        if (e->ErrorText() != QStringLiteral(" ! - KYR !")) {
            std::fprintf(stderr, "%s\n", qPrintable(e->ErrorText().left(2000)));
            state.SkipWithError("the export reported errors");
        }
    }
    state.counters["MB"] = double(QFileInfo(output().file).size()) / (1 << 20);
}
BENCHMARK(BM_Export)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CompartmentWalk(benchmark::State &state)
{
    for (auto _ : state) {
        auto unit = gen98::testing::openUnitOn(bench::benchStore().folder);
        if (!unit->nactiSE()) {
            state.SkipWithError("the store does not open");
            return;
        }
        const auto start = Clock::now();
        unit->nactiPrvniOddeleni();
        int species = 0;
        const int count = unit->PocetOddeleni();
        for (int i = 0; i < count; ++i) {
            if (TOddeleni *odd = unit->AktualniOddeleni())
                species += bench::speciesOf(*odd);
            if (i + 1 < count)
                unit->nactiOddeleni();
        }
        seconds()["walk"] = secondsSince(start);
        if (species != bench::kSpeciesRows)
            state.SkipWithError("the walk did not read every species row");
    }
}
BENCHMARK(BM_CompartmentWalk)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ImportWithoutReceivers(benchmark::State &state)
{
    port::ScriptedHost host;
    for (auto _ : state) {
        TLHC_XMLLoader loader;
        loader.SetFileName(output().file);
        const auto start = Clock::now();
        loader.DoIt();
        seconds()["import"] = secondsSince(start);
        if (!loader.Completed())
            state.SkipWithError("the import did not complete");
    }
}
BENCHMARK(BM_ImportWithoutReceivers)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Ratio(benchmark::State &state)
{
    for (auto _ : state) {
    }
    auto &s = seconds();
    const double base = s["walk"] + s["import"];
    if (base <= 0) {
        state.SkipWithError("no walk or import time");
        return;
    }
    std::printf("export %.3f s (goal <= 4 s); walk %.3f s + import %.3f s = %.3f s; ratio %.2f (goal <= 1.0)\n",
                s["export"], s["walk"], s["import"], base, s["export"] / base);
    state.counters["ratio"] = s["export"] / base;
}
BENCHMARK(BM_Ratio)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
