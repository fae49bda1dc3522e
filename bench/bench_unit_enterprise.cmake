vorem_bench(bench_unit_enterprise
  SOURCES bench_unit_enterprise.cpp
  LIBS vorem_forest_unit vorem_plan vorem_port_sql_pgtest)
