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
    tests/test_VertexPool.cpp
    tests/test_AreaElements.cpp
    tests/test_GeometryElements.cpp
    tests/test_InstanceProperties.cpp
    tests/test_OverlayAndSort.cpp
    tests/test_CoordinateSystems.cpp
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

# PROJ, the independent reference of the national conversions (tests only).
if(VOREM_TESTS)
  find_package(PROJ REQUIRED CONFIG)
  vorem_test(test_geometry_proj
    SOURCES tests/test_ProjDifferential.cpp
    LIBS vorem_geometry PROJ::proj)
endif()

# The fuzz corpus and its mutations, replayed on every test run.
vorem_test(test_geometry_fuzz
  SOURCES tests/GeometryTestSupport.cpp tests/fuzz_GeometryModel.cpp tests/test_GeometryFuzzReplay.cpp
  LIBS vorem_geometry)
if(TARGET test_geometry_fuzz)
  target_compile_definitions(test_geometry_fuzz PRIVATE
    GEOMETRY_CORPUS_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data/fuzz")
endif()

# A real libFuzzer target: cmake -DVOREM_FUZZ=ON with clang. The geometry is
# compiled once more with coverage feedback for the fuzzer.
if(VOREM_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_executable(fuzz_geometry_model tests/fuzz_GeometryModel.cpp ${VOREM_GEOMETRY_SOURCES})
  target_include_directories(fuzz_geometry_model PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(fuzz_geometry_model PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(fuzz_geometry_model PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(fuzz_geometry_model PRIVATE Qt6::Core vorem_core)
endif()
