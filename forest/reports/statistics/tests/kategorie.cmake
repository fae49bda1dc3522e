if(VOREM_TESTS)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(PXLIB REQUIRED IMPORTED_TARGET pxlib)
  if(NOT TARGET SQLite::SQLite3)
    find_package(SQLite3 REQUIRED)
  endif()
  # The category, management-set and organisational-unit sets on
  # compartments built in memory, and the run over a generated store with
  # their tables read by pxlib and compared with the same sums by SQL.
  vorem_test(test_forest_statistics_categories
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_KategorieAHS.cpp
            ${PROJECT_SOURCE_DIR}/forest/stores/paradox/tests/Gen98Fixture.cpp
            ${PROJECT_SOURCE_DIR}/platform/port/bde/paradox/tests/PxlibReader.cpp
    LIBS vorem_forest_statistics vorem_core_testing PkgConfig::PXLIB SQLite::SQLite3)
endif()
