vorem_bench(bench_script SOURCES bench_script.cpp LIBS vorem_script)
