# The state-enterprise documents: insertion into a copied document, the
# repair of its roads and waters, the layer-only document (xmllint checks
# each), and the line readers' fuzz seeds replayed.
vorem_test(test_xml_export_lcr COST 5
  SOURCES tests/test_InsertLCRToXML.cpp tests/fuzz_LcrLines.cpp tests/test_LcrFuzzReplay.cpp
  LIBS vorem_xml_export vorem_exchange vorem_gis_parcels vorem_script_testing vorem_geometry_testing
       vorem_core_testing)

vorem_core_fuzz(fuzz_xml_lcr_lines ENTRY FuzzLcrLineReaders SOURCES tests/fuzz_LcrLines.cpp LIBS vorem_xml_export)
