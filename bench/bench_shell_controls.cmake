# Windows built from tool models: a tool bar of 200 actions (tools, buttons
# and actions made from their models) on the offscreen platform; the
# element tree opening a node of many children.
vorem_bench(bench_shell_controls
  SOURCES bench_shell_controls.cpp
  LIBS vorem_shell_controls vorem_shell_tools vorem_shell vorem_shell_core vorem_script vorem_core)
