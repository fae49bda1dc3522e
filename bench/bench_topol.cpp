// Reading a large TopoL block, and the attribute look-ups of its objects.
//
// The block is a grid of 250 × 200 square areas bordered by 100,450 lines
// of 10 vertices each; every area is assembled from its four shared lines.
// The same lines are written as a shapefile, which GDAL's ogrinfo reads in
// the same run (every geometry read, a summary printed) as the reference:
// with the files in the page cache, and dropped from it before each read
// (from the disk, when TMPDIR is on one). Our side gives its CPU time and
// page faults too.

#include "TopolGridBlock.h"

#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/dbase/DbaseRegistration.h"
#include "platform/exchange/topol/TopolRegistration.h"
#include "platform/exchange/topol/e_Registers.h"
#include "platform/exchange/topol/e_TopolDBFTable.h"
#include "platform/exchange/topol/t_TopolBlokReader.h"
#include "platform/exchange/topol/testing/TopolBlockBuilder.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/joining/JoiningRegistration.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/port/bde/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <string>

using namespace pluvo;
using namespace pluvo::topol;

namespace {

constexpr int kCellsY = 250;
constexpr int kCellsX = 200;
constexpr int kVerticesPerLine = 10;
constexpr double kCell = 90; // metres

struct GridBlock {
    QTemporaryDir dir;
    QString block;
    QString shapefile;
    int lines = 0;
};

// A polyline shapefile of the lines (one part each) with a dBASE table of
// their numbers.
void writeShapefile(const QString &base, const std::vector<QList<TSour>> &lines)
{
    const int count = int(lines.size());
    auto be32 = [](QByteArray &b, qint32 v) {
        char c[4];
        qToBigEndian(v, c);
        b.append(c, 4);
    };
    auto le32 = [](QByteArray &b, qint32 v) {
        char c[4];
        qToLittleEndian(v, c);
        b.append(c, 4);
    };
    auto leD = [](QByteArray &b, double v) {
        char c[8];
        qToLittleEndian(v, c);
        b.append(c, 8);
    };
    const int recordWords = (4 + 32 + 4 + 4 + 4 + 16 * kVerticesPerLine) / 2;
    auto header = [&](QByteArray &b, int fileWords) {
        be32(b, 9994);
        for (int i = 0; i < 5; ++i)
            be32(b, 0);
        be32(b, fileWords);
        le32(b, 1000);
        le32(b, 3);
        for (double v : {-1e6, -1e6, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0})
            leD(b, v);
    };
    QByteArray shp, shx;
    header(shp, 50 + count * (4 + recordWords));
    header(shx, 50 + count * 4);
    for (int n = 0; n < count; ++n) {
        be32(shx, int(shp.size() / 2));
        be32(shx, recordWords);
        be32(shp, n + 1);
        be32(shp, recordWords);
        le32(shp, 3);
        double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
        for (const TSour &s : lines[size_t(n)]) {
            minX = std::min(minX, -s.Y), maxX = std::max(maxX, -s.Y);
            minY = std::min(minY, -s.X), maxY = std::max(maxY, -s.X);
        }
        for (double v : {minX, minY, maxX, maxY})
            leD(shp, v);
        le32(shp, 1);
        le32(shp, kVerticesPerLine);
        le32(shp, 0);
        for (const TSour &s : lines[size_t(n)]) {
            leD(shp, -s.Y);
            leD(shp, -s.X);
        }
    }
    for (auto [suffix, bytes] : {std::pair{".shp", &shp}, {".shx", &shx}}) {
        QFile f(base + QLatin1String(suffix));
        f.open(QIODevice::WriteOnly);
        f.write(*bytes);
    }
    bde::TableSchema s;
    s.fields << bde::FieldDef{QStringLiteral("CISLO"), bde::FieldType::Float, 8, 0};
    bde::Database().createTable(base + QStringLiteral(".dbf"), s);
    bde::Table t;
    t.setTableName(base + QStringLiteral(".dbf"));
    t.open();
    for (int n = 0; n < count; ++n) {
        t.append();
        t.setValue(QStringLiteral("CISLO"), n + 1);
        t.post();
    }
}

GridBlock &grid()
{
    static GridBlock *made = [] {
        RegisterCoreClasses();
        InitGeometryModule();
        InitJoiningModule();
        InitExchangeModule();
        InitDbaseModule();
        InitTopolModule();
        auto *mainTool = new TOldMainTool;
        mainTool->CreateWorld(GetRegisteredClass(QStringLiteral("TWCSWorld")));

        auto *g = new GridBlock;
        g->block = g->dir.filePath(QStringLiteral("GRID.BLK"));
        test::TopolBlockBuilder builder;
        bench::TopolGrid layout;
        layout.cellsY = kCellsY;
        layout.cellsX = kCellsX;
        layout.verticesPerLine = kVerticesPerLine;
        layout.cell = kCell;
        layout.y0 = 600000;
        layout.x0 = 1100000;
        const std::vector<QList<TSour>> shapes = layout.AddTo(builder);
        builder.Write(g->block);
        g->lines = int(shapes.size());
        g->shapefile = g->dir.filePath(QStringLiteral("grid"));
        writeShapefile(g->shapefile, shapes);
        return g;
    }();
    return *made;
}

double seconds(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The CPU time of this thread in seconds and the page faults it has taken.
struct ThreadUse {
    double cpu = 0;
    double faults = 0;
};
ThreadUse threadUse()
{
    struct rusage use {};
    getrusage(RUSAGE_THREAD, &use);
    return {double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) + 1e-6 * double(use.ru_utime.tv_usec + use.ru_stime.tv_usec),
            double(use.ru_minflt + use.ru_majflt)};
}

// The peak resident memory of the process so far, in bytes.
double peakMemory()
{
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            double kb = 0;
            status >> kb;
            return kb * 1024;
        }
        status.ignore(1 << 20, '\n');
    }
    return 0;
}

// Writes out and drops from the page cache every file of the folder (and
// of its subfolders), so that the next read comes from the disk; files in
// memory (tmpfs) stay where they are.
void dropFromPageCache(const QString &folder)
{
    const QDir dir(folder);
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry.isDir()) {
            dropFromPageCache(entry.filePath());
            continue;
        }
        const int fd = ::open(QFile::encodeName(entry.filePath()).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        ::fdatasync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
}

// The block read as in the application, and ogrinfo reading the lines'
// shapefile; with fromDisk, each reads files dropped from the page cache
// just before (in a temporary folder on a disk; TMPDIR on tmpfs keeps them
// in memory).
void topolReadBesideOgr(benchmark::State &state, bool fromDisk)
{
    GridBlock &g = grid();
    const bool haveOgr = !QStandardPaths::findExecutable(QStringLiteral("ogrinfo")).isEmpty();
    double ours = 0, theirs = 0, oursCpu = 0, oursFaults = 0;
    int lines = 0, areas = 0;
    for (auto _ : state) {
        if (fromDisk) {
            state.PauseTiming();
            dropFromPageCache(g.dir.path());
            state.ResumeTiming();
        }
        auto start = std::chrono::steady_clock::now();
        const ThreadUse before = threadUse();
        TTopoLBlokReader reader;
        reader.CreateBlock(g.block);
        std::unique_ptr<TPolyLineCollection> lin(reader.ReadLines());
        std::unique_ptr<TAreaCollection> are(reader.ReadAreas());
        ours += seconds(start);
        const ThreadUse after = threadUse();
        oursCpu += after.cpu - before.cpu;
        oursFaults += after.faults - before.faults;
        lines = lin->GetCount();
        areas = are->GetCount();
        state.PauseTiming();
        are.reset();
        lin.reset();
        delete ObjectModelRegister(false); // the block register with every object
        if (fromDisk)
            dropFromPageCache(g.dir.path());
        state.ResumeTiming();
        if (haveOgr) {
            start = std::chrono::steady_clock::now();
            QProcess ogr;
            ogr.setStandardOutputFile(QProcess::nullDevice());
            ogr.start(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-al"), QStringLiteral("-q"),
                                                  QStringLiteral("-geom=SUMMARY"), g.shapefile + QStringLiteral(".shp")});
            ogr.waitForFinished(-1);
            theirs += seconds(start);
        }
    }
    const double n = double(state.iterations());
    state.counters["lines"] = lines;
    state.counters["areas"] = areas;
    state.counters["ours_s"] = ours / n;
    state.counters["ogr_s"] = theirs / n;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    state.counters["ours_cpu_s"] = oursCpu / n;
    state.counters["ours_page_faults"] = oursFaults / n;
    state.counters["peak_MB"] = peakMemory() / (1024 * 1024);
}

void BM_TopolBlockReadBesideOgr(benchmark::State &state)
{
    topolReadBesideOgr(state, false);
}
BENCHMARK(BM_TopolBlockReadBesideOgr)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_TopolBlockReadFromDiskBesideOgr(benchmark::State &state)
{
    topolReadBesideOgr(state, true);
}
BENCHMARK(BM_TopolBlockReadFromDiskBesideOgr)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// 100,000 look-ups of random objects, the kind changing at every look-up
// among five attribute tables of 20,000 records each.
void BM_TopolAttributeLookups(benchmark::State &state)
{
    GridBlock &g = grid();
    constexpr int kKinds = 5, kRecords = 20000, kLookups = 100000;
    static const bool tables = [&] {
        bde::TableSchema s;
        s.fields << bde::FieldDef{QStringLiteral("CISLO"), bde::FieldType::Float, 6, 0}
                 << bde::FieldDef{QStringLiteral("NAZEV"), bde::FieldType::String, 20};
        for (int kind = 1; kind <= kKinds; ++kind) {
            const QString path = g.block + QStringLiteral("/P%1.DBF").arg(kind, 4, 10, QLatin1Char('0'));
            bde::Database().createTable(path, s);
            bde::Table t;
            t.setTableName(path);
            t.open();
            for (int cislo = 1; cislo <= kRecords; ++cislo) {
                t.append();
                t.setValue(QStringLiteral("CISLO"), cislo);
                t.setValue(QStringLiteral("NAZEV"), QStringLiteral("plocha %1").arg(cislo));
                t.post();
            }
        }
        return true;
    }();
    (void)tables;
    std::vector<QString> paths;
    for (int kind = 1; kind <= kKinds; ++kind)
        paths.push_back(TopolDBFFileName(g.block, QLatin1Char('P'), kind));
    std::mt19937 random(7);
    std::vector<int> numbers(kLookups);
    for (int &n : numbers)
        n = 1 + int(random() % kRecords);
    int found = 0;
    for (auto _ : state) {
        TTopolDBFTable table;
        found = 0;
        for (int i = 0; i < kLookups; ++i)
            found += table.SetForNameCislo(paths[size_t(i % kKinds)], numbers[size_t(i)]) ? 1 : 0;
    }
    state.counters["found"] = found;
}
BENCHMARK(BM_TopolAttributeLookups)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace
