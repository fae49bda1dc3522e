if(VOREM_TESTS)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(PXLIB REQUIRED IMPORTED_TARGET pxlib)
  # The workbooks of the category, management-set and organisational-unit
  # sets filled over sets made in the test and read back by openpyxl.
  vorem_test(test_forest_workbooks_categories
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_BlokyKategorii.cpp
            ${PROJECT_SOURCE_DIR}/platform/port/excel/tests/ExcelTestSupport.cpp
            ${PROJECT_SOURCE_DIR}/forest/stores/paradox/tests/Gen98Fixture.cpp
            ${PROJECT_SOURCE_DIR}/platform/port/bde/paradox/tests/PxlibReader.cpp
    LIBS vorem_forest_reports_workbooks vorem_core_testing PkgConfig::PXLIB)
  if(TARGET test_forest_workbooks_categories)
    target_compile_definitions(test_forest_workbooks_categories PRIVATE
      VOREM_EXCEL_CHECK_SCRIPT="${PROJECT_SOURCE_DIR}/platform/port/excel/tests/read_workbook.py")
  endif()
endif()
