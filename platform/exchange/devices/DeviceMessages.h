#pragma once

// The message a serial port's reader thread posts to its port when it has
// something for the main thread (reports, clusters, line events). Only the
// port itself receives it; it is not one of the platform's public codes.

namespace pluvo {

inline constexpr int tm_SerialPortWork = 9700;

} // namespace pluvo
