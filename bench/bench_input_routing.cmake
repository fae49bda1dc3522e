# 10,000 input messages routed through a window's monitors and active tool.
vorem_bench(bench_input_routing SOURCES bench_input_routing.cpp LIBS vorem_forms vorem_core)
