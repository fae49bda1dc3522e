# 100,000 positions WGS84 -> S-JTSK and back, beside PROJ (the reference;
# benchmarks only).
find_package(PROJ REQUIRED CONFIG)
vorem_bench(bench_coords SOURCES bench_coords.cpp LIBS vorem_geometry PROJ::proj)
