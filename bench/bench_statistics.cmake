if(NOT TARGET SQLite::SQLite3)
  find_package(SQLite3 REQUIRED)
endif()
vorem_store_bench(bench_statistics
  SOURCES bench_statistics.cpp
  LIBS vorem_forest_statistics SQLite::SQLite3)
