# The management-set proposal of every storey of the bench store against a
# plan of 300 species rules, beside their conditions evaluated once per storey.
vorem_store_bench(bench_navrh_hs
  SOURCES bench_navrh_hs.cpp
  LIBS vorem_forest_views vorem_plan vorem_forest_unit)
