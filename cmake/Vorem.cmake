# Helpers shared by every library of the tree.

# Headers that nearly every translation unit includes; precompiled once per
# library to keep a cold build short on small machines.
set(VOREM_PCH_HEADERS
  <QString> <QStringList> <QList> <QHash> <QByteArray>
  <vector> <memory> <functional> <string> <algorithm>)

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
  target_precompile_headers(${target} PRIVATE ${VOREM_PCH_HEADERS})
endfunction()

# vorem_test(<target> [THREADS] SOURCES ... [LIBS ...])
# A GoogleTest executable registered with CTest; tests run headless.
# THREADS marks the tests of worker threads: a ThreadSanitizer build
# (VOREM_TSAN) registers only those; the others stay out of its build.
function(vorem_test target)
  if(NOT VOREM_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "THREADS" "" "SOURCES;LIBS" ${ARGN})
  vorem_check_sources(${ARG_SOURCES})
  if(VOREM_TSAN AND NOT ARG_THREADS)
    add_executable(${target} EXCLUDE_FROM_ALL ${ARG_SOURCES})
    return()
  endif()
  add_executable(${target} ${ARG_SOURCES})
  # Test data lives in tests/data beside the tests.
  target_compile_definitions(${target} PRIVATE VOREM_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_precompile_headers(${target} PRIVATE ${VOREM_PCH_HEADERS} <gtest/gtest.h>)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# vorem_bench(<target> SOURCES ... [LIBS ...])
function(vorem_bench target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  vorem_check_sources(${ARG_SOURCES})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
