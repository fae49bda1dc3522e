if(VOREM_TESTS)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(PXLIB REQUIRED IMPORTED_TARGET pxlib)
  # The tokenizer's forms and refusals, the stand groups' colours, and the
  # fuzz target's seeds replayed with their mutations.
  vorem_test(test_xml_import
    SOURCES tests/test_ImportTokenizer.cpp tests/test_BarvySkupin.cpp tests/fuzz_ImportTokenizer.cpp
            tests/test_ImportFuzzReplay.cpp
    LIBS vorem_xml_import vorem_core_testing)
  if(TARGET test_xml_import)
    target_compile_definitions(test_xml_import PRIVATE
      XML_IMPORT_FUZZ_CORPUS_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data/fuzz_import")
  endif()
  pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
  # Plan files written by Qt's XML writer, checked by xmllint against the
  # generated DTD and XSD, imported into generation-98 and SQLite stores,
  # compared with the plan they were written from. The runs of the killed
  # import (two, each a share of the kill points) go to the two shards.
  vorem_test(test_xml_import_plan SHARDS 2 COST 100
    SOURCES tests/test_ImportPlan.cpp tests/PlanFileWriter.cpp
            ${PROJECT_SOURCE_DIR}/forest/stores/paradox/tests/Gen98Fixture.cpp
            ${PROJECT_SOURCE_DIR}/forest/stores/sqlite/tests/LiteFixture.cpp
            ${PROJECT_SOURCE_DIR}/platform/port/bde/paradox/tests/PxlibReader.cpp
            ${PROJECT_SOURCE_DIR}/xml/core/tests/XmlTreeDump.cpp
    LIBS vorem_xml_import vorem_xml_export PkgConfig::PXLIB PkgConfig::LIBXML2)
  # The import into SQLite while its writer thread writes: also in the
  # ThreadSanitizer build.
  vorem_test(test_xml_import_threads THREADS
    SOURCES tests/test_ImportThreads.cpp tests/PlanFileWriter.cpp
            ${PROJECT_SOURCE_DIR}/forest/stores/paradox/tests/Gen98Fixture.cpp
            ${PROJECT_SOURCE_DIR}/forest/stores/sqlite/tests/LiteFixture.cpp
            ${PROJECT_SOURCE_DIR}/platform/port/bde/paradox/tests/PxlibReader.cpp
    LIBS vorem_xml_import PkgConfig::PXLIB)
  # Map elements, rings, holes and multi-areas into layers, the forest
  # model and the parcel model, drawn once to a picture.
  vorem_test(test_xml_import_map
    SOURCES tests/test_ImportMap.cpp
    LIBS vorem_xml_import vorem_gis_parcels vorem_display vorem_core_testing)
endif()

vorem_core_fuzz(fuzz_xml_import ENTRY FuzzXmlImport SOURCES tests/fuzz_ImportTokenizer.cpp LIBS vorem_xml_import)
if(TARGET test_xml_import_map)
  target_compile_definitions(test_xml_import_map PRIVATE VOREM_TEST_OUTPUT_DIR="${CMAKE_CURRENT_BINARY_DIR}")
endif()
