# The 50,000 stand-group areas of the large map project with the stand
# groups' fields written into a GeoPackage by our export beside ogr2ogr
# converting the same layer written as a shapefile, in the same run.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VOREM_GDAL REQUIRED IMPORTED_TARGET gdal)
vorem_bench(bench_geopackage SOURCES bench_geopackage.cpp
  LIBS vorem_exchange_geopackage vorem_geometry vorem_core PkgConfig::VOREM_GDAL)
