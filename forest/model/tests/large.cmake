# A unit of full size saved to and read back from a set file.
vorem_test(test_forest_model_large
  SOURCES tests/ForestTestSupport.cpp tests/test_VelkyCelek.cpp
  LIBS vorem_forest_model)
