# The quadtree, picking and snapping, spatial relations and line extraction.
vorem_test(test_geometry_spatial
  SOURCES
    tests/GeometryTestSupport.cpp
    tests/SpatialTestSupport.cpp
    tests/test_QTree.cpp
    tests/test_QTreeProperty.cpp
    tests/test_Snap.cpp
  LIBS vorem_geometry vorem_core_testing)
