# The tool library: Paradox tables into SQLite, and the folder checksum.
vorem_bench(bench_script_library
  SOURCES bench_script_library.cpp ${PROJECT_SOURCE_DIR}/platform/script/tests/QobFixture.cpp
  LIBS vorem_script)
target_include_directories(bench_script_library PRIVATE ${PROJECT_SOURCE_DIR}/platform/script/tests)
