# 10,000 TopoL lines of 100 vertices each (1,000,000 vertices) drawn with
# line signatures of linzn.txt by the TopoL line renderer on a bitmap,
# beside the same lines drawn plain; the signature file's opens counted.
find_package(Qt6 REQUIRED COMPONENTS Gui)
vorem_bench(bench_lines
  SOURCES bench_lines.cpp
  LIBS vorem_display_lines vorem_display_topol vorem_display_symbology vorem_display vorem_exchange vorem_geometry
       Qt6::Gui)
