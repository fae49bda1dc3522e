# The units' maps in the central database: a unit of 50,000 stand groups
# stored into the PostGIS tables beside ogr2ogr (GDAL's vector translation,
# in the same process) loading the same areas from a shapefile into a
# table of the same server (the reference; benchmarks only).
find_package(PkgConfig REQUIRED)
if(NOT TARGET PkgConfig::VOREM_GDAL)
  pkg_check_modules(VOREM_GDAL REQUIRED IMPORTED_TARGET gdal)
endif()
vorem_bench(bench_central_maps SOURCES bench_central_maps.cpp
  LIBS vorem_gis_forest_central vorem_port_sql_pgtest PkgConfig::VOREM_GDAL)
