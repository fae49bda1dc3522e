// BM_TabletAt9600Baud: a text tablet (records "XXXYYYB" and a carriage
// return, 8 bytes) at 9600 baud sends 100 records a second for
// VOREM_TABLET_SECONDS seconds (60 by default) into a pseudo-terminal. The
// same run feeds the same stream to a plain blocking read loop on a second
// pseudo-terminal, the reference. Counters: records lost by each, the
// median latency from a record's last byte to its callback (the port's
// less its configured pause), CPU time per record of each (the whole
// process less the writer's thread; of it the main thread's delivery and
// decoding), the times a thread of each went to sleep per record (the
// context switches of the process less the writer's: a figure that the
// machine's load hardly moves, unlike the CPU time), and the share of a
// core an open port takes while its line is quiet. Goals: nothing lost; latency within
// 10 ms of the reference's; CPU per record at most the reference's; idle
// under 1 %.

#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/exchange/devices/DevicesRegistration.h"
#include "platform/exchange/devices/e_Tablet.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <pty.h>
#include <sys/resource.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr quint32 kBaud = 9600;
constexpr int kRecordsPerSecond = 100;
constexpr int kRecordBytes = 8;

int benchSeconds()
{
    const int s = qEnvironmentVariableIntValue("VOREM_TABLET_SECONDS");
    return s > 0 ? s : 60;
}

double processCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

QByteArray recordOf(int i)
{
    // X and Y move by 3 units a record: every record passes the tolerance.
    const int x = (i * 3 + 5) % 1000, y = (i * 7 / 2 + 5) % 1000;
    return QByteArray::number(x).rightJustified(3, '0') + QByteArray::number(y).rightJustified(3, '0') +
           QByteArray::number(i % 2) + '\r';
}

struct Line {
    int master = -1;
    int slave = -1;
    QByteArray path;
    Line()
    {
        char name[128] = {};
        termios raw{};
        cfmakeraw(&raw);
        openpty(&master, &slave, name, &raw, nullptr);
        path = name;
    }
    ~Line()
    {
        if (slave >= 0)
            ::close(slave);
        ::close(master);
    }
};

// Context switches, voluntary or not, of the process or of the calling
// thread.
long contextSwitches(int who)
{
    rusage u{};
    getrusage(who, &u);
    return u.ru_nvcsw + u.ru_nivcsw;
}

double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Writes the records byte by byte at the line's pace; the time each
// record's last byte went out is kept, and the CPU time the writing took
// (which is no part of either reader's cost) with its context switches.
std::vector<Clock::time_point> sendRecords(int fd, int count, double &writerCpu, long &writerSwitches)
{
    const double cpu0 = threadCpuSeconds();
    const long switches0 = contextSwitches(RUSAGE_THREAD);
    std::vector<Clock::time_point> lastByte(static_cast<size_t>(count), Clock::time_point{});
    const auto start = Clock::now();
    const double byteSeconds = 10.0 / kBaud;
    for (int i = 0; i < count; ++i) {
        const QByteArray r = recordOf(i);
        const auto recordStart = start + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(double(i) / kRecordsPerSecond));
        for (int b = 0; b < r.size(); ++b) {
            std::this_thread::sleep_until(recordStart + std::chrono::duration_cast<Clock::duration>(
                                                            std::chrono::duration<double>(b * byteSeconds)));
            while (::write(fd, r.constData() + b, 1) != 1)
                std::this_thread::yield();
        }
        lastByte[size_t(i)] = Clock::now();
    }
    writerCpu = threadCpuSeconds() - cpu0;
    writerSwitches = contextSwitches(RUSAGE_THREAD) - switches0;
    return lastByte;
}

double medianMs(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_TabletAt9600Baud(benchmark::State &state)
{
    QTemporaryDir folder;
    pluvo::SetUserConfigFolder(folder.path() + QStringLiteral("/"));
    pluvo::TOldMainTool::NewWithWorld();
    pluvo::TWorld *world = pluvo::World();
    pluvo::InitDevicesModule();
    // The main thread sleeps until a post wakes it, as the event loop does
    // (one wake-up call, like the event dispatcher's). The notification
    // goes out after the lock is let go, so that the woken thread does not
    // at once block on it again.
    std::mutex wakeMutex;
    std::condition_variable wake;
    bool woken = false;
    const auto wakeMain = [&] {
        {
            std::lock_guard lock(wakeMutex);
            woken = true;
        }
        wake.notify_one();
    };
    world->Queue().SetNotifier(wakeMain);
    const int count = benchSeconds() * kRecordsPerSecond;
    for (auto _ : state) {
        // ---- the reference: a blocking read loop
        double refCpu = 0;
        long refSwitches = 0;
        std::vector<double> refLatency;
        int refRecords = 0;
        {
            Line line;
            std::vector<Clock::time_point> seen;
            std::thread reader([&] {
                QByteArray word;
                char c;
                while (int(seen.size()) < count && ::read(line.slave, &c, 1) == 1) {
                    if (c == '\r') {
                        seen.push_back(Clock::now());
                        word.clear();
                    } else {
                        word.append(c);
                    }
                }
            });
            const double cpu0 = processCpuSeconds();
            const long switches0 = contextSwitches(RUSAGE_SELF);
            double writerCpu = 0;
            long writerSwitches = 0;
            const std::vector<Clock::time_point> sent = sendRecords(line.master, count, writerCpu, writerSwitches);
            reader.join();
            refCpu = processCpuSeconds() - cpu0 - writerCpu;
            refSwitches = contextSwitches(RUSAGE_SELF) - switches0 - writerSwitches;
            refRecords = int(seen.size());
            for (int i = 0; i < refRecords; ++i)
                refLatency.push_back(std::chrono::duration<double, std::milli>(seen[size_t(i)] - sent[size_t(i)]).count());
        }

        // ---- the port
        Line line;
        ::close(line.slave);
        line.slave = -1;
        const QString config = folder.path() + QStringLiteral("/bench.tot");
        {
            QFile f(config);
            f.open(QIODevice::WriteOnly);
            f.write("'" + line.path + "'\r\n9600\r\n'N'\r\n8\r\n1\r\n''\r\n'XXXYYYB'\r\n''\r\n");
        }
        auto *tablet = new pluvo::TTablet;
        world->AddElement(tablet);
        tablet->SetConfigFile(config);
        tablet->SetRTOExtraDelayTime(1);
        std::vector<Clock::time_point> seen;
        seen.reserve(size_t(count));
        tablet->onTabletAction = [&](double, double, int, bool) { seen.push_back(Clock::now()); };
        tablet->SetActive(true);
        if (!tablet->Active()) {
            state.SkipWithError("the tablet did not switch on");
            return;
        }
        // Idle: an open port on a quiet line.
        const double idle0 = processCpuSeconds();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        const double idleShare = (processCpuSeconds() - idle0) / 2.0;

        std::atomic<bool> done{false};
        std::vector<Clock::time_point> sent;
        double writerCpu = 0;
        long writerSwitches = 0;
        const double cpu0 = processCpuSeconds();
        const long switches0 = contextSwitches(RUSAGE_SELF);
        std::thread writer([&] {
            sent = sendRecords(line.master, count, writerCpu, writerSwitches);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            done = true;
            wakeMain();
        });
        const double main0 = threadCpuSeconds();
        while (!done.load()) {
            {
                std::unique_lock lock(wakeMutex);
                wake.wait_for(lock, std::chrono::milliseconds(100), [&] { return woken; });
                woken = false;
            }
            world->ProcessMessages();
        }
        writer.join();
        world->ProcessMessages();
        const double mainCpu = threadCpuSeconds() - main0;
        const double portCpu = processCpuSeconds() - cpu0 - writerCpu;
        // The writer's sleep after the last record and its ending are a
        // handful of switches more, no part of the port's.
        const long portSwitches = contextSwitches(RUSAGE_SELF) - switches0 - writerSwitches;
        const double pauseMs = tablet->RTOExtraDelayTime() + kRecordBytes * tablet->RTOCharDelayTime() / 1000.0;
        std::vector<double> latency;
        for (size_t i = 0; i < std::min(seen.size(), sent.size()); ++i)
            latency.push_back(std::chrono::duration<double, std::milli>(seen[i] - sent[i]).count() - pauseMs);
        delete tablet;

        state.counters["records"] = count;
        state.counters["lost"] = count - int(seen.size());
        state.counters["ref_lost"] = count - refRecords;
        state.counters["latency_less_pause_ms"] = medianMs(latency);
        state.counters["ref_latency_ms"] = medianMs(refLatency);
        state.counters["cpu_us_per_record"] = portCpu / count * 1e6;
        state.counters["main_thread_cpu_us_per_record"] = mainCpu / count * 1e6;
        state.counters["ref_cpu_us_per_record"] = refCpu / count * 1e6;
        state.counters["sleeps_per_record"] = double(portSwitches) / count;
        state.counters["ref_sleeps_per_record"] = double(refSwitches) / count;
        state.counters["idle_core_percent"] = idleShare * 100;
    }
    delete world;
    pluvo::SetUserConfigFolder(QString());
}
BENCHMARK(BM_TabletAt9600Baud)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace
