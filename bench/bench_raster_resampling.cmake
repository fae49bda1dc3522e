# Resampling a 10,000 × 10,000 RGB picture by an affine key into an LZW
# GeoTIFF, beside GDAL's warper doing the same in the same run.
find_package(Qt6 REQUIRED COMPONENTS Gui)
find_package(GDAL REQUIRED)
vorem_bench(bench_raster_resampling
  SOURCES bench_raster_resampling.cpp
  LIBS vorem_layout_rasters vorem_port_raster vorem_core GDAL::GDAL Qt6::Gui)
