# The flat view over small units built in the test: the walks, the value
# columns, the computed columns and the query columns.
vorem_test(test_forest_views
  SOURCES tests/test_LHCPrezCele.cpp tests/test_Sloupce.cpp
  LIBS vorem_forest_views vorem_forest_model_testing)
