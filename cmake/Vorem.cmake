# Helpers shared by every library of the tree.

# Headers that nearly every translation unit includes. They are precompiled
# once per build flavour in three layers, each a superset of the one before:
# the Qt and standard headers every unit uses; with them the object
# model's element headers, for the targets that link the object model; with
# those the forest hierarchy's headers, for the targets that link it. A
# target takes the highest layer among the libraries it links, directly or
# through others: a library never sees the headers of one above it, and
# the object model's library itself compiles with the first layer (the
# hierarchy's with the second). Tests reuse the same layers built with GoogleTest and the
# tests' flags. A few precompiled headers instead of one per target keep a
# cold build short and the build folder small; parsing the element headers
# in every unit cost about as much as loading the Qt layer. GCC only: clang
# refuses a header built with other sanitizer or fuzzer flags, and its
# builds (fuzzing) are small anyway.
set(VOREM_PCH_HEADERS
  <QString> <QStringList> <QList> <QHash> <QByteArray>
  <vector> <memory> <functional> <string> <algorithm>)
set(VOREM_PCH_MODEL_HEADERS ${VOREM_PCH_HEADERS}
  "${PROJECT_SOURCE_DIR}/platform/core/elements/e_PluvoClasses.h"
  "${PROJECT_SOURCE_DIR}/platform/core/elements/PluvoErrors.h"
  "${PROJECT_SOURCE_DIR}/platform/core/elements/MessagePump.h"
  "${PROJECT_SOURCE_DIR}/platform/core/elements/ElementHandles.h"
  "${PROJECT_SOURCE_DIR}/platform/core/elements/WeakRef.h")
set(VOREM_PCH_FOREST_HEADERS ${VOREM_PCH_MODEL_HEADERS}
  "${PROJECT_SOURCE_DIR}/forest/model/levels/e_Oddeleni.h"
  "${PROJECT_SOURCE_DIR}/forest/model/levels/e_PorostniSkupina.h"
  "${PROJECT_SOURCE_DIR}/forest/model/levels/e_Drevina.h"
  "${PROJECT_SOURCE_DIR}/forest/model/levels/e_HierarchieMnoziny.h"
  "${PROJECT_SOURCE_DIR}/forest/model/levels/HierarchyHelpers.h")
# The library whose linking moves a target up to a layer.
set(VOREM_PCH_MODEL_LIBRARY vorem_core_elements)
set(VOREM_PCH_FOREST_LIBRARY vorem_forest_levels)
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
# In the sanitized build the tests' own sources leave out the undefined-
# behaviour checker's three pointer checks (null, alignment, vptr): an
# assertion macro dereferences and compares pointers on every line, and
# those checks made up more than a third of a test file's compile time.
# The libraries under test keep every check; a test's null dereference is
# still caught, as a segmentation fault that AddressSanitizer reports with
# file and line, and its arithmetic, bounds and conversion checks stay.
if(VOREM_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND VOREM_TEST_COMPILE_OPTIONS -fno-sanitize=alignment,null,vptr)
endif()

if(VOREM_USE_PCH)
  file(WRITE ${CMAKE_BINARY_DIR}/vorem_pch_anchor.cpp "// anchors the shared precompiled headers\n")
  foreach(layer IN ITEMS "" model_ forest_)
    string(TOUPPER "${layer}" upper)
    add_library(vorem_${layer}pch STATIC ${CMAKE_BINARY_DIR}/vorem_pch_anchor.cpp)
    target_include_directories(vorem_${layer}pch PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(vorem_${layer}pch PRIVATE Qt6::Core)
    target_precompile_headers(vorem_${layer}pch PRIVATE ${VOREM_PCH_${upper}HEADERS})
    # A precompiled header names the headers of the checkout that compiled it;
    # the compiler cache is shared by every checkout, so these stay out of it.
    set_target_properties(vorem_${layer}pch PROPERTIES CXX_COMPILER_LAUNCHER "")
    if(VOREM_TESTS)
      add_library(vorem_${layer}test_pch STATIC ${CMAKE_BINARY_DIR}/vorem_pch_anchor.cpp)
      target_include_directories(vorem_${layer}test_pch PRIVATE ${PROJECT_SOURCE_DIR})
      target_link_libraries(vorem_${layer}test_pch PRIVATE Qt6::Core GTest::gtest GTest::gmock)
      target_compile_options(vorem_${layer}test_pch PRIVATE ${VOREM_TEST_COMPILE_OPTIONS})
      target_precompile_headers(vorem_${layer}test_pch PRIVATE ${VOREM_PCH_${upper}HEADERS} <gtest/gtest.h>)
      set_target_properties(vorem_${layer}test_pch PROPERTIES CXX_COMPILER_LAUNCHER "")
    endif()
  endforeach()
endif()

# Unity builds: a library's or a test's sources are compiled in batches, one
# compiler run per batch instead of one per source. Each run pays once for
# loading the precompiled header, parsing the tree's own headers and
# generating the inline functions they define. The debug line tables still
# name each original file and line. A library's batch holds up to 16 of its
# sources, a test's up to 8 (test sources are larger); UNITY_BATCH n on a
# library or test sets its own size. Sources of one batch share a
# translation unit: helpers in anonymous namespaces and static functions
# need names unique within the library or test. A source that cannot join a
# batch is excluded with vorem_no_unity and a comment saying why.
set(VOREM_UNITY_BATCH_LIBRARY 16)
set(VOREM_UNITY_BATCH_TEST 8)

function(vorem_unity target kind batch)
  if(NOT VOREM_UNITY)
    return()
  endif()
  if(NOT batch)
    set(batch ${VOREM_UNITY_BATCH_${kind}})
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
  # GCC warns of a class with linkage built on a type of an anonymous
  # namespace when it is defined in an included file, as a header's would
  # be. In a batch every source is an included file: a test's fixture in an
  # anonymous namespace would warn for each of its tests. Builds without
  # batches (VOREM_UNITY=OFF) keep the warning for the headers.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# vorem_no_unity(<source> ...): the sources are compiled on their own.
function(vorem_no_unity)
  set_source_files_properties(${ARGN} DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# Shared libraries (VOREM_SHARED_LIBS, the test builds): an executable
# loads its libraries when it starts, so it is not linked again when only a
# library changed; the linker still checks its symbols against the
# libraries when it is linked for a change of its own sources.
if(VOREM_SHARED_LIBS)
  set(VOREM_LIBRARY_TYPE SHARED)
  set(CMAKE_LINK_DEPENDS_NO_SHARED ON)
else()
  set(VOREM_LIBRARY_TYPE STATIC)
endif()

# vorem_use_pch(<target> LIBRARY|TEST): the target's sources include the
# flavour's shared precompiled header of the layer its libraries give. The
# layer is chosen when the whole tree is configured (a test may link a
# testing library its folder declares later).
function(vorem_use_pch target kind)
  if(VOREM_USE_PCH)
    set_property(GLOBAL APPEND PROPERTY VOREM_PCH_TARGETS ${target})
    set_property(TARGET ${target} PROPERTY VOREM_PCH_KIND ${kind})
  endif()
endfunction()

# vorem_target_links(<out> <target>): what the target links, for itself
# and for whoever links it.
function(vorem_target_links out target)
  get_target_property(type ${target} TYPE)
  set(links)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND links ${direct})
    endif()
  endif()
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  if(interface)
    list(APPEND links ${interface})
  endif()
  set(${out} ${links} PARENT_SCOPE)
endfunction()

# vorem_pch_rank(<out> <target>): 2 when the target links the forest
# hierarchy, 1 when it links the object model, else 0, through every
# library it links directly or through others.
function(vorem_pch_rank out target)
  get_property(known GLOBAL PROPERTY VOREM_PCH_RANK_${target} SET)
  if(known)
    get_property(rank GLOBAL PROPERTY VOREM_PCH_RANK_${target})
    set(${out} ${rank} PARENT_SCOPE)
    return()
  endif()
  # Marked while it is walked: a cycle of static libraries ends here.
  set_property(GLOBAL PROPERTY VOREM_PCH_RANK_${target} 0)
  set(rank 0)
  vorem_target_links(links ${target})
  list(REMOVE_DUPLICATES links)
  foreach(lib IN LISTS links)
    if(lib STREQUAL VOREM_PCH_FOREST_LIBRARY)
      set(r 2)
    elseif(lib STREQUAL VOREM_PCH_MODEL_LIBRARY)
      set(r 1)
    elseif(TARGET ${lib} AND lib MATCHES "^vorem")
      vorem_pch_rank(r ${lib})
    else()
      set(r 0)
    endif()
    if(r GREATER rank)
      set(rank ${r})
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY VOREM_PCH_RANK_${target} ${rank})
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

# Runs once the tree is configured: every target of vorem_use_pch reuses the
# precompiled header of its layer.
function(vorem_assign_pch)
  get_property(targets GLOBAL PROPERTY VOREM_PCH_TARGETS)
  set(layers "" model_ forest_)
  foreach(target IN LISTS targets)
    vorem_pch_rank(rank ${target})
    list(GET layers ${rank} layer)
    get_target_property(kind ${target} VOREM_PCH_KIND)
    if(kind STREQUAL "TEST")
      set(pch vorem_${layer}test_pch)
    else()
      set(pch vorem_${layer}pch)
    endif()
    set_property(TARGET ${target} PROPERTY PRECOMPILE_HEADERS_REUSE_FROM ${pch})
    add_dependencies(${target} ${pch})
  endforeach()
endfunction()
if(VOREM_USE_PCH)
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vorem_assign_pch)
endif()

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

# vorem_library(<target> [UNITY_BATCH n] SOURCES ... [LIBS ...])
# One library per folder (static; shared in the test builds); its headers
# are found by the folder path relative to the tree's root
# ("platform/core/elements/e_Element.h").
function(vorem_library target)
  cmake_parse_arguments(ARG "" "UNITY_BATCH" "SOURCES;LIBS" ${ARGN})
  vorem_check_sources(${ARG_SOURCES})
  add_library(${target} ${VOREM_LIBRARY_TYPE} ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
  vorem_use_pch(${target} LIBRARY)
  vorem_unity(${target} LIBRARY "${ARG_UNITY_BATCH}")
endfunction()

# vorem_static_program(<target>): a program the tests start many times
# links the tree's libraries statically in the shared test build too. A
# sanitized process that loads a hundred of the tree's shared objects
# spends most of its start in the dynamic loader: every page of their data
# that holds an address (the undefined-behaviour checker's descriptors of
# its check sites, some 35 MB for the whole program) is written at load,
# and on a virtual machine each page written first is dear. Linked
# statically, those addresses are fixed by the linker, and `vorem
# --version` takes a third of the CPU time, a short script run half. The
# program links the very object files of the shared libraries (nothing is
# compiled twice), every object of each, as the shared objects would load
# them; the libraries outside the tree stay shared.
function(vorem_static_program target)
  if(VOREM_SHARED_LIBS)
    set_property(GLOBAL APPEND PROPERTY VOREM_STATIC_PROGRAMS ${target})
  endif()
endfunction()

# vorem_link_closure(<out> <item>...): the tree's shared libraries the
# items link, directly or through others (interface libraries passed
# through).
function(vorem_link_closure out)
  set(pending ${ARGN})
  set(libs)
  set(seen)
  while(pending)
    list(POP_FRONT pending item)
    if(NOT TARGET ${item} OR NOT item MATCHES "^vorem" OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    vorem_target_links(links ${item})
    list(APPEND pending ${links})
    get_target_property(type ${item} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
      list(APPEND libs ${item})
    endif()
  endwhile()
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

# Runs once the tree is configured: each program of vorem_static_program
# links the object files of every library of the tree it needs, besides
# what it links otherwise. Those define every symbol the shared libraries
# would, so that the linker, told to keep only the shared objects a symbol
# is taken from, leaves the tree's out of the program; the program keeps
# linking its libraries by name for their include folders, definitions
# and the libraries outside the tree they link. The objects go to the
# linker as they are: no archive is written and indexed for them.
function(vorem_link_static_programs)
  get_property(programs GLOBAL PROPERTY VOREM_STATIC_PROGRAMS)
  foreach(program IN LISTS programs)
    get_target_property(direct ${program} LINK_LIBRARIES)
    vorem_link_closure(libs ${direct})
    foreach(lib IN LISTS libs)
      target_sources(${program} PRIVATE $<TARGET_OBJECTS:${lib}>)
    endforeach()
    target_link_options(${program} PRIVATE -Wl,--as-needed)
  endforeach()
endfunction()
if(VOREM_SHARED_LIBS)
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL vorem_link_static_programs)
endif()

# Every CTest entry's command starts with ${VOREM_TEST_CPU} and the entry's
# name: cmake/test-cpu runs the command as it is, or, when the budget
# script asks for it (VOREM_TEST_CPU_LOG), notes the CPU time the entry
# took, so that the dearest entries of a run can be named.
set(VOREM_TEST_CPU ${CMAKE_CURRENT_LIST_DIR}/test-cpu)
# A test's command on a virtual X screen under openbox, when the machine has
# it: cmake/with-openbox starts it and runs the command once it manages the
# screen.
set(VOREM_WITH_OPENBOX ${CMAKE_CURRENT_LIST_DIR}/with-openbox)

# Fixtures of a test run: something made once per CTest run and used by
# the test processes of the run, instead of once in each process (a
# PostgreSQL server, stores and templates that tests copy). A fixture has a
# folder in the build folder; its setup step runs before the first test
# that requires it and its cleanup step after the last, and each test
# requiring it finds the folder in the environment variable
# VOREM_FIXTURE_<NAME> (the name in capitals). A test program run by hand,
# without the variable, makes what it needs itself, as it would alone.
function(vorem_fixture_folder out name)
  set(${out} ${CMAKE_BINARY_DIR}/test-fixtures/${name} PARENT_SCOPE)
endfunction()

# vorem_test_fixture(<name> SETUP command... [CLEANUP command...] [COST s])
# registers the two steps as CTest entries fixture.<name>.setup and
# fixture.<name>.cleanup; the commands are given the fixture's folder as
# their last argument. Without CLEANUP the folder is removed. The
# ThreadSanitizer build has no fixtures (its tests need none).
function(vorem_test_fixture name)
  if(NOT VOREM_TESTS OR VOREM_TSAN)
    return()
  endif()
  cmake_parse_arguments(ARG "" "COST" "SETUP;CLEANUP" ${ARGN})
  vorem_fixture_folder(dir ${name})
  if(NOT ARG_CLEANUP)
    set(ARG_CLEANUP ${CMAKE_COMMAND} -E rm -rf)
  endif()
  if(NOT ARG_COST)
    set(ARG_COST 1000)
  endif()
  add_test(NAME fixture.${name}.setup COMMAND ${ARG_SETUP} ${dir})
  set_tests_properties(fixture.${name}.setup PROPERTIES FIXTURES_SETUP ${name} COST ${ARG_COST}
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  add_test(NAME fixture.${name}.cleanup COMMAND ${ARG_CLEANUP} ${dir})
  set_tests_properties(fixture.${name}.cleanup PROPERTIES FIXTURES_CLEANUP ${name})
endfunction()

# vorem_test_fixture_env(<out> <fixture>...): the environment entries that
# lead a test to the fixtures' folders.
function(vorem_test_fixture_env out)
  set(env)
  foreach(name IN LISTS ARGN)
    vorem_fixture_folder(dir ${name})
    string(TOUPPER "${name}" upper)
    list(APPEND env "VOREM_FIXTURE_${upper}=${dir}")
  endforeach()
  set(${out} "${env}" PARENT_SCOPE)
endfunction()

# The run's store cache: an empty folder at the start of each run, where
# the first test process that needs one of the tests' stores makes it and
# the others copy it (forest/stores/paradox/tests/Gen98Fixture.cpp).
vorem_test_fixture(store_cache SETUP ${CMAKE_COMMAND} -P ${CMAKE_CURRENT_LIST_DIR}/EmptyFolder.cmake)

# vorem_test(<target> [THREADS] [SHARDS n] [COST s] [UNITY_BATCH n] [FIXTURES name...] SOURCES ... [LIBS ...])
# A GoogleTest executable. The whole executable is one CTest entry (a test
# case costs its work, not a process start); its output names each failing
# case. SHARDS n splits a long executable into n entries that run side by
# side, each a share of its cases (GoogleTest's sharding). COST s gives the
# seconds the executable takes in the sanitized build (shared out among its
# shards): CTest starts the dearest entries first, so that a long one does
# not start last and hold up the whole run. After a run CTest keeps the
# times it measured and orders by those; COST orders the first run of a
# fresh build folder.
# THREADS marks the tests of worker threads: a ThreadSanitizer build
# (VOREM_TSAN) registers only those; the others stay out of its build.
# FIXTURES names the run's fixtures the test uses (vorem_test_fixture).
function(vorem_test target)
  if(NOT VOREM_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "THREADS" "SHARDS;COST;UNITY_BATCH" "SOURCES;LIBS;FIXTURES" ${ARGN})
  vorem_check_sources(${ARG_SOURCES})
  if(VOREM_TSAN AND NOT ARG_THREADS)
    add_executable(${target} EXCLUDE_FROM_ALL ${ARG_SOURCES})
    return()
  endif()
  add_executable(${target} ${ARG_SOURCES})
  # Test data lives in tests/data beside the tests.
  target_compile_definitions(${target} PRIVATE VOREM_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
  target_compile_options(${target} PRIVATE ${VOREM_TEST_COMPILE_OPTIONS})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} ${VOREM_GTEST} ${VOREM_GTEST_MAIN})
  # A test need not be position independent; without it the sanitized
  # executable carries no table of load-time relocations (a third of it).
  target_link_options(${target} PRIVATE -no-pie)
  vorem_use_pch(${target} TEST)
  vorem_unity(${target} TEST "${ARG_UNITY_BATCH}")
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  set(env "QT_QPA_PLATFORM=offscreen" "GTEST_COLOR=no" "GTEST_BRIEF=1")
  # A test that makes its stores through the generation-98 store fixture
  # copies them from the run's store cache.
  if(ARG_SOURCES MATCHES "Gen98Fixture\\.cpp")
    list(APPEND ARG_FIXTURES store_cache)
  endif()
  if(VOREM_TSAN)
    set(ARG_FIXTURES)
  endif()
  vorem_test_fixture_env(fixture_env ${ARG_FIXTURES})
  list(APPEND env ${fixture_env})
  set(cost 0)
  if(ARG_COST)
    math(EXPR cost "${ARG_COST} / ${ARG_SHARDS}")
  endif()
  # The name the CPU log gives the entry (the ThreadSanitizer build's own).
  set(cpu_name ${target})
  if(VOREM_TSAN)
    set(cpu_name tsan.${target})
  endif()
  if(ARG_SHARDS EQUAL 1)
    add_test(NAME ${target} COMMAND ${VOREM_TEST_CPU} ${cpu_name} $<TARGET_FILE:${target}>)
    set_tests_properties(${target} PROPERTIES ENVIRONMENT "${env}" COST ${cost})
    set_property(TEST ${target} PROPERTY FIXTURES_REQUIRED ${ARG_FIXTURES})
  else()
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(i RANGE ${last})
      add_test(NAME ${target}.${i} COMMAND ${VOREM_TEST_CPU} ${cpu_name} $<TARGET_FILE:${target}>)
      set_tests_properties(${target}.${i} PROPERTIES ENVIRONMENT
        "${env};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${i}" COST ${cost})
      set_property(TEST ${target}.${i} PROPERTY FIXTURES_REQUIRED ${ARG_FIXTURES})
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

# The floors of the tree, bottom up: a library links only libraries of its
# own floor or the ones below (scripts/check-floors checks the includes).
# Tests and test support (folders tests/ and testing/) may link higher.
set(VOREM_FLOORS platform forest gis xml app bench)

function(vorem_floor_of out dir)
  file(RELATIVE_PATH relative "${PROJECT_SOURCE_DIR}" "${dir}")
  string(REGEX REPLACE "/.*" "" top "${relative}")
  list(FIND VOREM_FLOORS "${top}" rank)
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

function(vorem_directory_libraries out dir)
  set(found "")
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "LIBRARY$")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    vorem_directory_libraries(more "${subdir}")
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Fails the configuration when a library links a library of a higher floor.
function(vorem_check_floor_links)
  vorem_directory_libraries(libraries "${PROJECT_SOURCE_DIR}")
  set(found "")
  foreach(library IN LISTS libraries)
    get_target_property(dir ${library} SOURCE_DIR)
    if(dir MATCHES "/(tests|testing)(/|$)" OR library MATCHES "_testing$")
      continue()
    endif()
    vorem_floor_of(rank "${dir}")
    if(rank LESS 0)
      continue()
    endif()
    get_target_property(type ${library} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${library} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${library} LINK_LIBRARIES)
    endif()
    if(NOT links)
      continue()
    endif()
    # Names inside generator expressions ($<LINK_LIBRARY:WHOLE_ARCHIVE,x>) count too.
    string(REGEX MATCHALL "[A-Za-z0-9_]+" names "${links}")
    list(REMOVE_DUPLICATES names)
    foreach(name IN LISTS names)
      if(NOT TARGET ${name})
        continue()
      endif()
      get_target_property(linked_dir ${name} SOURCE_DIR)
      if(linked_dir MATCHES "/(tests|testing)(/|$)" OR name MATCHES "_testing$")
        continue()
      endif()
      vorem_floor_of(linked_rank "${linked_dir}")
      if(linked_rank GREATER rank)
        list(GET VOREM_FLOORS ${rank} floor)
        list(GET VOREM_FLOORS ${linked_rank} linked_floor)
        file(RELATIVE_PATH where "${PROJECT_SOURCE_DIR}" "${dir}")
        string(APPEND found "\n  ${library} (${where}, ${floor}) links ${name} (${linked_floor})")
      endif()
    endforeach()
  endforeach()
  if(found)
    message(FATAL_ERROR "Libraries link a floor above their own (${VOREM_FLOORS}):${found}")
  endif()
endfunction()
