# The universal renderer's full redraw of a map on a 1920 × 1080 bitmap
# (with its repaints and the answer to a break) beside a plain QPainter
# loop, and a 14,000 × 10,000 page with a half transparent layer through
# the tile devices beside the same tiles drawn by QPainter.
find_package(Qt6 REQUIRED COMPONENTS Gui)
vorem_bench(bench_display2
  SOURCES bench_display2.cpp
  LIBS vorem_display_drawing vorem_display_output vorem_display vorem_geometry Qt6::Gui)
