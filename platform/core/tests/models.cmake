# Models and the system register, sorted entities and comparison, start-up.
vorem_test(test_core_models
  SOURCES
    tests/test_Models.cpp
    tests/test_SystemRegister.cpp
    tests/test_SortedEntity.cpp
    tests/ModelTestClasses.cpp
    tests/TestClasses.cpp
  LIBS vorem_core)

# Start-up in a process of its own: registration numbers count from the
# first registration of the run.
vorem_test(test_core_startup SOURCES tests/test_Startup.cpp LIBS vorem_core vorem_codelists)
