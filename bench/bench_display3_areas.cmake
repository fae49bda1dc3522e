# Hatched areas on an A0 page at 300 dpi through the tile device, and the
# label points of 10,000 areas including slivers, each with the number of
# times the symbol file was opened.
find_package(Qt6 REQUIRED COMPONENTS Gui)
vorem_bench(bench_display3_areas
  SOURCES bench_display3_areas.cpp
  LIBS vorem_display_areas vorem_display_drawing vorem_display_output vorem_display_symbology vorem_display
       vorem_geometry Qt6::Gui)
