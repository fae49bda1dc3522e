vorem_bench(bench_data_entry
  SOURCES bench_data_entry.cpp
  LIBS vorem_forest_views Qt6::Widgets)
