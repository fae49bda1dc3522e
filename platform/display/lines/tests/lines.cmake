# Parallel offsets, signatures drawn along lines (pen steps and golden
# pictures) and the line renderers.
vorem_test(test_display_lines
  SOURCES
    ${PROJECT_SOURCE_DIR}/platform/geometry/testing/GeometryTestSupport.cpp
    ../tests/DisplayTestSupport.cpp
    tests/test_Paralel.cpp
    tests/test_SignatureDrawing.cpp
    tests/test_LineRenderers.cpp
    tests/test_CopyAsSimpleLines.cpp
  LIBS vorem_display_lines vorem_display_topol vorem_display_symbology vorem_display vorem_exchange
       vorem_geometry_joining vorem_geometry vorem_core_testing)

# Every class of the line room (linked whole) is registered.
vorem_test(test_display_lines_registration
  SOURCES
    ${PROJECT_SOURCE_DIR}/platform/geometry/testing/GeometryTestSupport.cpp
    ../tests/DisplayTestSupport.cpp
    tests/test_LinesRegistration.cpp
  LIBS "$<LINK_LIBRARY:WHOLE_ARCHIVE,vorem_display_lines>" vorem_display_symbology vorem_display_topol vorem_display vorem_exchange_shapefile vorem_script_run vorem_exchange vorem_geometry_joining vorem_geometry vorem_core_testing)
