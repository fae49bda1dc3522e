# The hatched-area repair of the bench map beside GEOS polygonizing the same
# lines and uniting equal hatches, and felling areas filed under the
# bench map's stand groups beside GEOS finding the same groups (the
# references; benchmarks only).
find_package(GEOS REQUIRED CONFIG)
vorem_bench(bench_forest_editing SOURCES bench_forest_editing.cpp
  LIBS vorem_forest_checks vorem_forest_editors vorem_forest_unit_tools vorem_gis_forest_build vorem_gis_forest
       vorem_gis_parcels GEOS::geos_c)
