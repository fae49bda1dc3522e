vorem_store_bench(bench_older_stores
  SOURCES bench_older_stores.cpp ${PROJECT_SOURCE_DIR}/forest/stores/paradox/tests/Gen97Fixture.cpp
  LIBS vorem_forest_unit)
