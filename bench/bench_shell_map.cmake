# The map window: the sample project opened into it until its first full
# drawing; panning by one screen over a map of 3,000 stands; large maps of
# 150,000 objects opened as a project and as layer scripts (a model file,
# a TopoL block).
find_package(Qt6 REQUIRED COMPONENTS Widgets)
vorem_bench(bench_shell_map
  SOURCES bench_shell_map.cpp
  LIBS vorem_shell_map vorem_display_areas vorem_shell_controls vorem_shell_tools vorem_shell vorem_shell_core
       vorem_script vorem_exchange_topol_builder vorem_core Qt6::Widgets)
