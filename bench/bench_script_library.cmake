# The tool library: Paradox tables into SQLite, and the folder checksum.
vorem_bench(bench_script_library
  SOURCES bench_script_library.cpp ${PROJECT_SOURCE_DIR}/platform/script/testing/QobFixture.cpp
  LIBS vorem_script)
