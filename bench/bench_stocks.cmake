vorem_store_bench(bench_stocks
  SOURCES bench_stocks.cpp
  LIBS vorem_forest_unit vorem_forest_model)
