#pragma once

// The wall-clock seconds the benchmarks time their own work and its
// reference with, and the processor seconds of the calling thread (on a
// loaded machine the wall clock also counts the time other processes had
// the processor).

#include <chrono>
#include <ctime>
#include <fstream>
#include <string>

#include <sys/resource.h>

namespace bench {

inline double SecondsSince(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

inline double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The kernel's processor seconds and the page faults of the calling thread,
// and the bytes the process has had written towards storage so far (none
// on a memory file system): where a step's time went besides its own work.
struct Usage {
    double system = 0;
    long faults = 0;
    double writtenMB = 0;
};

inline Usage UsageNow()
{
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    Usage out{double(u.ru_stime.tv_sec) + double(u.ru_stime.tv_usec) * 1e-6, u.ru_minflt + u.ru_majflt, 0};
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "write_bytes:")
            out.writtenMB = double(value) / (1024.0 * 1024.0);
    return out;
}

inline Usage operator-(const Usage &a, const Usage &b)
{
    return {a.system - b.system, a.faults - b.faults, a.writtenMB - b.writtenMB};
}

} // namespace bench
