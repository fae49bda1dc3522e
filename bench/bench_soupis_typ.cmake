# The typology inventory of the bench unit's map over 1,500 typology areas,
# beside the overlay of the same two layers in the same run.
vorem_bench(bench_soupis_typ SOURCES bench_soupis_typ.cpp
  LIBS vorem_gis_reports vorem_gis_forest_build vorem_geometry_overlay vorem_geometry_areas vorem_geometry_joining
       vorem_geometry_cleaning)
