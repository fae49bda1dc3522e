# The area symbol file, the hatch fill (golden pictures of a hatched area
# with a hole at two scales and of forest stands), the area renderers, the
# label points, and the replay of the area symbol file's fuzz seeds.
vorem_test(test_display_areas
  SOURCES
    ${PROJECT_SOURCE_DIR}/platform/geometry/testing/GeometryTestSupport.cpp
    ../tests/DisplayTestSupport.cpp
    tests/AreasTestSupport.cpp
    tests/test_AreaSymbolFile.cpp
    tests/test_HatchFill.cpp
    tests/test_AreaRenderers.cpp
    tests/test_LabelPoints.cpp
    tests/test_AreasFuzzReplay.cpp
    tests/fuzz_AreaSymbols.cpp
  LIBS vorem_display_areas vorem_display_symbology vorem_display vorem_geometry vorem_gis_forest vorem_gis_parcels
       vorem_core_testing)

vorem_core_fuzz(fuzz_display_areasymbols ENTRY FuzzAreaSymbolFile SOURCES tests/fuzz_AreaSymbols.cpp
  LIBS vorem_display_areas)
