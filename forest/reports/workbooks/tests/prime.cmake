if(VOREM_TESTS)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(PXLIB REQUIRED IMPORTED_TARGET pxlib)
  # The reports that read the plan data themselves (government-regulation
  # lists, care plans, seed-stand forms) over generation-98 stores written
  # by the store's own writer; every workbook read back by openpyxl. One
  # entry: in three shards each process made the stores, the templates and
  # openpyxl's start again, half as much again as the whole run.
  vorem_test(test_forest_workbooks_prime
    COST 30
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_VladniNarizeni.cpp
            ${CMAKE_CURRENT_LIST_DIR}/test_PlanPece.cpp
            ${CMAKE_CURRENT_LIST_DIR}/test_UznanePorostySestavy.cpp
            ${PROJECT_SOURCE_DIR}/forest/stores/paradox/tests/Gen98Fixture.cpp
            ${PROJECT_SOURCE_DIR}/platform/port/bde/paradox/tests/PxlibReader.cpp
            ${PROJECT_SOURCE_DIR}/platform/port/excel/tests/ExcelTestSupport.cpp
    LIBS vorem_forest_reports_workbooks vorem_core_testing PkgConfig::PXLIB)
  if(TARGET test_forest_workbooks_prime)
    target_compile_definitions(test_forest_workbooks_prime PRIVATE
      VOREM_EXCEL_CHECK_SCRIPT="${PROJECT_SOURCE_DIR}/platform/port/excel/tests/read_workbook.py")
  endif()
endif()
