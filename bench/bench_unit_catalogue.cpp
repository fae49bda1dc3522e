// The unit's walks over folder trees, each beside its reference in the
// same run, the ratio printed:
// - the map-block indexes over a map of 200 blocks whose stand tables hold
//   5,000 rows each (1,000,000 rows): the compartment index and the
//   stand-group index, each beside reading the same rows through the dBASE
//   engine once; goal at most 1.5 times the reference and at most 3 s;
// - the catalogue scan of a tree of 100,000 files holding three exchange
//   sources, beside a plain walk of the same tree (std::filesystem); goal
//   at most 1.5 times the walk and at most 5 s.

#include "forest/model/ForestModelModule.h"
#include "forest/plan/PlanModule.h"
#include "forest/unit/BlokyMapy.h"
#include "forest/unit/ForestUnitModule.h"
#include "forest/unit/SeznamCelku.h"

#include "platform/core/startup/CoreRegistration.h"
#include "platform/port/bde/Table.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

using namespace pluvo;
using Clock = std::chrono::steady_clock;

constexpr int kBlocks = 200;
constexpr int kRowsPerTable = 5000;
constexpr int kCompartmentsPerBlock = 25;
constexpr int kTreeFolders = 1000;
constexpr int kFilesPerFolder = 100;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void registerOnce()
{
    static const bool done = [] {
        RegisterCoreClasses();
        InitForestModelModule();
        InitPlanModule();
        InitForestUnitModule();
        return true;
    }();
    (void)done;
}

// A stand table in dBASE III form: ODDELENI C4, DILEC C1, POROST C2,
// SKUPINA C8; each block holds 25 whole compartments of its own. Written
// as bytes, so that setting up the map takes no time of the engine under
// test.
QByteArray standTable(int block)
{
    struct Col {
        const char *name;
        int width;
    };
    const Col cols[] = {{"ODDELENI", 4}, {"DILEC", 1}, {"POROST", 2}, {"SKUPINA", 8}};
    const int recordLength = 1 + 4 + 1 + 2 + 8;
    const int headerLength = 32 + 32 * 4 + 1;
    QByteArray out(32, '\0');
    out[0] = 0x03;
    out[1] = char(126);
    out[2] = 1;
    out[3] = 1;
    const quint32 rows = kRowsPerTable;
    for (int i = 0; i < 4; ++i)
        out[4 + i] = char((rows >> (8 * i)) & 0xFF);
    out[8] = char(headerLength & 0xFF);
    out[9] = char(headerLength >> 8);
    out[10] = char(recordLength);
    for (const Col &c : cols) {
        QByteArray field(32, '\0');
        const QByteArray name(c.name);
        for (int i = 0; i < name.size(); ++i)
            field[i] = name[i];
        field[11] = 'C';
        field[16] = char(c.width);
        out += field;
    }
    out += '\x0d';
    const auto cell = [](const QByteArray &v, int width) { return v.leftJustified(width, ' ', true); };
    for (int r = 0; r < kRowsPerTable; ++r) {
        const int odd = block * kCompartmentsPerBlock + r % kCompartmentsPerBlock + 1;
        const int group = r / kCompartmentsPerBlock;
        out += ' ';
        out += cell(QByteArray::number(odd), 4);
        out += char('A' + group % 5);
        out += cell(QByteArray::number(group / 5 % 40 + 1), 2);
        out += cell(QByteArray::number(group) + 'a', 8);
    }
    out += '\x1a';
    return out;
}

struct BlockMap {
    QTemporaryDir dir;
    QString map;
    BlockMap()
    {
        map = dir.filePath(QStringLiteral("mapa"));
        for (int b = 0; b < kBlocks; ++b) {
            const QString folder = map + QStringLiteral("/B%1/DET.BLK").arg(b);
            QDir().mkpath(folder);
            QFile f(folder + QStringLiteral("/P0110.DBF"));
            if (!f.open(QIODevice::WriteOnly) || f.write(standTable(b)) < 0)
                std::abort();
        }
    }
};

BlockMap &blockMap()
{
    static BlockMap m;
    return m;
}

// The reference: every stand table opened through the dBASE engine and
// the four columns of every row read as texts.
qint64 readRowsPlain(const QString &map)
{
    qint64 rows = 0;
    NajdiTabulkyP0110(map, [&](const QString &path) {
        bde::Table table;
        table.setTableName(path);
        table.setReadOnly(true);
        table.open();
        for (table.first(); !table.eof(); table.next()) {
            for (const char *c : {"ODDELENI", "DILEC", "POROST", "SKUPINA"})
                benchmark::DoNotOptimize(table.fieldByName(QString::fromLatin1(c)).asString());
            ++rows;
        }
    });
    return rows;
}

template <typename Build> void blockIndexBeside(benchmark::State &state, const char *what, Build build)
{
    registerOnce();
    port::ScriptedHost host;
    const QString map = blockMap().map;
    double ours = 0, plain = 0;
    qint64 rows = 0, entries = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        entries = build(map);
        const double pass = secondsSince(start);
        ours += pass;
        start = Clock::now();
        rows = readRowsPlain(map);
        plain += secondsSince(start);
        state.SetIterationTime(pass);
    }
    if (rows != qint64(kBlocks) * kRowsPerTable)
        state.SkipWithError("the reference did not read every row");
    const double passes = double(state.iterations());
    state.counters["entries"] = double(entries);
    state.counters["plain_ms"] = plain / passes * 1000.0;
    state.counters["ours_per_plain"] = ours / plain;
    std::printf("%s: ours %.0f ms, dBASE engine reading the rows %.0f ms, ratio %.2f (goal <= 1.5, <= 3 s)\n",
                what, ours / passes * 1000.0, plain / passes * 1000.0, ours / plain);
}

void BM_CompartmentBlockIndexBesideReadingTheRows(benchmark::State &state)
{
    blockIndexBeside(state, "compartment index", [](const QString &map) {
        return qint64(VytvorSeznamOddeleniABloku(map).size());
    });
}
BENCHMARK(BM_CompartmentBlockIndexBesideReadingTheRows)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

void BM_StandGroupBlockIndexBesideReadingTheRows(benchmark::State &state)
{
    blockIndexBeside(state, "stand-group index", [](const QString &map) {
        std::unique_ptr<TOddDilPorSkABlokMapyMN> index(VytvorOddDilPorSkABlokMapy(map));
        return qint64(index->GetCount());
    });
}
BENCHMARK(BM_StandGroupBlockIndexBesideReadingTheRows)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

// ------------------------------------------------------------ the scan

struct ScanTree {
    QTemporaryDir dir;
    QTemporaryDir program;
    QString root;
    ScanTree()
    {
        root = dir.filePath(QStringLiteral("disk"));
        for (int d = 0; d < kTreeFolders; ++d) {
            const QString folder = root + QStringLiteral("/k%1/d%2").arg(d / 50).arg(d);
            QDir().mkpath(folder);
            for (int f = 0; f < kFilesPerFolder; ++f) {
                QFile file(folder + QStringLiteral("/soubor%1.txt").arg(f));
                if (!file.open(QIODevice::WriteOnly))
                    std::abort();
            }
        }
        // Three exchange sources among them (their files replace three of
        // the plain ones, so the tree keeps its 100,000 files).
        for (int s = 0; s < 3; ++s) {
            const QString folder = root + QStringLiteral("/k%1/d%2").arg(s * 7).arg(s * 350);
            QFile::remove(folder + QStringLiteral("/soubor0.txt"));
            QFile pp(folder + QStringLiteral("/PP.FST"));
            if (!pp.open(QIODevice::WriteOnly))
                std::abort();
            pp.write(QStringLiteral(";\r\n,\r\n3\r\nODD\r\nLHC_KOD\r\nLHC_NAZ\r\n1\r\n1;%1;Lhota\r\n")
                         .arg(300 + s)
                         .toLatin1());
        }
        QFile joq(program.filePath(QStringLiteral("joq.ini")));
        if (!joq.open(QIODevice::WriteOnly))
            std::abort();
        joq.write(("[ProhledavaneDisky]\r\n" + root + "=1\r\n[NacitaneFormaty]\r\nIsHul98=1\r\n").toUtf8());
    }
};

ScanTree &scanTree()
{
    static ScanTree t;
    return t;
}

qint64 plainWalk(const QString &root)
{
    qint64 files = 0;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(root.toStdString()))
        if (entry.is_regular_file())
            ++files;
    return files;
}

void BM_CatalogueScanBesidePlainWalk(benchmark::State &state)
{
    registerOnce();
    port::ScriptedHost host;
    ScanTree &tree = scanTree();
    double ours = 0, plain = 0;
    int entries = 0;
    qint64 files = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        TpolozkaSeznamuCelkuMN set;
        set.SetProgramovyAdresar(tree.program.path());
        set.nactiZPocitace();
        entries = set.GetCount();
        const double pass = secondsSince(start);
        ours += pass;
        start = Clock::now();
        files = plainWalk(tree.root);
        plain += secondsSince(start);
        state.SetIterationTime(pass);
    }
    if (entries != 3 || files != qint64(kTreeFolders) * kFilesPerFolder)
        state.SkipWithError("the scan did not find the three sources");
    const double passes = double(state.iterations());
    state.counters["files"] = double(files);
    state.counters["entries"] = entries;
    state.counters["plain_ms"] = plain / passes * 1000.0;
    state.counters["ours_per_plain"] = ours / plain;
    std::printf("catalogue scan: ours %.0f ms, plain walk %.0f ms, ratio %.2f (goal <= 1.5, <= 5 s)\n",
                ours / passes * 1000.0, plain / passes * 1000.0, ours / plain);
}
BENCHMARK(BM_CatalogueScanBesidePlainWalk)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

} // namespace
