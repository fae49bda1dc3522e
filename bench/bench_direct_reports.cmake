vorem_store_bench(bench_direct_reports
  SOURCES bench_direct_reports.cpp
  LIBS vorem_forest_reports_workbooks)
