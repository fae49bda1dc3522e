# pxlib's reader of the tests reports through googletest.
if(NOT TARGET GTest::gtest)
  find_package(GTest REQUIRED)
endif()
find_package(PkgConfig REQUIRED)
pkg_check_modules(PXLIB REQUIRED IMPORTED_TARGET pxlib)
vorem_bench(bench_paradox_compartments
  SOURCES bench_paradox_compartments.cpp
          ${PROJECT_SOURCE_DIR}/forest/stores/paradox/tests/Gen98Fixture.cpp
          ${PROJECT_SOURCE_DIR}/platform/port/bde/paradox/tests/PxlibReader.cpp
  LIBS vorem_stores_paradox PkgConfig::PXLIB GTest::gtest)
