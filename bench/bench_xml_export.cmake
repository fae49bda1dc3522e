# The bench plan store exported as the exchange file with the generated XSD
# (every attribute checked), beside the store's compartment walk and the
# import of the written file without receivers, in the same run.
vorem_store_bench(bench_xml_export
  SOURCES bench_xml_export.cpp
  LIBS vorem_xml_export vorem_xml_import)
