# A plan of 900 compartments written as an exchange file, imported into a
# generation-98 store and exported back, and imported into an SQLite store,
# each step with its peak memory, beside xmllint's streaming parse of either
# file.
vorem_store_bench(bench_xml_large
  SOURCES bench_xml_large.cpp ${PROJECT_SOURCE_DIR}/xml/import/tests/PlanFileWriter.cpp
          ${PROJECT_SOURCE_DIR}/forest/stores/sqlite/tests/LiteFixture.cpp
  LIBS vorem_xml_import vorem_xml_export)
