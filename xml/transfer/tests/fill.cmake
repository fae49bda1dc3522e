if(VOREM_TESTS)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(PXLIB REQUIRED IMPORTED_TARGET pxlib)
  # The fill of a plan compartment from a small map: option orders, error
  # rows, the note phrases, and the category tables written into a
  # generation-98 store and read back by pxlib.
  vorem_test(test_xml_transfer_fill
    SOURCES tests/test_KyrFill.cpp tests/test_StandGroupNotes.cpp tests/test_MapCodeTables.cpp
            tests/KyrFillFixture.cpp
            ${PROJECT_SOURCE_DIR}/forest/stores/paradox/tests/Gen98Fixture.cpp
            ${PROJECT_SOURCE_DIR}/platform/port/bde/paradox/tests/PxlibReader.cpp
    LIBS vorem_xml_transfer vorem_stores_paradox PkgConfig::PXLIB)
endif()
