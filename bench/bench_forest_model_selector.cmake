# The forest-model selector over a model of 300 compartments and 3,000
# stand groups: moves to points spread over the map (each a full search)
# and moves following the mouse (mostly the fast path).
vorem_bench(bench_forest_model_selector
  SOURCES bench_forest_model_selector.cpp
  LIBS vorem_gis_forest vorem_gis_parcels vorem_forms vorem_geometry)
