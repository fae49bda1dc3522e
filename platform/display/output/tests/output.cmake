# Tile devices against direct drawing, their plans and blending, the memory
# budget, the text devices and the Czech code pages.
vorem_test(test_display_output
  SOURCES
    ${PROJECT_SOURCE_DIR}/platform/geometry/testing/GeometryTestSupport.cpp
    ../tests/DisplayTestSupport.cpp
    tests/test_TileDevices.cpp
    tests/test_TextDevices.cpp
  LIBS vorem_display_output vorem_display vorem_geometry vorem_codepage vorem_core_testing)
