# Typed value elements and their lists, the text-line reader, INI files.
# Text files of older installations are Windows-1250: the core decodes them
# with the code-page tables of the table engine.
target_link_libraries(vorem_core PUBLIC vorem_bde_codepage)
vorem_test(test_core_values
  SOURCES
    tests/test_TypeElements.cpp
    tests/test_ListElements.cpp
    tests/test_CtiRadek.cpp
    tests/test_IniFile.cpp
    tests/TestClasses.cpp
  LIBS vorem_core)
