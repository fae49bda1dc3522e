# Text and number helpers, program paths.
vorem_test(test_core_text SOURCES tests/test_TextHelpers.cpp tests/test_ProgramPaths.cpp LIBS vorem_core)
