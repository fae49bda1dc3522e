# Line joining of 2,000 lines of 100 vertices with about 10,000 crossings,
# beside GEOS's noding of the same lines (the reference; benchmarks only).
find_package(GEOS REQUIRED CONFIG)
vorem_bench(bench_joining SOURCES bench_joining.cpp LIBS vorem_geometry_joining GEOS::geos_c)
