# The generated DTD and XSD of the exchange document, read by the schema
# model and checked by xmllint.
vorem_test(test_xml_export COST 5
  SOURCES tests/test_ExchangeSchema.cpp
  LIBS vorem_xml_export vorem_core_testing)
