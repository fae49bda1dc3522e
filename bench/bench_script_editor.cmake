# The script editor's highlighter over a long script.
vorem_bench(bench_script_editor
  SOURCES bench_script_editor.cpp
  LIBS vorem_script_ui vorem_script vorem_core)
