# The storey lists over the bench store with spread values: the whole run
# with tables and workbooks, and the lists beside the same lists selected
# by SQLite (the speed reference).
if(NOT TARGET SQLite::SQLite3)
  find_package(SQLite3 REQUIRED)
endif()
vorem_store_bench(bench_statistics_storeys
  SOURCES bench_statistics_storeys.cpp
  LIBS vorem_forest_reports_workbooks SQLite::SQLite3)
