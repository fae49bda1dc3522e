# The layer utilities and spatial filters: generalisation, selections by
# rectangle, by areas and by layer names, the area a line borders.
vorem_test(test_geometry_layerutilities
  SOURCES
    tests/GeometryToolTestSupport.cpp
    tests/test_GeneralizeLines.cpp
    tests/test_SpatialFilters.cpp
    tests/test_LayerSelections.cpp
    tests/test_SelectAreasBorders.cpp
    tests/test_CreateAreasFromLinesAndPoints.cpp
    tests/test_IntegrateAreaLayers.cpp
    tests/test_AreaLayerReconstruction.cpp
  LIBS vorem_geometry_layertools vorem_core_testing)
