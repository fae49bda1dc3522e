# The unit export of 100,000 lines (2,000,000 vertices): copied, joined at
# nodes of two lines, thinned, given their nodes and written as a TopoL
# block with attribute records (goal ≤ 10 s); and one 20,000-vertex line
# thinned (goal ≤ 50 ms).
vorem_bench(bench_unit_export SOURCES bench_unit_export.cpp
  LIBS vorem_exchange_export vorem_exchange_topol vorem_exchange_dbase vorem_geometry_topology vorem_geometry_joining
       vorem_geometry vorem_core)
