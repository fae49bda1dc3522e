# The forest-map look-ups and overlay tallies, the transfer options' form
# logic and its file keys (headless), and the options form's Qt window on the
# offscreen platform.
vorem_test(test_xml_transfer_lookup COST 5
  SOURCES tests/test_ForestModelLookup.cpp tests/test_TransferOptions.cpp tests/test_CompleteFromMap.cpp
  LIBS vorem_xml_transfer vorem_gis_forest_build vorem_forest_model_testing vorem_codelists_fixture
       vorem_geometry_testing vorem_core_testing)

vorem_test(test_xml_transfer_ui COST 5
  SOURCES tests/test_TransferOptionsWindows.cpp
  LIBS vorem_xml_transfer_ui vorem_core_testing)
if(TARGET test_xml_transfer_lookup)
  # The plan's test support and the map's headers do not meet in one unit.
  set_source_files_properties(tests/test_CompleteFromMap.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endif()
