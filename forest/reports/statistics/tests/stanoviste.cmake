if(VOREM_TESTS)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(PXLIB REQUIRED IMPORTED_TARGET pxlib)
  find_package(SQLite3 REQUIRED)
  # The site-classification sets (forest types, trophic series, target
  # management sets, zones, regions) on compartments built in memory and
  # in a run over a generation-98 store; tables read back by pxlib; the
  # target-species reader over damaged tables; the areas by the same sums
  # in SQL over the store's tables read by pxlib.
  vorem_test(test_forest_statistics_stanoviste
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_StatistikyStanovist.cpp
            ${CMAKE_CURRENT_LIST_DIR}/test_SkladbyCilovychHSFuzzReplay.cpp
            ${CMAKE_CURRENT_LIST_DIR}/fuzz_SkladbyCilovychHS.cpp
            ${PROJECT_SOURCE_DIR}/forest/stores/paradox/tests/Gen98Fixture.cpp
            ${PROJECT_SOURCE_DIR}/platform/port/bde/paradox/tests/PxlibReader.cpp
    LIBS vorem_forest_statistics vorem_core_testing PkgConfig::PXLIB SQLite::SQLite3)
endif()

# A real libFuzzer target: cmake -DVOREM_FUZZ=ON with clang.
if(VOREM_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_executable(fuzz_statistics_skladby_cilovych_hs ${CMAKE_CURRENT_LIST_DIR}/fuzz_SkladbyCilovychHS.cpp)
  target_compile_options(fuzz_statistics_skladby_cilovych_hs PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(fuzz_statistics_skladby_cilovych_hs PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(fuzz_statistics_skladby_cilovych_hs PRIVATE vorem_forest_statistics)
endif()
