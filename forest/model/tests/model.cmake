# The forest data model: element base, typed sets, colours, set files,
# hierarchy and the property catalogue.
vorem_test(test_forest_model
  SOURCES
    tests/ForestTestSupport.cpp
    tests/test_ObecnyLesniPrvek.cpp
    tests/test_LesniMnozina.cpp
    tests/test_Vlastnosti.cpp
    tests/test_SouboryMnozin.cpp
    tests/test_Hierarchie.cpp
    tests/test_Katalog.cpp
    tests/test_ZasobyDrevin.cpp
    tests/test_HodnotyPrvku.cpp
    tests/test_HodnotyZTabulek.cpp
    tests/test_OchranaZTabulek.cpp
    tests/test_UpravaEtazi.cpp
  LIBS vorem_forest_model vorem_core_testing)

# The registration check: the library linked whole, every class seen.
vorem_test(test_forest_model_registration
  SOURCES tests/test_ForestModelRegistration.cpp
  LIBS "$<LINK_LIBRARY:WHOLE_ARCHIVE,vorem_forest_model>" vorem_core_testing)
