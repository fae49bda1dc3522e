# Areas and their sums and breakdowns, deep copies, searches over stands and
# the deleted-element sets of the forest levels.
vorem_test(test_forest_model_areas
  SOURCES tests/ForestTestSupport.cpp tests/test_Plochy.cpp tests/test_Kopie.cpp
  LIBS vorem_forest_model)
