# Unit tests of the interpreter, the flow control, the core and INI tools
# and the main tool's script running.
vorem_test(test_script
  SOURCES
    tests/ScriptFixture.cpp
    tests/test_CommandLine.cpp
    tests/test_Flow.cpp
    tests/test_CoreScriptTools.cpp
    tests/test_IniTools.cpp
    tests/test_MainToolScripts.cpp
  LIBS vorem_script)

# Programs: the lexer, the operators, the compiler and the run time.
vorem_test(test_script_programs
  SOURCES
    tests/ScriptFixture.cpp
    tests/ProgramFixture.cpp
    tests/test_PreCompiler.cpp
    tests/test_QexOperators.cpp
    tests/test_ProgramCompiler.cpp
    tests/test_ProgramRun.cpp
    tests/test_ProgramPaths.cpp
  LIBS vorem_script)

# The registration check: the library linked whole, every class seen.
vorem_test(test_script_registration
  SOURCES tests/test_ScriptRegistration.cpp
  LIBS "$<LINK_LIBRARY:WHOLE_ARCHIVE,vorem_script>" vorem_core_testing)

# The fuzz corpus of the line parser and its mutations, replayed on every
# test run.
vorem_test(test_script_fuzz
  SOURCES tests/fuzz_LineParser.cpp tests/test_LineParserFuzzReplay.cpp
  LIBS vorem_script)
if(TARGET test_script_fuzz)
  target_compile_definitions(test_script_fuzz PRIVATE
    SCRIPT_CORPUS_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data/fuzz")
endif()

# A real libFuzzer target: cmake -DVOREM_FUZZ=ON with clang. Run it in a
# scratch folder: scripts may write files by absolute names.
if(VOREM_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_executable(fuzz_script_lines tests/fuzz_LineParser.cpp ${VOREM_SCRIPT_SOURCES})
  target_include_directories(fuzz_script_lines PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(fuzz_script_lines PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(fuzz_script_lines PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(fuzz_script_lines PRIVATE Qt6::Core vorem_core vorem_script_files vorem_geometry
                        vorem_bde vorem_port_sql vorem_port_ui CURL::libcurl)
endif()

# Script cases run through the vorem executable itself: one folder per case
# under tests/qex, compared by RunQexCase.cmake.
if(VOREM_TESTS AND NOT VOREM_TSAN)
  file(GLOB qex_cases LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/qex/*)
  foreach(case_dir IN LISTS qex_cases)
    if(IS_DIRECTORY ${case_dir})
      get_filename_component(case ${case_dir} NAME)
      add_test(NAME qex.${case}
        COMMAND ${CMAKE_COMMAND} -DVOREM=$<TARGET_FILE:vorem> -DCASE_DIR=${case_dir}
                -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/qex/${case}
                -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/RunQexCase.cmake)
    endif()
  endforeach()
endif()

# The tool library, the file elements in scripts, the runner and dialogs.
vorem_test(test_script_library
  SOURCES
    tests/ScriptFixture.cpp
    tests/QobFixture.cpp
    tests/LoopbackServer.cpp
    tests/test_NumberTools.cpp
    tests/test_TextTools.cpp
    tests/test_ElementTools.cpp
    tests/test_FileTools.cpp
    tests/test_QobToSQLite.cpp
    tests/test_ProgramTools.cpp
    tests/test_ScriptRunner.cpp
    tests/test_TableTools.cpp
    tests/test_GeometryTools.cpp
  LIBS vorem_script)

# The background tools; also run under ThreadSanitizer.
vorem_test(test_script_threads THREADS
  SOURCES tests/ScriptFixture.cpp tests/test_BackgroundTools.cpp
  LIBS vorem_script)

# The tool library on fixtures, through the vorem executable, checked by
# md5sum, sha1sum, iconv and sqlite3.
if(VOREM_TESTS AND NOT VOREM_TSAN)
  add_executable(write_qob_fixture tests/WriteQobFixture.cpp tests/QobFixture.cpp)
  target_link_libraries(write_qob_fixture PRIVATE vorem_bde)
  target_include_directories(write_qob_fixture PRIVATE ${PROJECT_SOURCE_DIR})
  add_test(NAME qex.knihovna
    COMMAND ${CMAKE_COMMAND} -DVOREM=$<TARGET_FILE:vorem> -DWRITER=$<TARGET_FILE:write_qob_fixture>
            -DCASE_DIR=${CMAKE_CURRENT_SOURCE_DIR}/tests/knihovna
            -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/qex/knihovna
            -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/RunLibraryCase.cmake)
endif()

# The field-definition readers (".CRT" files, ".DBF" headers): seeds and
# their mutations replayed on every test run.
vorem_test(test_script_fielddefs_fuzz
  SOURCES tests/fuzz_FieldDefinitions.cpp tests/test_FieldDefinitionsFuzzReplay.cpp
  LIBS vorem_script)
if(VOREM_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_executable(fuzz_field_definitions tests/fuzz_FieldDefinitions.cpp e_FieldDefElement.cpp)
  target_include_directories(fuzz_field_definitions PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(fuzz_field_definitions PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(fuzz_field_definitions PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(fuzz_field_definitions PRIVATE Qt6::Core vorem_core vorem_script_files vorem_bde
                        vorem_port_ui)
endif()
