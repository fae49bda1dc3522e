# The tools that combine areas, with the modules whose tools they run.
# The modules whose tools the overlay runs by class name.
set(VOREM_OVERLAY_STAGE_LIBS vorem_geometry_areas vorem_geometry_joining vorem_geometry_cleaning)
set(VOREM_OVERLAY_TEST_LIBS vorem_geometry_overlay ${VOREM_OVERLAY_STAGE_LIBS})

vorem_test(test_geometry_overlay
  SOURCES
    tests/OverlayTestSupport.cpp
    tests/test_GeometryTool.cpp
    tests/test_CreateOverlayAreas.cpp
    tests/test_AreaInsidePoint.cpp
  LIBS vorem_geometry_testing ${VOREM_OVERLAY_TEST_LIBS})

# GEOS, the independent reference (tests only, never the product).
if(VOREM_TESTS)
  find_package(GEOS REQUIRED CONFIG)
  vorem_test(test_geometry_overlay_geos
    SOURCES
      tests/OverlayTestSupport.cpp
      tests/StandLayers.cpp
      tests/GeosOverlay.cpp
      tests/OverlaySummary.cpp
      tests/test_OverlayGeos.cpp
    LIBS vorem_geometry_testing ${VOREM_OVERLAY_TEST_LIBS} GEOS::geos_c)
endif()

# Every class of the library, linked whole, is registered or left out.
vorem_test(test_geometry_overlay_registration
  SOURCES tests/OverlayTestSupport.cpp tests/test_OverlayRegistration.cpp
  LIBS vorem_geometry_testing "$<LINK_LIBRARY:WHOLE_ARCHIVE,vorem_geometry_overlay>" ${VOREM_OVERLAY_STAGE_LIBS} vorem_core_testing)
