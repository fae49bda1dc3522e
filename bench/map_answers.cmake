# The program's own windows asked whether they answer, as a window manager
# asks (_NET_WM_PING), while it starts and opens its map: the probe that
# scripts/bench-map-on-display runs `vorem --map` under. Plain xcb, no Qt.
find_package(PkgConfig REQUIRED)
pkg_check_modules(XCB IMPORTED_TARGET xcb)
if(XCB_FOUND)
  add_executable(map_answers map_answers.cpp)
  target_link_libraries(map_answers PRIVATE PkgConfig::XCB)
endif()
