// The tool library at its targets:
// - TQobToSQLite copying a Paradox table of 100,000 stands (ten fields)
//   into a new SQLite database: at most 2 s;
// - the change checksum of a folder of 10,000 files (in 100 sub-folders):
//   at most 1 s, computed over the file system directly (DirectoryCheckSum)
//   and by a folder element that lists the whole tree.
// Each benchmark prints the time against its target as "target_ratio"
// (below 1 meets it).

#include "platform/script/testing/QobFixture.h"

#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/port/ui/ScriptedHost.h"
#include "platform/script/run/ScriptRegistration.h"
#include "platform/script/files/FolderEntries.h"
#include "platform/script/files/e_FileElements.h"
#include "platform/script/tools/t_QobToSQLite.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace pluvo;

namespace {

// Times a table copy into a database, and the checksum of a folder tree taken by a plain function
// and by a folder element. The input is written to a temporary folder before the timed loop. Each
// loop keeps its own clock and run count beside the benchmark's timing, and the mean seconds
// divided by the target give the ratio. Only the table copy sets up a world.
constexpr int kRows = 100000;
constexpr int kFiles = 10000;

// Keeps a world for the length of one benchmark. As a member, host is built before the constructor
// body and destroyed after the destructor body, so it outlasts the world.
struct ScriptWorld {
    ScriptWorld()
    {
        RegisterCoreClasses();
        RegisterScriptClasses();
        TOldMainTool::NewWithWorld();
    }
    ~ScriptWorld()
    {
        delete World();
        SetWorld(nullptr);
    }
    port::ScriptedHost host;
};

double seconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

void QobToSQLite100k(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString qob = dir.filePath(QStringLiteral("qob"));
    test::WriteLargeQobTable(qob, kRows);
    ScriptWorld world;
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each run gets its own file, plan0 to plan2 over the three iterations, so no copy writes
        // into the database of the one before.
        const QString database = dir.filePath(QStringLiteral("plan%1.s3db").arg(runs));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        TQobToSQLite tool;
        tool.SetQobDirectory(qob);
        tool.SetFileName(database);
        tool.DoIt();
        // The clock is read before the tool goes out of scope, so its destructor is not in the
        // total.
        total += seconds(std::chrono::steady_clock::now() - start);
        ++runs;
        if (tool.Result() != QLatin1String("0"))
            state.SkipWithError("the copy failed");
    }
    state.counters["rows"] = kRows;
    // Mean seconds over the 2 s target: 4.5 s in three runs is 1.5 s each, a ratio of 0.75.
    state.counters["target_ratio"] = total / runs / 2.0;
}
BENCHMARK(QobToSQLite100k)->Unit(benchmark::kMillisecond)->Iterations(3);

// 10,000 small files in 100 folders.
QString writeFolderTree(const QTemporaryDir &dir)
{
    const QString root = dir.filePath(QStringLiteral("mapy"));
    // In each folder the sizes run from 1 to 100 bytes, which makes 5,050 bytes a folder and
    // 505,000 in the tree.
    for (int f = 0; f < kFiles / 100; ++f) {
        const QString folder = root + QStringLiteral("/list%1").arg(f);
        QDir().mkpath(folder);
        for (int i = 0; i < 100; ++i) {
            QFile file(folder + QStringLiteral("/ctverec_%1.tif").arg(i));
            if (file.open(QIODevice::WriteOnly))
                file.write(QByteArray(i + 1, 'x'));
        }
    }
    return root;
}

void FolderCheckSum10k(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString root = writeFolderTree(dir);
    double total = 0;
    int runs = 0;
    double sum = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        sum = DirectoryCheckSum(root);
        total += seconds(std::chrono::steady_clock::now() - start);
        ++runs;
        benchmark::DoNotOptimize(sum);
    }
    state.counters["files"] = kFiles;
    state.counters["target_ratio"] = total / runs / 1.0;
}
BENCHMARK(FolderCheckSum10k)->Unit(benchmark::kMillisecond);

void FolderElement10k(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString root = writeFolderTree(dir);
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            // The inner block destroys the element before the clock is read, so freeing it counts
            // in the time. Each pass makes a new one.
            TDirectoryElement folder;
            folder.SetFileName(root);
            benchmark::DoNotOptimize(folder.CheckSum());
        }
        total += seconds(std::chrono::steady_clock::now() - start);
        ++runs;
    }
    state.counters["files"] = kFiles;
    state.counters["target_ratio"] = total / runs / 1.0;
}
BENCHMARK(FolderElement10k)->Unit(benchmark::kMillisecond);

} // namespace
