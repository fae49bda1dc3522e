# A unit of full size saved to and read back from a set file.
vorem_test(test_forest_model_large COST 80
  SOURCES tests/test_VelkyCelek.cpp
  LIBS vorem_forest_model_testing)

# Every value rule and stock computation on a unit of 3,000 stands, stable
# across a save and reload of the set file.
vorem_test(test_forest_model_computations COST 35
  SOURCES tests/test_CelekVypocty.cpp
  LIBS vorem_forest_model_testing vorem_mensuration)
