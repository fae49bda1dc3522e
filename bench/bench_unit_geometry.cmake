# The stands' areas from the stand-group lines of the bench unit's map
# (TCreateLHCGeometry) beside GEOS polygonize of the same lines.
find_package(GEOS REQUIRED CONFIG)
vorem_bench(bench_unit_geometry SOURCES bench_unit_geometry.cpp LIBS vorem_forest_unit_tools vorem_gis_forest_build GEOS::geos_c)
