vorem_store_bench(bench_central_db
  SOURCES bench_central_db.cpp
  LIBS vorem_stores_central vorem_port_sql_pgtest)
