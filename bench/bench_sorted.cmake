vorem_bench(bench_sorted SOURCES bench_sorted.cpp LIBS vorem_core)
