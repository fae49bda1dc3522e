# The cleaning tools. The element killer evaluates its path with the script
# language, which the tests link (the library does not).
vorem_test(test_geometry_cleaning
  SOURCES
    tests/CleaningTestSupport.cpp
    tests/test_CleaningRegistration.cpp
    tests/test_ElementKillers.cpp
    tests/test_ClearNoValidLines.cpp
    tests/test_DuplicateAreas.cpp
    tests/test_DuplicatePoints.cpp
    tests/test_PseudoBorders.cpp
  LIBS vorem_geometry_testing vorem_geometry_cleaning vorem_script vorem_core_testing)

# The duplicate line tool on the exchange library's TopoL line objects.
vorem_test(test_geometry_cleaning_lines
  SOURCES
    tests/CleaningTestSupport.cpp
    tests/test_DuplicateLines.cpp
  LIBS vorem_geometry_testing vorem_geometry_cleaning vorem_exchange vorem_script vorem_core_testing)
