# A generated parcel map built into the parcel model, beside the builders'
# base copying the same layers, and the model sorted.
vorem_bench(bench_parcel_model SOURCES bench_parcel_model.cpp LIBS vorem_gis_parcels_build)
