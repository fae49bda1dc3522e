# The layer tools: moving, copying and deriving lines, joining the lines of
# a layer, synchronising by gravity.
vorem_test(test_geometry_layertools
  SOURCES
    tests/LayerToolsTestSupport.cpp
    tests/test_ExtractSymbols.cpp
    tests/test_IslandAreas.cpp
    tests/test_JoinLayerLines.cpp
    tests/test_SynchronizeLinesByGravity.cpp
    tests/test_TransferLines.cpp
    tests/test_TransferLineAttributes.cpp
  LIBS vorem_geometry_testing vorem_geometry_layertools vorem_geometry_joining vorem_exchange vorem_core_testing)

# The registration check: the library linked whole, every class seen.
vorem_test(test_geometry_layertools_registration
  SOURCES tests/test_LayerToolsRegistration.cpp
  LIBS "$<LINK_LIBRARY:WHOLE_ARCHIVE,vorem_geometry_layertools>" vorem_geometry_topology vorem_geometry_joining vorem_geometry_areas vorem_geometry_cleaning vorem_core_testing)
