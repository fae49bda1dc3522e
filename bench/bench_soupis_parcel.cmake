# The parcel inventory by cadastral area and parcel over the bench unit's
# map and a generated parcel map, beside the overlay of the same layers in
# the same run.
vorem_bench(bench_soupis_parcel SOURCES bench_soupis_parcel.cpp
  LIBS vorem_gis_reports vorem_gis_forest_build vorem_geometry_overlay vorem_geometry_areas vorem_geometry_joining
       vorem_geometry_cleaning)
