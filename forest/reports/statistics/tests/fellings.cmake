if(VOREM_TESTS)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(PXLIB REQUIRED IMPORTED_TARGET pxlib)
  # The felling and task sets on compartments built in memory, their
  # tables read back by pxlib and ogrinfo.
  vorem_test(test_forest_statistics_fellings
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_TezbyAUkoly.cpp
            ${PROJECT_SOURCE_DIR}/forest/stores/paradox/tests/Gen98Fixture.cpp
            ${PROJECT_SOURCE_DIR}/platform/port/bde/paradox/tests/PxlibReader.cpp
    LIBS vorem_forest_statistics vorem_core_testing PkgConfig::PXLIB)
endif()

if(VOREM_TESTS)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(PXLIB REQUIRED IMPORTED_TARGET pxlib)
  find_package(SQLite3 REQUIRED)
  # The felling and task sets in the run over a generation-98 store, and the
  # felling volumes by species and age degree against SQL over the store's
  # tables read by pxlib.
  vorem_test(test_forest_statistics_fellings_store
    COST 15
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_TezbyVeSkladu.cpp
            ${PROJECT_SOURCE_DIR}/forest/stores/paradox/tests/Gen98Fixture.cpp
            ${PROJECT_SOURCE_DIR}/platform/port/bde/paradox/tests/PxlibReader.cpp
    LIBS vorem_forest_statistics vorem_core_testing PkgConfig::PXLIB SQLite::SQLite3)
endif()
