find_package(SQLite3 REQUIRED)
vorem_bench(bench_paradox_store SOURCES bench_paradox_store.cpp LIBS vorem_stores_paradox SQLite::SQLite3)
