if(NOT TARGET SQLite::SQLite3)
  find_package(SQLite3 REQUIRED)
endif()
vorem_store_bench(bench_statistics_protection
  SOURCES bench_statistics_protection.cpp
  LIBS vorem_forest_reports_workbooks SQLite::SQLite3)
