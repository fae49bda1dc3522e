if(NOT TARGET SQLite::SQLite3)
  find_package(SQLite3 REQUIRED)
endif()
vorem_store_bench(bench_statistics_types
  SOURCES bench_statistics_types.cpp
  LIBS vorem_forest_statistics vorem_forest_reports_workbooks vorem_forest_reports_excel SQLite::SQLite3)
