if(VOREM_TESTS)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(PXLIB REQUIRED IMPORTED_TARGET pxlib)
  # The workbooks of the site-classification sets, each filled from its
  # template as the run does it, and the run over a generation-98 store;
  # every workbook read back by openpyxl. One entry: two shards cost
  # almost twice the whole run (stores, templates and openpyxl made twice).
  vorem_test(test_forest_workbooks_stanoviste COST 15
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_BlokyStanovist.cpp
            ${PROJECT_SOURCE_DIR}/forest/stores/paradox/tests/Gen98Fixture.cpp
            ${PROJECT_SOURCE_DIR}/platform/port/bde/paradox/tests/PxlibReader.cpp
            ${PROJECT_SOURCE_DIR}/platform/port/excel/tests/ExcelTestSupport.cpp
    LIBS vorem_forest_reports_workbooks vorem_core_testing PkgConfig::PXLIB)
  if(TARGET test_forest_workbooks_stanoviste)
    target_compile_definitions(test_forest_workbooks_stanoviste PRIVATE
      VOREM_EXCEL_CHECK_SCRIPT="${PROJECT_SOURCE_DIR}/platform/port/excel/tests/read_workbook.py")
  endif()
endif()
