# The category, management-set and organisational-unit statistics over the
# bench store with spread values: the whole run with reading and tables,
# the workbooks, and the accumulation with its tables beside the same sums
# by SQLite GROUP BY in the same run.
if(NOT TARGET SQLite::SQLite3)
  find_package(SQLite3 REQUIRED)
endif()
vorem_store_bench(bench_statistics_categories
  SOURCES bench_statistics_categories.cpp
  LIBS vorem_forest_reports_workbooks SQLite::SQLite3)
