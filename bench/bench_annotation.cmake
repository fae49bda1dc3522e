# The annotation and conversion tools: labels of the bench map's 3,000
# stand-group areas (a first run and a rerun on the unchanged layer), and
# 50,000 TopoL texts made lines beside drawing them with the stroke font.
find_package(Qt6 REQUIRED COMPONENTS Gui)
vorem_bench(bench_annotation SOURCES bench_annotation.cpp
  LIBS vorem_editing_annotation vorem_display_annotations vorem_display_topol vorem_display_symbology
       vorem_display vorem_exchange vorem_gis_forest_build vorem_gis_forest vorem_gis_parcels Qt6::Gui)
