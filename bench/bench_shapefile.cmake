# Shapefiles of 100,000 polygons (1,000,000 vertices) written and read by
# our export and import beside GDAL/OGR doing the same in the same run (the
# reference; benchmarks only).
find_package(PkgConfig REQUIRED)
pkg_check_modules(VOREM_GDAL REQUIRED IMPORTED_TARGET gdal)
vorem_bench(bench_shapefile SOURCES bench_shapefile.cpp
  LIBS vorem_exchange_shapefile vorem_exchange_topol vorem_exchange_dbase vorem_geometry_joining vorem_geometry vorem_core
       PkgConfig::VOREM_GDAL)
