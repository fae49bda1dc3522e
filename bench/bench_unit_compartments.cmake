vorem_store_bench(bench_unit_compartments
  SOURCES bench_unit_compartments.cpp
  LIBS vorem_forest_unit)
