# Raster layers on a 1920 × 1080 bitmap: a redraw of 40 PNG tiles cold
# (decoded) and warm (kept), beside QImageReader decoding the same tiles
# alone; an 8000 × 8000 LZW TIFF drawn whole, beside libtiff decoding the
# same rows alone.
find_package(Qt6 REQUIRED COMPONENTS Gui)
find_package(TIFF REQUIRED)
vorem_bench(bench_rasters
  SOURCES bench_rasters.cpp
  LIBS vorem_display_rasters vorem_display vorem_script vorem_geometry TIFF::TIFF Qt6::Gui)
