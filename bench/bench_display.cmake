# Drawing on a 1920 × 1080 bitmap: 50,000 labelled areas through the
# renderers and devices beside a plain QPainter loop drawing the same areas
# (the reference ratio), and a 1,000,000-vertex polygon half outside the
# view clipped and drawn.
find_package(Qt6 REQUIRED COMPONENTS Gui)
vorem_bench(bench_display
  SOURCES bench_display.cpp
  LIBS vorem_display_renderers vorem_display vorem_geometry_topology vorem_script vorem_geometry Qt6::Gui)
