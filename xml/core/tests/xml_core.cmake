if(VOREM_TESTS)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
  # The reader's edge cases and its agreement with libxml2's tree, the
  # writer base (files checked by xmllint), the DTD and XSD schema model
  # (value checks beside xmllint --schema), and the fuzz seeds replayed.
  vorem_test(test_xml_core COST 15
    SOURCES tests/test_XMLLoader.cpp tests/test_XMLSaver.cpp tests/test_DTDModel.cpp tests/test_XSDLoad.cpp
            tests/XmlTreeDump.cpp tests/test_XmlCoreFuzzReplay.cpp tests/fuzz_XmlCore.cpp
    LIBS vorem_xml_core vorem_core_testing PkgConfig::LIBXML2)
endif()

vorem_core_fuzz(fuzz_xml_reader ENTRY FuzzXmlReader SOURCES tests/fuzz_XmlCore.cpp LIBS vorem_xml_core)
vorem_core_fuzz(fuzz_xml_dtd ENTRY FuzzDtdParser SOURCES tests/fuzz_XmlCore.cpp LIBS vorem_xml_core)
vorem_core_fuzz(fuzz_xml_xsd ENTRY FuzzXsdWalk SOURCES tests/fuzz_XmlCore.cpp LIBS vorem_xml_core)
