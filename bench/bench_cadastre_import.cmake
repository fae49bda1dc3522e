# A generated exchange file of 100,000 parcels (points, boundary lines,
# labels, deeds, shares, persons) imported into a parcel model, beside
# GDAL's ogr2ogr converting the same file to SQLite in the same run; and
# 20,000 imported parts regrouped into 500 parcel groups.
vorem_bench(bench_cadastre_import
  SOURCES bench_cadastre_import.cpp ${PROJECT_SOURCE_DIR}/gis/models/cadastre/tests/ExchangeFileGenerator.cpp
  LIBS vorem_gis_cadastre vorem_geometry_areas vorem_core)
