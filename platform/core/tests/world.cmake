# Messages, paths, the world, tools and technologies.
vorem_test(test_core_world
  SOURCES
    tests/test_Messages.cpp
    tests/test_ElementPaths.cpp
    tests/test_World.cpp
    tests/test_Tools.cpp
    tests/test_ToolModels.cpp
    tests/WorldFixture.cpp
    tests/TestClasses.cpp
  LIBS vorem_core)
