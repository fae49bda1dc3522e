# The flat view over small units built in the test: the walks, the value
# columns, the computed columns and the query columns.
vorem_test(test_forest_views
  SOURCES tests/test_LHCPrezCele.cpp tests/test_Sloupce.cpp tests/test_KolonkaDotazu.cpp
  LIBS vorem_forest_views vorem_forest_model_testing)

# The code checks and code texts over the code-list fixture on both engines.
vorem_test(test_forest_views_codes
  SOURCES tests/test_KontrolyCiselniku.cpp
  LIBS vorem_forest_views vorem_forest_model_testing vorem_codelists_fixture vorem_plan)

# The sample plan VOREM ships: the command's output for one stand, and
# reads that leave the store as it was after a save.
vorem_test(test_forest_views_sample
  SOURCES tests/test_VzorovyPlan.cpp tests/test_SkriptPohledu.cpp
  LIBS vorem_forest_views vorem_sample_plan vorem_script_testing)

# The conditions of plan rules evaluated on the flat view of a storey's unit.
vorem_test(test_forest_views_conditions
  SOURCES tests/test_PodminkyEtazi.cpp
  LIBS vorem_forest_views vorem_forest_model_testing vorem_plan)

# The view's commands over a small chain: proposals, computations,
# corrections, fill-ins, rows, questions answered through the host, notices,
# and commands that fail half-way.
vorem_test(test_forest_views_commands
  SOURCES tests/test_PrikazyPohledu.cpp tests/test_OpravyPohledu.cpp tests/test_ZurnalPrikazu.cpp
  LIBS vorem_forest_views vorem_forest_model_testing vorem_plan vorem_mensuration)
