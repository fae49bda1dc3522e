vorem_bench(bench_modelfile SOURCES bench_modelfile.cpp LIBS vorem_core)
