#pragma once

// The wall-clock seconds the benchmarks time their own work and its
// reference with, and the processor seconds of the calling thread (on a
// loaded machine the wall clock also counts the time other processes had
// the processor).

#include <chrono>
#include <ctime>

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

} // namespace bench
