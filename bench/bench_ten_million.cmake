# The bench map scaled to 10,000,000 vertices (areas and lines), written as
# two shapefiles by GDAL/OGR, read by our shapefile import and drawn whole
# on a 1920 × 1080 bitmap, with the peak resident size; beside it OGR
# reading the same shapefiles in a child process (the reference).
find_package(PkgConfig REQUIRED)
pkg_check_modules(VOREM_GDAL REQUIRED IMPORTED_TARGET gdal)
find_package(Qt6 REQUIRED COMPONENTS Gui)
vorem_bench(bench_ten_million SOURCES bench_ten_million.cpp
  LIBS vorem_exchange_shapefile vorem_exchange_topol vorem_exchange_dbase vorem_geometry_joining vorem_display_lines vorem_display_renderers vorem_display
       vorem_geometry vorem_core PkgConfig::VOREM_GDAL Qt6::Gui)
