#pragma once

// Angles of drawings: degrees into radians within 0 to 2π.

#include <cmath>
#include <numbers>

namespace pluvo {

// A value that is no number counts as 0.
inline double CadRadians(double degrees)
{
    if (!std::isfinite(degrees))
        return 0;
    const double turn = 2 * std::numbers::pi;
    const double r = std::fmod(degrees * std::numbers::pi / 180, turn);
    return r < 0 ? r + turn : r;
}

} // namespace pluvo
