# A generated exchange document of about 42 MB read by the XML reader
# without receivers, beside xmllint --stream reading it in the same run.
vorem_bench(bench_xml_core SOURCES bench_xml_core.cpp LIBS vorem_xml_core vorem_core)
