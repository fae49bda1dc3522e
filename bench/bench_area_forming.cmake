# The area-forming editor on the bench map (3,000 stand-group areas over
# shared lines): from its activation to the dialog holding the area of one
# stand group clicked into, beside GEOS polygonize of the same lines the
# editor collected, in the same run.
find_package(GEOS REQUIRED CONFIG)
vorem_bench(bench_area_forming SOURCES bench_area_forming.cpp
  LIBS vorem_editing_editors vorem_geometry_areas vorem_gis_forest_build vorem_gis_forest vorem_gis_parcels
       Qt6::Gui GEOS::geos_c)
