# The layer line editor on 100,000 lines of 20 vertices: its activation and
# the answer to every move of a vertex drag with snapping.
vorem_bench(bench_editors SOURCES bench_editors.cpp
  LIBS vorem_editing_editors vorem_geometry_areas Qt6::Gui)
