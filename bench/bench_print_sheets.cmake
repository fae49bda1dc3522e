# The bench map printed into a PDF on 20 A3 sheets through the printing
# tool in silent mode, beside QPainter drawing the same elements onto a
# QPdfWriter directly.
find_package(Qt6 REQUIRED COMPONENTS Gui)
vorem_bench(bench_print_sheets SOURCES bench_print_sheets.cpp
  LIBS vorem_layout_printing vorem_layout_render vorem_layout_views vorem_display_print vorem_display_scripts vorem_display_lines
       vorem_display_topol vorem_display_drawing vorem_display vorem_exchange vorem_gis_forest_build vorem_gis_forest
       vorem_gis_parcels Qt6::Gui)
