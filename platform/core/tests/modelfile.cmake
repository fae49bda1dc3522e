# Model files (writer, reader, tagged values) and the recursor.
vorem_test(test_core_modelfile
  SOURCES
    tests/test_ModelValues.cpp
    tests/test_ModelFileWriter.cpp
    tests/test_ModelFileReader.cpp
    tests/test_Recursor.cpp
    tests/ModelFileFixtures.cpp
    tests/TestClasses.cpp
  LIBS vorem_core)
