# Areas from lines beside GEOS polygonize (the reference; benchmarks only):
# 10,000 stands with 1,000 islands.
find_package(GEOS REQUIRED CONFIG)
vorem_bench(bench_areas SOURCES bench_areas.cpp LIBS vorem_geometry_areas GEOS::geos_c)
