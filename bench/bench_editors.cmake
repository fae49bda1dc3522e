# The layer line editor on 100,000 lines of 20 vertices: its activation and
# the answer to every move of a vertex drag with snapping; the installed
# editors' bar built on a map window over those lines and its line editor
# chosen.
find_package(Qt6 REQUIRED COMPONENTS Widgets)
vorem_bench(bench_editors SOURCES bench_editors.cpp
  LIBS vorem_editing_editors vorem_geometry_areas vorem_program_modules vorem_shell_map_testing Qt6::Widgets)
