# The hatched-area repair of the bench map beside GEOS polygonizing the same
# lines and uniting equal hatches, and felling areas filed under the
# bench map's stand groups beside GEOS finding the same groups (the
# references; benchmarks only); the hatched-area editor's click to its face
# beside GEOS taking the same face.
find_package(GEOS REQUIRED CONFIG)
vorem_bench(bench_forest_editing SOURCES bench_forest_editing.cpp
  LIBS vorem_forest_checks vorem_forest_editors vorem_forest_unit_tools vorem_gis_forest_build vorem_gis_forest
       vorem_gis_parcels vorem_forms vorem_editing_editors Qt6::Gui GEOS::geos_c)
