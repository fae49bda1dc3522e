# The map-to-plan transfer of the 300-compartment bench unit beside loading
# and saving the same compartments, and the fill pass alone.
vorem_store_bench(bench_transfer SOURCES bench_transfer.cpp LIBS vorem_xml_transfer vorem_gis_forest_build)
