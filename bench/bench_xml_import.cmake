# An exchange file of the bench plan with map pictures imported into map
# layers, an SQLite store and a generation-98 store, beside xmllint's
# streaming parse of the same file and the store writer alone.
vorem_store_bench(bench_xml_import
  SOURCES bench_xml_import.cpp ${PROJECT_SOURCE_DIR}/xml/import/tests/PlanFileWriter.cpp
          ${PROJECT_SOURCE_DIR}/forest/stores/sqlite/tests/LiteFixture.cpp
  LIBS vorem_xml_import)
