# The bench unit's map built into the forest map model in both modes,
# beside the areas from the same lines.
vorem_bench(bench_forest_map_model SOURCES bench_forest_map_model.cpp LIBS vorem_gis_forest_build)
