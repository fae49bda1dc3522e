vorem_bench(bench_bde SOURCES bench_bde.cpp LIBS vorem_bde)
