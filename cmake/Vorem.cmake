# Helpers shared by every library of the tree.

# Headers that nearly every translation unit includes. They are precompiled
# once per build flavour: every library reuses the header of vorem_pch, every
# test the header of vorem_test_pch (the same list with GoogleTest). One
# precompiled header instead of one per target keeps a cold build short and
# the build folder small. GCC only: clang refuses a header built with other
# sanitizer or fuzzer flags, and its builds (fuzzing) are small anyway.
set(VOREM_PCH_HEADERS
  <QString> <QStringList> <QList> <QHash> <QByteArray>
  <vector> <memory> <functional> <string> <algorithm>)
set(VOREM_USE_PCH OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(VOREM_USE_PCH ON)
endif()

# The flags of the tests' own sources. Their code is assertion macros and
# fixtures; the libraries they test keep the optimisation of the flavour.
# Unoptimised, a file of many tests compiles in about half the time.
set(VOREM_TEST_COMPILE_OPTIONS)
if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  set(VOREM_TEST_COMPILE_OPTIONS -O0)
endif()

if(VOREM_USE_PCH)
  file(WRITE ${CMAKE_BINARY_DIR}/vorem_pch_anchor.cpp "// anchors the shared precompiled headers\n")
  add_library(vorem_pch STATIC ${CMAKE_BINARY_DIR}/vorem_pch_anchor.cpp)
  target_link_libraries(vorem_pch PRIVATE Qt6::Core)
  target_precompile_headers(vorem_pch PRIVATE ${VOREM_PCH_HEADERS})
  if(VOREM_TESTS)
    add_library(vorem_test_pch STATIC ${CMAKE_BINARY_DIR}/vorem_pch_anchor.cpp)
    target_link_libraries(vorem_test_pch PRIVATE Qt6::Core GTest::gtest GTest::gmock)
    target_compile_options(vorem_test_pch PRIVATE ${VOREM_TEST_COMPILE_OPTIONS})
    target_precompile_headers(vorem_test_pch PRIVATE ${VOREM_PCH_HEADERS} <gtest/gtest.h>)
  endif()
endif()

# vorem_use_pch(<target> LIBRARY|TEST): the target's sources include the
# flavour's shared precompiled header.
function(vorem_use_pch target kind)
  if(NOT VOREM_USE_PCH)
    return()
  endif()
  if(kind STREQUAL "TEST")
    target_precompile_headers(${target} REUSE_FROM vorem_test_pch)
  else()
    target_precompile_headers(${target} REUSE_FROM vorem_pch)
  endif()
endfunction()

# Every source a library or test lists must exist: a missing one stops the
# configuration instead of silently leaving code or tests out.
function(vorem_check_sources)
  foreach(src IN LISTS ARGN)
    if(IS_ABSOLUTE "${src}")
      set(path "${src}")
    else()
      set(path "${CMAKE_CURRENT_SOURCE_DIR}/${src}")
    endif()
    if(NOT EXISTS "${path}")
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}: missing source ${src}")
    endif()
  endforeach()
endfunction()

# vorem_library(<target> SOURCES ... [LIBS ...])
# One static library per folder; its headers are found by the folder path
# relative to the tree's root ("platform/core/elements/e_Element.h").
function(vorem_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  vorem_check_sources(${ARG_SOURCES})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  vorem_use_pch(${target} LIBRARY)
endfunction()

# vorem_test(<target> [THREADS] [SHARDS n] SOURCES ... [LIBS ...])
# A GoogleTest executable. The whole executable is one CTest entry (a test
# case costs its work, not a process start); its output names each failing
# case. SHARDS n splits a long executable into n entries that run side by
# side, each a share of its cases (GoogleTest's sharding).
# THREADS marks the tests of worker threads: a ThreadSanitizer build
# (VOREM_TSAN) registers only those; the others stay out of its build.
function(vorem_test target)
  if(NOT VOREM_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "THREADS" "SHARDS" "SOURCES;LIBS" ${ARGN})
  vorem_check_sources(${ARG_SOURCES})
  if(VOREM_TSAN AND NOT ARG_THREADS)
    add_executable(${target} EXCLUDE_FROM_ALL ${ARG_SOURCES})
    return()
  endif()
  add_executable(${target} ${ARG_SOURCES})
  # Test data lives in tests/data beside the tests.
  target_compile_definitions(${target} PRIVATE VOREM_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  target_compile_options(${target} PRIVATE ${VOREM_TEST_COMPILE_OPTIONS})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  # A test need not be position independent; without it the sanitized
  # executable carries no table of load-time relocations (a third of it).
  target_link_options(${target} PRIVATE -no-pie)
  vorem_use_pch(${target} TEST)
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  set(env "QT_QPA_PLATFORM=offscreen" "GTEST_COLOR=no" "GTEST_BRIEF=1")
  if(ARG_SHARDS EQUAL 1)
    add_test(NAME ${target} COMMAND ${target})
    set_tests_properties(${target} PROPERTIES ENVIRONMENT "${env}")
  else()
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(i RANGE ${last})
      add_test(NAME ${target}.${i} COMMAND ${target})
      set_tests_properties(${target}.${i} PROPERTIES ENVIRONMENT
        "${env};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${i}")
    endforeach()
  endif()
endfunction()

# vorem_bench(<target> SOURCES ... [LIBS ...])
function(vorem_bench target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  vorem_check_sources(${ARG_SOURCES})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
