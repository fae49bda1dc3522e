vorem_store_bench(bench_unit_owners
  SOURCES bench_unit_owners.cpp
  LIBS vorem_forest_unit)
