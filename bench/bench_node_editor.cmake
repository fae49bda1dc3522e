# The node editor on 100,000 lines (2,000,000 vertices) beside GEOS's
# STRtree grouping the same line ends into nodes (the reference; benchmarks
# only): activation, hover and the store of a moved node.
find_package(GEOS REQUIRED CONFIG)
vorem_bench(bench_node_editor SOURCES bench_node_editor.cpp
  LIBS vorem_editing_editors vorem_geometry_topology GEOS::geos_c Qt6::Gui)
