if(NOT TARGET GTest::gtest)
  find_package(GTest REQUIRED)
endif()
if(NOT TARGET PkgConfig::PXLIB)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(PXLIB REQUIRED IMPORTED_TARGET pxlib)
endif()
vorem_bench(bench_sqlite_store
  SOURCES bench_sqlite_store.cpp
          ${PROJECT_SOURCE_DIR}/forest/stores/paradox/tests/Gen98Fixture.cpp
          ${PROJECT_SOURCE_DIR}/forest/stores/sqlite/tests/LiteFixture.cpp
          ${PROJECT_SOURCE_DIR}/platform/port/bde/paradox/tests/PxlibReader.cpp
  LIBS vorem_forest_unit vorem_stores_sqlite PkgConfig::PXLIB GTest::gtest)
