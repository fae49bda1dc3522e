#pragma once

// The wall-clock seconds the benchmarks time their own work and its
// reference with.

#include <chrono>

namespace bench {

inline double SecondsSince(std::chrono::steady_clock::time_point from)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

} // namespace bench
