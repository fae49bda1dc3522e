# The terrain network from 50,000 contour vertices and the generalisation
# of 1,000,000 line vertices, each beside GEOS doing the nearest work
# (Delaunay triangulation of the same vertices, Douglas-Peucker
# simplification of the same lines); benchmarks only.
find_package(GEOS REQUIRED CONFIG)
vorem_bench(bench_terrain SOURCES bench_terrain.cpp
  LIBS vorem_geometry_terrain vorem_geometry_layertools vorem_geometry GEOS::geos_c)
