# Where a map's coordinates could live: a 1,000,000-vertex shapefile read
# into vertex elements, per-line blocks and one per-layer block, each
# walked and freed, beside GDAL/OGR's in-memory reading (the reference;
# benchmarks only).
find_package(PkgConfig REQUIRED)
pkg_check_modules(VOREM_GDAL REQUIRED IMPORTED_TARGET gdal)
vorem_bench(bench_coordinate_blocks SOURCES bench_coordinate_blocks.cpp
  LIBS vorem_exchange_shapefile vorem_geometry vorem_core PkgConfig::VOREM_GDAL)
