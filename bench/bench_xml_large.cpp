// A plan three times the bench plan (900 compartments, 324,000 species
// rows, about 100 MB as an exchange file without pictures), made one
// compartment at a time and written once by Qt's XML writer. Measured in
// the same run, each with the peak resident memory of the step:
// - xmllint's streaming parse of the file;
// - the import of the file into a generation-98 store (goal: at most 30 s
//   and a peak below 300 MB);
// - the import of the file into an SQLite store (its peak: the import
//   holds one compartment at a time), beside the floor any importer pays:
//   xmllint's parse plus the rows the import wrote inserted into an empty
//   store in one transaction (goal: at most 1.5 times that);
// - the export of that store back to an exchange file (goal: at most 3
//   times xmllint reading the written file, and a peak below 300 MB);
// - xmllint's streaming parse of the written file;
// - the export of the SQLite store, and the scale row: the same plan at
//   2,000 compartments imported into SQLite and exported from it, each
//   peak within 1.2 times the 900-compartment one (memory bounded per
//   compartment).
// The figures and ratios are printed at the end.

#include "BenchClock.h"
#include "ExchangeExporter.h"
#include "ResidentMemory.h"
#include "SqliteBench.h"

#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_LesniPrvek.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/stores/paradox/tests/Gen98Fixture.h"
#include "forest/stores/sqlite/LiteRowMaps.h"
#include "forest/stores/sqlite/tests/LiteFixture.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/unit/tests/Gen98UnitFixture.h"
#include "xml/core/t_XSDLoad.h"
#include "xml/export/ExchangeSchema.h"
#include "xml/export/TExportLHCtoXML.h"
#include "xml/import/t_LHC_XMLLoader.h"
#include "xml/import/tests/PlanFileWriter.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/port/ui/ScriptedHost.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <vector>

namespace {

using namespace pluvo;
using Clock = std::chrono::steady_clock;

constexpr int kLargeGroups = 5;   // per stand; two stands per compartment
constexpr int kLargeSpecies = 18; // per storey; two storeys per group

// 900 compartments; VOREM_BENCH_COMPARTMENTS sets fewer for a quick look.
const int kLargeCompartments = [] {
    const int given = qEnvironmentVariableIntValue("VOREM_BENCH_COMPARTMENTS");
    return given > 0 ? given : 900;
}();
const int kLargeSpeciesRows = kLargeCompartments * 2 * kLargeGroups * 2 * kLargeSpecies;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Step {
    double seconds = 0;
    double peak = 0;
    double cpu = 0; // processor seconds of the step's thread
};

std::map<std::string, Step> &steps()
{
    static std::map<std::string, Step> s;
    return s;
}

// The forest-site code of every area of the compartment that has none: a
// file written without code lists would otherwise derive the text that
// says none was found, which no generation-98 store takes.
void withSiteCodes(TOddeleni &odd)
{
    for (int d = 0; d < odd.DilecMN()->GetCount(); ++d) {
        auto *dil = static_cast<TDilec *>(odd.DilecMN()->Get(d));
        for (int p = 0; p < dil->PorostMN()->GetCount(); ++p) {
            auto *por = static_cast<TPorost *>(dil->PorostMN()->Get(p));
            for (TEntity *set :
                 {static_cast<TEntity *>(por->PorostniSkupinaMN()), static_cast<TEntity *>(por->BezlesiMN()),
                  static_cast<TEntity *>(por->JinyPozemekMN()), static_cast<TEntity *>(por->OstatniMN())})
                for (int i = 0; i < set->GetCount(); ++i)
                    if (auto *area = dynamic_cast<TLesniPlosnyPrvek *>(set->Get(i));
                        area && area->FPLT.isEmpty())
                        area->FPLT = QStringLiteral("3K");
        }
    }
}

// The file, the store it is imported into and the file exported from it.
struct LargePlan {
    QTemporaryDir dir;
    QString file, xsd, exported;
    gen98::testing::StoreFolder store;
    explicit LargePlan(int compartments)
    {
        file = dir.filePath(QStringLiteral("plan.xml"));
        exported = dir.filePath(QStringLiteral("export.xml"));
        xsd = dir.filePath(QStringLiteral("DATAISLH.xsd"));
        xml::WriteExchangeSchemas(dir.filePath(QStringLiteral("DATAISLH.dtd")), xsd);
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            std::abort();
        TLHC lhc;
        lhc.SetPropertyStringByName(QStringLiteral("LHC_KOD"), QStringLiteral("123456"));
        std::unique_ptr<TOddeleni> current;
        xmlimport::testing::writePlanFile(out, lhc, compartments, [&](int i) {
            current = gen98::testing::makeCompartment(i + 1, kLargeSpecies, kLargeGroups);
            withSiteCodes(*current);
            return current.get();
        });
        if (compartments == kLargeCompartments)
            store.create();
        // What making the file freed goes back to the system before
        // anything is measured.
        malloc_trim(0);
    }
};

LargePlan &plan()
{
    static LargePlan p(kLargeCompartments);
    return p;
}

// The scale row: the same plan at 2,000 compartments.
constexpr int kScaleCompartments = 2000;

// The step's seconds and the process's peak while it ran.
template <typename F> Step measured(F &&step)
{
    malloc_trim(0);
    bench::ResetPeakResident();
    const auto start = Clock::now();
    const double cpuStart = bench::ThreadCpuSeconds();
    step();
    return {secondsSince(start), bench::PeakResidentBytes(), bench::ThreadCpuSeconds() - cpuStart};
}

void lint(benchmark::State &state, const QString &path, const char *key)
{
    for (auto _ : state) {
        const auto start = Clock::now();
        const int rc = QProcess::execute(QStringLiteral("xmllint"), {"--stream", "--noout", path});
        steps()[key] = {secondsSince(start), 0};
        if (rc != 0)
            state.SkipWithError("xmllint failed or is missing");
    }
    state.counters["MB"] = double(QFileInfo(path).size()) / (1 << 20);
}

void BM_XmllintPlan(benchmark::State &state)
{
    lint(state, plan().file, "xmllint plan");
}
BENCHMARK(BM_XmllintPlan)->Iterations(1)->Unit(benchmark::kMillisecond);

// The file imported into the store of the data folder, the program folder
// set for the run.
void importInto(benchmark::State &state, const QString &programFolder, const QString &dataFolder,
                const char *key, const QString &file = plan().file)
{
    port::ScriptedHost host;
    const QString saved = ProgramFolder();
    SetProgramFolder(programFolder);
    for (auto _ : state) {
        bool completed = false;
        const Step step = measured([&] {
            TLHC_XMLLoader loader;
            loader.SetPripravLesniCelekZAdresare(dataFolder);
            loader.SetFileName(file);
            loader.DoIt();
            completed = loader.Completed();
            loader.SetUkonciLesniCelek(true);
        });
        // What the import said (a refused store, a protocol line).
        if (const QStringList said = host.messages();
            !said.isEmpty() && qEnvironmentVariableIsSet("VOREM_BENCH_SAY"))
            std::fprintf(stderr, "%s\n", qPrintable(said.join(QLatin1Char('\n')).left(4000)));
        steps()[key] = step;
        state.counters["peak_MB"] = step.peak / 1e6;
        if (!completed)
            state.SkipWithError("the import did not complete");
    }
    SetProgramFolder(saved);
    // VOREM_BENCH_KEEP_STORE names a folder that gets a copy of the store
    // written, to compare the stores of two builds file by file.
    if (const QString keep = qEnvironmentVariable("VOREM_BENCH_KEEP_STORE"); !keep.isEmpty())
        gen98::testing::copyTree(QFileInfo(dataFolder).path(), keep + QLatin1Char('/') + QLatin1String(key));
}

void BM_ImportIntoGen98(benchmark::State &state)
{
    LargePlan &p = plan();
    importInto(state, p.store.program(), p.store.source(), "import");
}
BENCHMARK(BM_ImportIntoGen98)->Iterations(1)->Unit(benchmark::kMillisecond);

// The plan's store, opened by the unit on its program and data folders,
// exported to `target`; an error text when the export wrote nothing.
Step exportStore(const QString &program, const QString &data, const QString &xsd, const QString &target,
                 QString &error)
{
    port::ScriptedHost host;
    return measured([&] {
        auto unit = std::make_unique<TLesniCelek>();
        unit->SetProgramovyAdresar(program);
        unit->NajdiTypDatLHP(false, data, true, false, false, true);
        // The export only reads the store: it opens it for reading, as
        // the application's export does.
        unit->SetJenCteni(true);
        if (!unit->nactiSE()) {
            error = QStringLiteral("the store does not open");
            return;
        }
        const auto e = bench::ExchangeExporter(unit.get(), xsd, target);
        e->DoIt();
        // The owners of the written plan are no code-list values: the
        // export names each and writes it empty, which is no failure.
        if (QFileInfo(target).size() == 0)
            error = e->ErrorText().left(2000);
    });
}

// The floor any importer into SQLite pays: every row of the plan's tables
// in the store `written`, held in memory first, inserted into an empty
// store of the same schema through one prepared INSERT a table, in one
// transaction, as the store's connection is set (WAL, synchronous NORMAL).
// Answers the seconds of the inserts and the commit.
double replayRows(const QString &written)
{
    struct Table {
        QByteArray insert;
        int columns = 0;
        std::vector<sqlite3_value *> values; // row after row
    };
    std::vector<Table> tables;
    sqlite3 *src = nullptr;
    sqlite3_open_v2(written.toUtf8().constData(), &src, SQLITE_OPEN_READONLY, nullptr);
    for (const lite::LevelMap *map : lite::hierarchyMaps()) {
        Table &t = tables.emplace_back();
        sqlite3_stmt *sel = nullptr;
        sqlite3_prepare_v2(src, (QByteArray("SELECT * FROM ") + map->table).constData(), -1, &sel, nullptr);
        t.columns = sqlite3_column_count(sel);
        t.insert = QByteArray("INSERT INTO ") + map->table + " VALUES (?" +
                   QByteArray(",?").repeated(t.columns - 1) + ")";
        while (sqlite3_step(sel) == SQLITE_ROW)
            for (int i = 0; i < t.columns; ++i)
                t.values.push_back(sqlite3_value_dup(sqlite3_column_value(sel, i)));
        sqlite3_finalize(sel);
    }
    sqlite3_close(src);
    lite::testing::LiteFolder empty;
    sqlite3 *dst = nullptr;
    sqlite3_open_v2(empty.source().toUtf8().constData(), &dst, SQLITE_OPEN_READWRITE, nullptr);
    bench::sqlExec(dst, "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL");
    const auto start = Clock::now();
    bench::sqlExec(dst, "BEGIN");
    for (const Table &t : tables) {
        sqlite3_stmt *ins = nullptr;
        if (sqlite3_prepare_v2(dst, t.insert.constData(), -1, &ins, nullptr) != SQLITE_OK)
            std::abort();
        for (size_t row = 0; row < t.values.size(); row += size_t(t.columns)) {
            for (int i = 0; i < t.columns; ++i)
                sqlite3_bind_value(ins, i + 1, t.values[row + size_t(i)]);
            if (sqlite3_step(ins) != SQLITE_DONE) {
                std::fprintf(stderr, "%s: %s\n", t.insert.constData(), sqlite3_errmsg(dst));
                std::abort();
            }
            sqlite3_reset(ins);
        }
        sqlite3_finalize(ins);
    }
    bench::sqlExec(dst, "COMMIT");
    const double seconds = secondsSince(start);
    sqlite3_close(dst);
    for (Table &t : tables)
        for (sqlite3_value *v : t.values)
            sqlite3_value_free(v);
    return seconds;
}

// The plan imported into an SQLite store and exported from it, the steps
// under `key` and `key` + " export".
void liteRoundTrip(benchmark::State &state, LargePlan &p, const std::string &key)
{
    lite::testing::LiteFolder folder;
    const QString program = QFileInfo(folder.codeLists()).path() + QStringLiteral("/..");
    importInto(state, program, QFileInfo(folder.source()).path(), key.c_str(), p.file);
    if (key == "sqlite")
        steps()["sqlite replay"] = {replayRows(folder.source()), 0};
    QString error;
    const QString target = p.dir.filePath(QStringLiteral("export-lite.xml"));
    steps()[key + " export"] = exportStore(program, QFileInfo(folder.source()).path(), p.xsd, target, error);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        state.SkipWithError("the export from SQLite reported errors");
    }
    QFile::remove(target);
}

void BM_ImportIntoSqlite(benchmark::State &state)
{
    liteRoundTrip(state, plan(), "sqlite");
}
BENCHMARK(BM_ImportIntoSqlite)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same plan at 2,000 compartments into SQLite and out again: memory
// bounded per compartment keeps each peak within 1.2 times the
// 900-compartment one. Only beside the plan of 900 (the default size).
void BM_ScaleIntoSqliteAndOut(benchmark::State &state)
{
    if (kLargeCompartments != 900) {
        for (auto _ : state) {
        }
        return;
    }
    LargePlan p(kScaleCompartments);
    liteRoundTrip(state, p, "scale");
}
BENCHMARK(BM_ScaleIntoSqliteAndOut)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ExportFromGen98(benchmark::State &state)
{
    LargePlan &p = plan();
    for (auto _ : state) {
        QString error;
        const Step step = exportStore(p.store.program(), p.store.source(), p.xsd, p.exported, error);
        steps()["export"] = step;
        state.counters["peak_MB"] = step.peak / 1e6;
        if (!error.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            state.SkipWithError("the export reported errors");
        }
    }
    state.counters["MB"] = double(QFileInfo(p.exported).size()) / (1 << 20);
    if (const QString keep = qEnvironmentVariable("VOREM_BENCH_KEEP_STORE"); !keep.isEmpty())
        QFile::copy(p.exported, keep + QStringLiteral("/export.xml"));
}
BENCHMARK(BM_ExportFromGen98)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_XmllintExported(benchmark::State &state)
{
    lint(state, plan().exported, "xmllint export");
}
BENCHMARK(BM_XmllintExported)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Ratios(benchmark::State &state)
{
    for (auto _ : state) {
    }
    auto &s = steps();
    const Step plain = s["xmllint plan"], exported = s["xmllint export"];
    const Step in = s["import"], out = s["export"], lite = s["sqlite"];
    if (plain.seconds <= 0 || exported.seconds <= 0) {
        state.SkipWithError("no xmllint time");
        return;
    }
    std::printf("plan of %d compartments, %d species rows, %.1f MB; xmllint %.3f s\n", kLargeCompartments,
                kLargeSpeciesRows, double(QFileInfo(plan().file).size()) / (1 << 20), plain.seconds);
    std::printf(
        "into gen-98: %.3f s (goal <= 30 s), CPU %.3f s, %.2f x xmllint, peak %.0f MB (goal < 300 MB)\n",
        in.seconds, in.cpu, in.seconds / plain.seconds, in.peak / 1e6);
    const double fair = plain.seconds + s["sqlite replay"].seconds;
    std::printf(
        "into SQLite: %.3f s, %.2f x xmllint, peak %.0f MB; its rows replayed in one insert transaction %.3f "
        "s; %.2f x (xmllint + replay) (goal <= 1.5)\n",
        lite.seconds, lite.seconds / plain.seconds, lite.peak / 1e6, s["sqlite replay"].seconds,
        lite.seconds / fair);
    std::printf(
        "export: %.3f s, CPU %.3f s, %.1f MB written; xmllint reading it %.3f s; %.2f x (goal <= 3), peak "
        "%.0f MB (goal < 300 MB)\n",
        out.seconds, out.cpu, double(QFileInfo(plan().exported).size()) / (1 << 20), exported.seconds,
        out.seconds / exported.seconds, out.peak / 1e6);
    state.counters["import_s"] = in.seconds;
    state.counters["import_peak_MB"] = in.peak / 1e6;
    state.counters["sqlite_peak_MB"] = lite.peak / 1e6;
    state.counters["sqlite_x_fair"] = lite.seconds / fair;
    const Step liteOut = s["sqlite export"];
    std::printf("export from SQLite: %.3f s, peak %.0f MB\n", liteOut.seconds, liteOut.peak / 1e6);
    if (const auto scale = s.find("scale"); scale != s.end()) {
        const Step scaleIn = scale->second, scaleOut = s["scale export"];
        std::printf(
            "scale, %d compartments: into SQLite %.3f s, peak %.0f MB, %.2f x the peak of %d (goal <= 1.2); "
            "export from SQLite %.3f s, peak %.0f MB, %.2f x (goal <= 1.2)\n",
            kScaleCompartments, scaleIn.seconds, scaleIn.peak / 1e6, scaleIn.peak / lite.peak,
            kLargeCompartments, scaleOut.seconds, scaleOut.peak / 1e6, scaleOut.peak / liteOut.peak);
        state.counters["scale_import_peak_x"] = scaleIn.peak / lite.peak;
        state.counters["scale_export_peak_x"] = scaleOut.peak / liteOut.peak;
    }
    state.counters["export_x"] = out.seconds / exported.seconds;
    state.counters["export_peak_MB"] = out.peak / 1e6;
}
BENCHMARK(BM_Ratios)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
