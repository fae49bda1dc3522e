# The explorer opened on an entity of 100,000 children on the offscreen
# platform.
vorem_bench(bench_explorer
  SOURCES bench_explorer.cpp
  LIBS vorem_shell_explore vorem_shell vorem_shell_core vorem_script vorem_core)
