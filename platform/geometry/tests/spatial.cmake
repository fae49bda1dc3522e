# The quadtree, picking and snapping, spatial relations and line extraction.
vorem_test(test_geometry_spatial
  SOURCES
    tests/GeometryTestSupport.cpp
    tests/SpatialTestSupport.cpp
    tests/test_QTree.cpp
    tests/test_QTreeProperty.cpp
    tests/test_QTreeTools.cpp
    tests/test_SpaceRect.cpp
    tests/test_PickUp.cpp
    tests/test_Snap.cpp
    tests/test_SpatialRelations.cpp
    tests/test_LineExtractor.cpp
  LIBS vorem_geometry vorem_core_testing)

# The spatial relations beside GEOS (tests only, never the product).
if(VOREM_TESTS)
  find_package(GEOS REQUIRED CONFIG)
  vorem_test(test_geometry_spatial_geos
    SOURCES tests/GeometryTestSupport.cpp tests/SpatialTestSupport.cpp tests/test_SpatialGeos.cpp
    LIBS vorem_geometry vorem_core_testing GEOS::geos_c)
endif()
