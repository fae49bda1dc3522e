# The reference is SQLite counting the same rows.
find_package(SQLite3 REQUIRED)
vorem_bench(bench_condition SOURCES bench_condition.cpp LIBS vorem_core SQLite::SQLite3)
