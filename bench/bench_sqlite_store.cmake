vorem_store_bench(bench_sqlite_store
  SOURCES bench_sqlite_store.cpp ${PROJECT_SOURCE_DIR}/forest/stores/sqlite/tests/LiteFixture.cpp
  LIBS vorem_forest_unit vorem_stores_sqlite)
