# The export panel on the offscreen platform: its fields, captions, the
# block buttons' scripts and the marked button.
vorem_test(test_xml_export_ui
  SOURCES tests/test_ExportLCRDialog.cpp
  LIBS vorem_xml_export_ui vorem_gis_parcels vorem_script_testing vorem_geometry_testing vorem_core_testing
       Qt6::Widgets)
