vorem_store_bench(bench_paradox_compartments
  SOURCES bench_paradox_compartments.cpp
  LIBS vorem_stores_paradox)
