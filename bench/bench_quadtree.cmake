# The quadtree beside GEOS's STRtree (the reference; benchmarks only):
# building over 100,000 rectangles, window queries, nearest within a
# tolerance.
find_package(GEOS REQUIRED CONFIG)
vorem_bench(bench_quadtree SOURCES bench_quadtree.cpp LIBS vorem_geometry GEOS::geos_c)
