# Script programs beside Lua 5.4 (the speed reference; the product never
# links Lua).
find_package(PkgConfig REQUIRED)
pkg_check_modules(LUA54 REQUIRED IMPORTED_TARGET lua5.4)
vorem_bench(bench_qex SOURCES bench_qex.cpp LIBS vorem_script PkgConfig::LUA54)
