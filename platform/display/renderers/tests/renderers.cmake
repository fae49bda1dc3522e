# The small renderers, each shown through a recording device.
vorem_test(test_display_renderers
  SOURCES
    ${PROJECT_SOURCE_DIR}/platform/geometry/testing/GeometryTestSupport.cpp
    ../tests/DisplayTestSupport.cpp
    tests/test_SmallRenderers.cpp
    tests/test_MapScript.cpp
  LIBS vorem_display_renderers vorem_display vorem_geometry_topology vorem_script vorem_core_testing)

vorem_test(test_display_renderers_registration
  SOURCES
    ${PROJECT_SOURCE_DIR}/platform/geometry/testing/GeometryTestSupport.cpp
    ../tests/DisplayTestSupport.cpp
    tests/test_RenderersRegistration.cpp
  LIBS "$<LINK_LIBRARY:WHOLE_ARCHIVE,vorem_display_renderers>" vorem_display vorem_geometry_topology vorem_script
       vorem_core_testing)
