if(VOREM_TESTS)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(PXLIB REQUIRED IMPORTED_TARGET pxlib)
  if(NOT TARGET SQLite::SQLite3)
    find_package(SQLite3 REQUIRED)
  endif()
  # The nature-protection workbooks filled as the run fills them, read back
  # by openpyxl; the run over a generated store beside the same areas by
  # SQL over its tables read by pxlib.
  vorem_test(test_forest_workbooks_ochrana
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_BlokyOchranyPrirody.cpp
            ${PROJECT_SOURCE_DIR}/forest/stores/paradox/tests/Gen98Fixture.cpp
            ${PROJECT_SOURCE_DIR}/platform/port/bde/paradox/tests/PxlibReader.cpp
            ${PROJECT_SOURCE_DIR}/platform/port/excel/tests/ExcelTestSupport.cpp
    LIBS vorem_forest_reports_workbooks vorem_core_testing PkgConfig::PXLIB SQLite::SQLite3)
  if(TARGET test_forest_workbooks_ochrana)
    target_compile_definitions(test_forest_workbooks_ochrana PRIVATE
      VOREM_EXCEL_CHECK_SCRIPT="${PROJECT_SOURCE_DIR}/platform/port/excel/tests/read_workbook.py")
  endif()
endif()
