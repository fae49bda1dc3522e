# Registry, elements, entities and property texts.
vorem_test(test_core_objects
  SOURCES
    tests/test_Registry.cpp
    tests/test_Elements.cpp
    tests/test_Entities.cpp
    tests/test_PropertyText.cpp
    tests/TestClasses.cpp
  LIBS vorem_core)
