# The parcel table synchronisation of a 50,000-row table into a model of
# 50,000 parcels, beside the first-match scans it replaces.
vorem_bench(bench_parcel_sync SOURCES bench_parcel_sync.cpp LIBS vorem_gis_sync vorem_forms)
