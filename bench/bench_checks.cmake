# The checks of a forest map before delivery on the bench map (3,000 areas
# on shared lines) beside GEOS computing the same overlaps, gaps and
# approaches (the reference; benchmarks only).
find_package(GEOS REQUIRED CONFIG)
vorem_bench(bench_checks SOURCES bench_checks.cpp
  LIBS vorem_forest_checks vorem_gis_forest_build vorem_gis_forest vorem_gis_parcels GEOS::geos_c)
