vorem_store_bench(bench_workbooks
  SOURCES bench_workbooks.cpp
  LIBS vorem_forest_reports_workbooks)
