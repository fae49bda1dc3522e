vorem_store_bench(bench_flat_view
  SOURCES bench_flat_view.cpp
  LIBS vorem_forest_views)
