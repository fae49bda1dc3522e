# A line layer of a million vertices: build, walk and free, beside plain
# point vectors and GEOS (the reference; benchmarks only).
find_package(GEOS REQUIRED CONFIG)
vorem_bench(bench_geometry SOURCES bench_geometry.cpp LIBS vorem_geometry GEOS::geos_c)
