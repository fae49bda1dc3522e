if(VOREM_TESTS)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(PXLIB REQUIRED IMPORTED_TARGET pxlib)
  # The storey lists (age degrees, cleanings and thinnings, the checking
  # lists) on compartments built in memory; their tables read by pxlib.
  vorem_test(test_forest_statistics_seznamy
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_SeznamyEtazi.cpp
            ${PROJECT_SOURCE_DIR}/forest/stores/paradox/tests/Gen98Fixture.cpp
            ${PROJECT_SOURCE_DIR}/platform/port/bde/paradox/tests/PxlibReader.cpp
    LIBS vorem_forest_statistics vorem_core_testing PkgConfig::PXLIB)
endif()
