if(VOREM_TESTS)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(PXLIB REQUIRED IMPORTED_TARGET pxlib)
  # The workbooks of the damage, office and extract sets: each filled from
  # its template as the run does it, read back by openpyxl; bark peeling of
  # fifteen species also rendered by LibreOffice. One entry: three shards
  # cost half as much again as the whole run (each process made the stores,
  # the templates and openpyxl's start again).
  vorem_test(test_forest_workbooks_poskozeni
    COST 15
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_BlokyPoskozeniAUradu.cpp
            ${PROJECT_SOURCE_DIR}/forest/stores/paradox/tests/Gen98Fixture.cpp
            ${PROJECT_SOURCE_DIR}/platform/port/bde/paradox/tests/PxlibReader.cpp
            ${PROJECT_SOURCE_DIR}/platform/port/excel/tests/ExcelTestSupport.cpp
    LIBS vorem_forest_reports_workbooks vorem_core_testing PkgConfig::PXLIB)
  if(TARGET test_forest_workbooks_poskozeni)
    target_compile_definitions(test_forest_workbooks_poskozeni PRIVATE
      VOREM_EXCEL_CHECK_SCRIPT="${PROJECT_SOURCE_DIR}/platform/port/excel/tests/read_workbook.py")
  endif()
endif()
