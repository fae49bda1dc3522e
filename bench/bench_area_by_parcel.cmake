# The area-by-parcel report on the 300-compartment bench unit with its map
# on generated parcels, beside loading the same store without the map.
vorem_store_bench(bench_area_by_parcel SOURCES bench_area_by_parcel.cpp
  LIBS vorem_gis_plan_reports vorem_gis_forest_build)
