# The generated DTD and XSD of the exchange document, read by the schema
# model and checked by xmllint; the export's own rules on small inputs and
# the cartographic-line insertion, with its line reader's seeds replayed.
if(VOREM_TESTS)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(PXLIB REQUIRED IMPORTED_TARGET pxlib)
  pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
  vorem_test(test_xml_export COST 5
    SOURCES tests/test_ExchangeSchema.cpp tests/test_ExportLHCtoXML.cpp tests/fuzz_KloInsertion.cpp
            ${PROJECT_SOURCE_DIR}/xml/core/tests/XmlTreeDump.cpp
    LIBS vorem_xml_export vorem_core_testing PkgConfig::LIBXML2)
  if(TARGET test_xml_export)
    target_compile_definitions(test_xml_export PRIVATE
      XML_EXPORT_FUZZ_CORPUS_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data/fuzz_klo")
  endif()
  # A generation-98 store exported under a decimal-comma locale, checked by
  # xmllint against the generated DTD and XSD and imported into an empty
  # store.
  vorem_test(test_xml_export_plan COST 20
    SOURCES tests/test_ExportPlan.cpp
            ${PROJECT_SOURCE_DIR}/forest/stores/paradox/tests/Gen98Fixture.cpp
            ${PROJECT_SOURCE_DIR}/platform/port/bde/paradox/tests/PxlibReader.cpp
            ${PROJECT_SOURCE_DIR}/xml/core/tests/XmlTreeDump.cpp
    LIBS vorem_xml_export vorem_xml_import vorem_core_testing PkgConfig::PXLIB PkgConfig::LIBXML2)
endif()

vorem_core_fuzz(fuzz_xml_klo ENTRY FuzzKloInsertion SOURCES tests/fuzz_KloInsertion.cpp LIBS vorem_xml_export)
