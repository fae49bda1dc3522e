vorem_bench(bench_condition SOURCES bench_condition.cpp LIBS vorem_core)
