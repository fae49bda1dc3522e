# Unit tests of the geometry classes and routines.
vorem_test(test_geometry
  SOURCES
    tests/GeometryTestSupport.cpp
    tests/test_Coordinates.cpp
    tests/test_RectEntity.cpp
    tests/test_RectElements.cpp
    tests/test_PublishedProperties.cpp
    tests/test_PlaneGeometry.cpp
    tests/test_RingRoutines.cpp
    tests/test_PolyElements.cpp
    tests/test_MultiPolyLine.cpp
    tests/test_BGIText.cpp
  LIBS vorem_geometry)

# Model files of every geometry class.
vorem_test(test_geometry_modelfile
  SOURCES tests/GeometryTestSupport.cpp tests/test_GeometryModelFiles.cpp
  LIBS vorem_geometry)

# GEOS, the independent reference (tests only, never the product).
if(VOREM_TESTS)
  find_package(GEOS REQUIRED CONFIG)
  vorem_test(test_geometry_geos
    SOURCES tests/GeometryTestSupport.cpp tests/test_GeosDifferential.cpp
    LIBS vorem_geometry GEOS::geos_c)
endif()
