# Printing to PDF files, read back with pdftoppm.
vorem_test(test_display_print
  SOURCES
    ${PROJECT_SOURCE_DIR}/platform/geometry/testing/GeometryTestSupport.cpp
    ../tests/DisplayTestSupport.cpp
    tests/test_PrintDevice.cpp
  LIBS vorem_display_print vorem_display vorem_geometry vorem_core_testing)
