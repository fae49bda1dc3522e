if(VOREM_TESTS)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(PXLIB REQUIRED IMPORTED_TARGET pxlib)
  # The nature-protection sets on compartments built in memory, their tables
  # read back by pxlib and ogrinfo, and the table writer's cut of texts
  # longer than their fields.
  vorem_test(test_forest_statistics_ochrana
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_OchranaPrirody.cpp
            ${PROJECT_SOURCE_DIR}/forest/stores/paradox/tests/Gen98Fixture.cpp
            ${PROJECT_SOURCE_DIR}/platform/port/bde/paradox/tests/PxlibReader.cpp
    LIBS vorem_forest_statistics vorem_core_testing PkgConfig::PXLIB)
endif()
