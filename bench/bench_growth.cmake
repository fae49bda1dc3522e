find_package(SQLite3 REQUIRED)
vorem_bench(bench_growth SOURCES bench_growth.cpp LIBS vorem_mensuration vorem_codelists_fixture SQLite::SQLite3)
