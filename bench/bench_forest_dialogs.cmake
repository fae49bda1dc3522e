# The unit finder's mouse moves beside the bare forest-model selector, the
# forest-unit area dialog opened for a stand group and OK filing a new
# one, on the bench unit's forest model.
vorem_bench(bench_forest_dialogs SOURCES bench_forest_dialogs.cpp
  LIBS vorem_forest_editors vorem_gis_forest_build vorem_gis_forest vorem_gis_parcels)
