# The universal renderer's drawing loop and the timer elements.
vorem_test(test_display_drawing
  SOURCES
    ${PROJECT_SOURCE_DIR}/platform/geometry/testing/GeometryTestSupport.cpp
    ../tests/DisplayTestSupport.cpp
    tests/test_UniversalInterpret.cpp
    tests/test_ChildBoxGrid.cpp
    tests/test_Timers.cpp
  LIBS vorem_display_drawing vorem_display_output vorem_display vorem_geometry vorem_core_testing)
