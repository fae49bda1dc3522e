// The plan of the store benchmarks (300 compartments, 150,000 species rows,
// Gen98BenchStore.h) written once as an exchange file by Qt's XML writer,
// every stand group, non-stocked, other land and other area with a picture
// of a ring of 40 vertices, and map areas, lines and points of the unit
// (tens of MB). Beside xmllint's streaming parse of the file, measured in
// the same run, the import:
// - into map layers and the forest map model (goal: at most 3 times
//   xmllint);
// - into an SQLite store (goal: at most 3 times xmllint);
// - into a generation-98 store (goal: at most 1.2 times xmllint plus the
//   generation-98 writer writing the same compartments from memory).
// The ratios are printed at the end.

#include "Gen98BenchStore.h"

#include "forest/model/levels/e_LHC.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/sqlite/tests/LiteFixture.h"
#include "xml/import/t_LHC_XMLLoader.h"
#include "xml/import/tests/PlanFileWriter.h"

#include "gis/models/forest/e_ForestModel.h"
#include "platform/core/text/ProgramPaths.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include <cmath>
#include <map>

namespace {

using namespace pluvo;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The 40 vertices stand 9 degrees apart, counted from the positive x direction, and the first is
// not repeated at the end. For centre (0, 0) and r = 45, k = 0 gives (45, 0), k = 10 gives (0, 45)
// and k = 39 stops at 351 degrees.
std::vector<std::pair<double, double>> circle(double cx, double cy, double r)
{
    std::vector<std::pair<double, double>> ring;
    for (int k = 0; k < 40; ++k)
        ring.emplace_back(cx + r * std::cos(k * M_PI / 20), cy + r * std::sin(k * M_PI / 20));
    return ring;
}

// The constructor writes the whole plan, so an existing object means a written file; if the file
// cannot be opened the program aborts. The folder, and the file in it, last as long as the object.
struct BenchFile {
    QTemporaryDir dir;
    QString path;
    qint64 size = 0;
    BenchFile()
    {
        path = dir.filePath(QStringLiteral("plan.xml"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        TLHC lhc;
        lhc.SetPropertyStringByName(QStringLiteral("LHC_KOD"), QStringLiteral("123456"));
        // One running number for the pictures of all four kinds, so that each gets a place of its
        // own.
        int pictures = 0;
        xmlimport::testing::PlanFile options;
        options.afterStart = [&](QXmlStreamWriter &w, const QString &element, const TObecnyLesniPrvek &) {
            static const std::map<QString, QString> pictureOf = {{QStringLiteral("PSK"), QStringLiteral("PSK_OBRAZ")},
                                                                 {QStringLiteral("BZL"), QStringLiteral("BZL_OBRAZ")},
                                                                 {QStringLiteral("JP"), QStringLiteral("JP_OBRAZ")},
                                                                 {QStringLiteral("OP"), QStringLiteral("OP_OBRAZ")}};
            // Elements not in the table get no picture and use up no number.
            const auto it = pictureOf.find(element);
            if (it == pictureOf.end())
                return;
            const int n = pictures++;
            w.writeStartElement(it->second);
            // The pictures lie on a grid of 100 columns with centres 100 apart; at radius 45
            // neighbours keep a gap of 10 and do not overlap. Picture 250 has its centre at x =
            // -600000 - 50 * 100 = -605000 and y = -1100000 - 2 * 100 = -1100200.
            xmlimport::testing::writeArea(w, {circle(-600000 - (n % 100) * 100.0, -1100000 - (n / 100) * 100.0, 45)});
            w.writeEndElement();
        };
        options.beforeUnitEnd = [&](QXmlStreamWriter &w) {
            // Each pass adds one KLO with a ring and one KBO with a point at that ring's centre.
            // LIN_DRUH runs through 20 to 24, so n = 7 gets 22. The centres are 10 apart and the
            // radius is 30, so here neighbouring rings do cross.
            for (int n = 0; n < 2000; ++n) {
                w.writeStartElement(QStringLiteral("KLO"));
                w.writeAttribute(QStringLiteral("LIN_DRUH"), QString::number(20 + n % 5));
                w.writeAttribute(QStringLiteral("LIN_BARVA"), QStringLiteral("3"));
                w.writeStartElement(QStringLiteral("LIN_OBRAZ"));
                xmlimport::testing::writeRing(w, circle(-600000 - n * 10.0, -1100000, 30));
                w.writeEndElement();
                w.writeEndElement();
                w.writeStartElement(QStringLiteral("KBO"));
                w.writeAttribute(QStringLiteral("BOD_DRUH"), QStringLiteral("31"));
                w.writeStartElement(QStringLiteral("BOD_OBRAZ"));
                xmlimport::testing::writeVertex(w, -600000 - n * 10.0, -1100000);
                w.writeEndElement();
                w.writeEndElement();
            }
        };
        // Owns the compartment whose bare pointer the callback returns. It is declared outside the
        // callback so that the object outlives the return; the next call replaces it, which frees
        // the one before and keeps a single compartment in memory.
        std::unique_ptr<TOddeleni> current;
        xmlimport::testing::writePlanFile(
            file, lhc, bench::kCompartments,
            [&](int i) {
                current = gen98::testing::makeCompartment(i + 1, bench::kSpecies, bench::kGroups);
                return current.get();
            },
            options);
        size = file.size();
    }
};

// The file is made on the first call and shared by the benchmarks. In the order of registration
// BM_Xmllint asks first, before its clock starts, so the later ones find it ready.
BenchFile &benchFile()
{
    static BenchFile file;
    return file;
}

// Passes the measured times from the benchmarks to BM_Ratios. The keys must match on both sides,
// as reading an unknown one yields 0 rather than an error.
std::map<std::string, double> &seconds()
{
    static std::map<std::string, double> s;
    return s;
}

void BM_Xmllint(benchmark::State &state)
{
    const QString path = benchFile().path;
    for (auto _ : state) {
        const auto start = Clock::now();
        // QProcess::execute waits for the end and returns the exit code, or a negative value if
        // the program cannot be started or crashes, so one test against 0 covers both a failed
        // parse and a missing tool.
        const int rc = QProcess::execute(QStringLiteral("xmllint"), {"--stream", "--noout", path});
        seconds()["xmllint"] = secondsSince(start);
        if (rc != 0)
            state.SkipWithError("xmllint failed or is missing");
    }
    state.counters["MB"] = double(benchFile().size) / (1 << 20);
}
BENCHMARK(BM_Xmllint)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ImportIntoLayers(benchmark::State &state)
{
    port::ScriptedHost host;
    for (auto _ : state) {
        // The layers and the model are declared before the loader that is given their addresses,
        // so they are destroyed after it. Freeing the layers' contents comes after the time is
        // taken.
        TOwnerEntity layers;
        Tgis_ForestModel model;
        TLHC_XMLLoader loader;
        loader.SetLayers(&layers);
        loader.SetLHCModel(&model);
        loader.SetFileName(benchFile().path);
        const auto start = Clock::now();
        loader.DoIt();
        seconds()["layers"] = secondsSince(start);
        if (!loader.Completed())
            state.SkipWithError("the import did not complete");
        layers.FreeAll();
    }
}
BENCHMARK(BM_ImportIntoLayers)->Iterations(1)->Unit(benchmark::kMillisecond);

// Common body of the two imports into a store; key names the entry that BM_Ratios reads. The clock
// runs from before the data folder is set until after SetUkonciLesniCelek(true), so the work at
// both ends counts as part of the import.
void importInto(benchmark::State &state, const QString &dataFolder, const char *key)
{
    for (auto _ : state) {
        TLHC_XMLLoader loader;
        const auto start = Clock::now();
        loader.SetPripravLesniCelekZAdresare(dataFolder);
        loader.SetFileName(benchFile().path);
        loader.DoIt();
        // Read before SetUkonciLesniCelek, so that the result judged is the one DoIt left.
        const bool completed = loader.Completed();
        loader.SetUkonciLesniCelek(true);
        seconds()[key] = secondsSince(start);
        if (!completed)
            state.SkipWithError("the import did not complete");
    }
}

void BM_ImportIntoSqlite(benchmark::State &state)
{
    port::ScriptedHost host;
    lite::testing::LiteFolder folder;
    // The program folder is a setting of the whole process, so it is put back after the import for
    // the benchmarks that follow. The store folder is made once per run of this function, which
    // fits the single iteration registered below.
    const QString saved = ProgramFolder();
    SetProgramFolder(QFileInfo(folder.codeLists()).path() + QStringLiteral("/.."));
    importInto(state, QFileInfo(folder.source()).path(), "sqlite");
    SetProgramFolder(saved);
}
BENCHMARK(BM_ImportIntoSqlite)->Iterations(1)->Unit(benchmark::kMillisecond);

// Gives the writer's share of the generation-98 goal. The compartments are made with the same
// arguments as those in the exchange file, and the clock runs only around UlozOddeleni_DB98, so
// neither making them nor opening the store is counted.
void BM_Gen98WriterFromMemory(benchmark::State &state)
{
    port::ScriptedHost host;
    for (auto _ : state) {
        gen98::testing::StoreFolder folder;
        folder.create();
        auto m = folder.open();
        double total = 0;
        for (int i = 1; i <= bench::kCompartments; ++i) {
            auto odd = gen98::testing::makeCompartment(i, bench::kSpecies, bench::kGroups);
            const auto start = Clock::now();
            UlozOddeleni_DB98(*odd, *m, BezBarvy1);
            total += secondsSince(start);
        }
        seconds()["gen98 writer"] = total;
    }
}
BENCHMARK(BM_Gen98WriterFromMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ImportIntoGen98(benchmark::State &state)
{
    port::ScriptedHost host;
    gen98::testing::StoreFolder folder;
    folder.create();
    const QString saved = ProgramFolder();
    SetProgramFolder(folder.program());
    // Unlike the SQLite case, source() is passed as it is, not the folder above it.
    importInto(state, folder.source(), "gen98");
    SetProgramFolder(saved);
}
BENCHMARK(BM_ImportIntoGen98)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Ratios(benchmark::State &state)
{
    // The library expects the state to be run through even when there is nothing to measure; the
    // work here is the reckoning after the loop.
    for (auto _ : state) {
    }
    auto &s = seconds();
    const double lint = s["xmllint"];
    if (lint <= 0) {
        state.SkipWithError("no xmllint time");
        return;
    }
    std::printf("file %.1f MB; xmllint %.3f s\n", double(benchFile().size) / (1 << 20), lint);
    std::printf("into layers: %.3f s, %.2f x xmllint (goal <= 3)\n", s["layers"], s["layers"] / lint);
    std::printf("into SQLite: %.3f s, %.2f x xmllint (goal <= 3)\n", s["sqlite"], s["sqlite"] / lint);
    // The import both parses the file and writes the store, so it is held against the sum of the
    // two: with xmllint at 1.0 s, the writer at 2.0 s and the import at 3.3 s the ratio is 3.3 /
    // 3.0 = 1.10, within the goal of 1.2.
    const double base = lint + s["gen98 writer"];
    std::printf("into gen-98: %.3f s, %.2f x (xmllint + writer %.3f s) (goal <= 1.2)\n", s["gen98"], s["gen98"] / base,
                base);
    state.counters["layers_x"] = s["layers"] / lint;
    state.counters["sqlite_x"] = s["sqlite"] / lint;
    state.counters["gen98_x"] = s["gen98"] / base;
}
// Must stay registered last: benchmarks run in the order of registration, and this one needs the
// times of those above.
BENCHMARK(BM_Ratios)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
