# The display's tests: colours and palette files, the projection's cases,
# stored blocks, devices drawing on pictures compared with golden pictures,
# the renderer framework and the interpret script.
set(VOREM_DISPLAY_TEST_LIBS vorem_display vorem_geometry vorem_core_testing)

vorem_test(test_display
  SOURCES
    ${PROJECT_SOURCE_DIR}/platform/geometry/testing/GeometryTestSupport.cpp
    tests/DisplayTestSupport.cpp
    tests/test_Colors.cpp
    tests/test_Projection.cpp
    tests/test_Devices.cpp
    tests/test_Interpret.cpp
    tests/test_InterpretScript.cpp
    tests/test_DisplayFuzzReplay.cpp
    tests/fuzz_PaletteFile.cpp
  LIBS ${VOREM_DISPLAY_TEST_LIBS})

# Every class of the library, linked whole, is registered or left out.
vorem_test(test_display_registration
  SOURCES ${PROJECT_SOURCE_DIR}/platform/geometry/testing/GeometryTestSupport.cpp tests/DisplayTestSupport.cpp tests/test_DisplayRegistration.cpp
  LIBS "$<LINK_LIBRARY:WHOLE_ARCHIVE,vorem_display>" vorem_geometry vorem_core_testing)

vorem_core_fuzz(fuzz_display_palette ENTRY FuzzPaletteFile SOURCES tests/fuzz_PaletteFile.cpp LIBS vorem_display)
