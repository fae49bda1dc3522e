#pragma once

// The datum shift and projection the program's national conversions use, as
// a PROJ pipeline: degrees in, negated S-JTSK (EPSG:5514, as the map keeps
// them) out; PROJ's inverse of it gives degrees. Tests hold the program's
// own conversions against it.

namespace pluvo::test {

inline constexpr char kJtskProjPipeline[] =
    "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad "
    "+step +proj=cart +ellps=WGS84 "
    "+step +proj=helmert +x=-570.69 +y=-85.69 +z=-462.84 +rx=4.99821 +ry=1.58676 +rz=5.2611 "
    "+s=-3.543 +convention=coordinate_frame "
    "+step +inv +proj=cart +a=6377397.15508 +rf=299.1528128 "
    "+step +proj=krovak +lat_0=49.5 +lon_0=24.8333333333333 +alpha=30.2881397527778 +k=0.9999 "
    "+x_0=0 +y_0=0 +a=6377397.15508 +rf=299.1528128";

} // namespace pluvo::test
