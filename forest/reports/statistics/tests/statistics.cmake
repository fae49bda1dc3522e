if(VOREM_TESTS)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(PXLIB REQUIRED IMPORTED_TARGET pxlib)
  # The statistic sets on compartments built in memory, and the run over
  # stores written by the store's own writer (generation 98 and SQLite, with
  # the tables read by pxlib and ogrinfo, and generation 97).
  vorem_test(test_forest_statistics COST 20
    SOURCES tests/test_StatistickeSady.cpp tests/test_SkodyUradyVypisy.cpp tests/test_VypoctyCelku.cpp
            tests/test_VypoctyLite.cpp tests/test_VypoctyGen97.cpp
            ${PROJECT_SOURCE_DIR}/forest/stores/sqlite/tests/LiteFixture.cpp
            ${PROJECT_SOURCE_DIR}/forest/stores/paradox/tests/Gen97Fixture.cpp
            ${PROJECT_SOURCE_DIR}/forest/stores/paradox/tests/Gen98Fixture.cpp
            ${PROJECT_SOURCE_DIR}/platform/port/bde/paradox/tests/PxlibReader.cpp
    LIBS vorem_forest_statistics vorem_core_testing PkgConfig::PXLIB)
endif()

if(VOREM_TESTS)
  find_package(SQLite3 REQUIRED)
  # The sample plan's statistics as a user runs them, and the same sums by
  # SQL over the store's tables read by pxlib.
  vorem_test(test_forest_statistics_sample FIXTURES store_cache
    SOURCES tests/test_VypoctyVzoru.cpp ${PROJECT_SOURCE_DIR}/platform/port/bde/paradox/tests/PxlibReader.cpp
    LIBS vorem_forest_statistics vorem_sample_plan PkgConfig::PXLIB SQLite::SQLite3)
endif()
