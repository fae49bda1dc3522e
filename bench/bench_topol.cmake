# A TopoL block of 100,000 lines (1,000,000 vertices) and 50,000 areas read
# whole, beside GDAL's ogrinfo reading the same lines from a shapefile in the
# same run (the reference; benchmarks only), with the files in the page
# cache and dropped from it before each read; 100,000 attribute look-ups
# over five interleaved kinds.
vorem_bench(bench_topol SOURCES bench_topol.cpp
  LIBS vorem_exchange_topol_builder vorem_exchange_topol vorem_exchange_dbase vorem_geometry vorem_core)
