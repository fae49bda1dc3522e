# The property catalogue of the model's classes: every published name
# under its class, once.
vorem_test(test_forest_model
  SOURCES tests/test_Katalog.cpp
  LIBS vorem_forest_model_testing)

# The registration check: the libraries linked whole, every class seen.
vorem_test(test_forest_model_registration
  SOURCES tests/test_ForestModelRegistration.cpp
  LIBS vorem_forest_model vorem_core_testing)
if(TARGET test_forest_model_registration)
  set_property(TARGET test_forest_model_registration PROPERTY LINK_LIBRARY_OVERRIDE
    "WHOLE_ARCHIVE,vorem_forest_model,vorem_forest_derived,vorem_forest_computations,vorem_forest_stored,vorem_forest_levels,vorem_forest_sets")
endif()

# No room of the model includes a room above it.
if(VOREM_TESTS AND NOT VOREM_TSAN)
  add_test(NAME forest_model.layering
    COMMAND ${VOREM_TEST_CPU} forest_model.layering ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${CMAKE_CURRENT_SOURCE_DIR}/tests/CheckLayering.cmake)
endif()
