find_package(SQLite3 REQUIRED)
vorem_bench(bench_codelists SOURCES bench_codelists.cpp LIBS vorem_codelists vorem_codelists_fixture SQLite::SQLite3)
