if(VOREM_TESTS)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(PXLIB REQUIRED IMPORTED_TARGET pxlib)
  # The block fillings over sets made in the test, and the run over
  # generation-98 stores written by the store's own writer; every workbook
  # read back by openpyxl. One entry: three shards made the stores, the
  # templates and openpyxl's start three times, twice the whole run's time.
  vorem_test(test_forest_reports_workbooks COST 15
    SOURCES tests/test_BlokySestav.cpp tests/test_SestavyLCR.cpp
            ${PROJECT_SOURCE_DIR}/platform/port/excel/tests/ExcelTestSupport.cpp
            ${PROJECT_SOURCE_DIR}/forest/stores/paradox/tests/Gen98Fixture.cpp
            ${PROJECT_SOURCE_DIR}/platform/port/bde/paradox/tests/PxlibReader.cpp
    LIBS vorem_forest_reports_workbooks vorem_core_testing PkgConfig::PXLIB)
  if(TARGET test_forest_reports_workbooks)
    target_compile_definitions(test_forest_reports_workbooks PRIVATE
      VOREM_EXCEL_CHECK_SCRIPT="${PROJECT_SOURCE_DIR}/platform/port/excel/tests/read_workbook.py")
  endif()
endif()
