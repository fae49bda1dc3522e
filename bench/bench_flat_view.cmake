if(NOT TARGET GTest::gtest)
  find_package(GTest REQUIRED)
endif()
if(NOT TARGET PkgConfig::PXLIB)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(PXLIB REQUIRED IMPORTED_TARGET pxlib)
endif()
vorem_bench(bench_flat_view
  SOURCES bench_flat_view.cpp
          ${PROJECT_SOURCE_DIR}/forest/stores/paradox/tests/Gen98Fixture.cpp
          ${PROJECT_SOURCE_DIR}/platform/port/bde/paradox/tests/PxlibReader.cpp
  LIBS vorem_forest_views PkgConfig::PXLIB GTest::gtest)
