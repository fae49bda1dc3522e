# The condition language, selectors and grouping, the text model and the
# interpretation tables.
vorem_test(test_core_condition
  SOURCES
    tests/test_Condition.cpp
    tests/test_ConditionParser.cpp
    tests/test_Selectors.cpp
    tests/test_TextModel.cpp
    tests/ConditionFixtures.cpp
  LIBS vorem_core)
