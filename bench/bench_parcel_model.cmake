# A generated parcel map written as a TopoL block, read and built into the
# parcel model beside the builders' base reading the same block, the model
# sorted, and the parcel dialog opened on one of its parts.
vorem_bench(bench_parcel_model SOURCES bench_parcel_model.cpp
  LIBS vorem_gis_parcels_ui vorem_gis_parcels_build vorem_exchange_export)
