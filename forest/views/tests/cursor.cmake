# The cursor rules and the data-entry grid over a unit open in a world of
# the test: jumps, actions, rule files, the grid's keys, checks, colours and
# rows; the rule-file reader's seeds replayed.
vorem_test(test_forest_views_cursor
  SOURCES tests/test_PohybKurzoru.cpp tests/test_StringGridMuj.cpp tests/fuzz_PohybKurzoru.cpp
          tests/test_PohybKurzoruFuzzReplay.cpp
  LIBS vorem_forest_views vorem_forest_model_testing)
vorem_core_fuzz(fuzz_forest_views_rules ENTRY FuzzPohybKurzoru SOURCES tests/fuzz_PohybKurzoru.cpp
                LIBS vorem_forest_views vorem_forest_model_testing)

# Scripted keys on the sample plan with the sample's cursor rules.
vorem_test(test_forest_views_grid_sample
  SOURCES tests/test_ZadaniVzor.cpp
  LIBS vorem_forest_views vorem_sample_plan)
