# Typed value elements and their lists, the text-line reader, INI files.
vorem_test(test_core_values
  SOURCES
    tests/test_TypeElements.cpp
    tests/test_ListElements.cpp
    tests/test_CtiRadek.cpp
    tests/test_IniFile.cpp
    tests/TestClasses.cpp
  LIBS vorem_core)
