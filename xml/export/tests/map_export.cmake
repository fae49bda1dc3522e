if(VOREM_TESTS)
  find_package(PROJ REQUIRED CONFIG)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
  # Map objects and pictures written into the exchange document: value
  # forms, rings, layers and cartographic blocks checked by xmllint and
  # read back by the import, the WGS84 form beside PROJ.
  vorem_test(test_xml_export_map COST 5
    SOURCES tests/test_ExportMap.cpp ${PROJECT_SOURCE_DIR}/xml/core/tests/XmlTreeDump.cpp
    LIBS vorem_xml_export vorem_xml_import vorem_exchange vorem_core_testing PROJ::proj PkgConfig::LIBXML2)
endif()
