# A map project made from a layer script over 20 TopoL blocks (102,000
# lines and 50,000 areas in all) and drawn once at 1920 × 1080, beside the
# same blocks read directly by the block reader in the same run; the
# expansion of a layer line over a tree of 50,000 files beside a plain
# QDirIterator listing of the same tree.
find_package(Qt6 REQUIRED COMPONENTS Gui)
vorem_bench(bench_layer_script
  SOURCES bench_layer_script.cpp
  LIBS vorem_display_scripts vorem_display_topol vorem_display_lines vorem_display_annotations
       vorem_exchange_topol_builder vorem_exchange_topol vorem_exchange_dbase vorem_exchange_shapefile
       vorem_display_drawing vorem_display vorem_geometry_joining vorem_geometry vorem_core Qt6::Gui)
