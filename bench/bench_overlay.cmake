# The overlay of two stand layers of 10,000 areas each beside GEOS's
# overlay (the reference; benchmarks only), on the same layers in one run.
find_package(GEOS REQUIRED CONFIG)
vorem_bench(bench_overlay
  SOURCES
    bench_overlay.cpp
    ${PROJECT_SOURCE_DIR}/platform/geometry/overlay/tests/StandLayers.cpp
    ${PROJECT_SOURCE_DIR}/platform/geometry/overlay/tests/GeosOverlay.cpp
    ${PROJECT_SOURCE_DIR}/platform/geometry/overlay/tests/OverlaySummary.cpp
  LIBS vorem_geometry_overlay vorem_geometry_areas vorem_geometry_joining vorem_geometry_cleaning vorem_script GEOS::geos_c)
