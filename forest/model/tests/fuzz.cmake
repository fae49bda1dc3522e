# The set-file reader driven over its seeds and their mutations.
vorem_test(test_forest_model_fuzz
  SOURCES tests/ForestTestSupport.cpp tests/fuzz_SouboryMnozin.cpp tests/test_SouboryMnozinFuzzReplay.cpp
  LIBS vorem_forest_model)
if(TARGET test_forest_model_fuzz)
  target_compile_definitions(test_forest_model_fuzz PRIVATE
    FOREST_FUZZ_CORPUS_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data/fuzz")
endif()

# A real libFuzzer target: cmake -DVOREM_FUZZ=ON with clang.
if(VOREM_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_executable(fuzz_forest_model_sets tests/fuzz_SouboryMnozin.cpp tests/ForestTestSupport.cpp)
  target_compile_options(fuzz_forest_model_sets PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(fuzz_forest_model_sets PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(fuzz_forest_model_sets PRIVATE vorem_forest_model)
endif()
