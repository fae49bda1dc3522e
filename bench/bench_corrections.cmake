# Every compartment correction and filter run by name over every compartment
# of the bench store, beside a plain loop writing values by name.
vorem_store_bench(bench_corrections
  SOURCES bench_corrections.cpp
  LIBS vorem_forest_corrections vorem_forest_unit)
