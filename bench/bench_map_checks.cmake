# The map window's check run on 20,000 stand-group areas with its error
# layer drawn, beside the same checks alone.
vorem_bench(bench_map_checks SOURCES bench_map_checks.cpp
  LIBS vorem_shell_checks vorem_forest_checks vorem_display Qt6::Gui)
