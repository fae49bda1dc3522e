# The keyword reader, stroke fonts made by the tests (strokes recorded and
# golden pictures), text styles, point symbols, and the replay of the fuzz
# seeds of the readers.
vorem_test(test_display_symbology
  SOURCES
    ${PROJECT_SOURCE_DIR}/platform/geometry/testing/GeometryTestSupport.cpp
    ../tests/DisplayTestSupport.cpp
    tests/test_KeywordReader.cpp
    tests/test_StrokeFont.cpp
    tests/test_PointSymbols.cpp
    tests/test_LineSignatures.cpp
    tests/test_SymbologyFuzzReplay.cpp
    tests/fuzz_Symbology.cpp
  LIBS vorem_display_symbology vorem_display vorem_geometry vorem_core_testing)

vorem_core_fuzz(fuzz_display_keywords ENTRY FuzzKeywordFile SOURCES tests/fuzz_Symbology.cpp LIBS vorem_display_symbology)
vorem_core_fuzz(fuzz_display_strokefont ENTRY FuzzStrokeFont SOURCES tests/fuzz_Symbology.cpp LIBS vorem_display_symbology)
vorem_core_fuzz(fuzz_display_symbollists ENTRY FuzzSymbolLists SOURCES tests/fuzz_Symbology.cpp LIBS vorem_display_symbology)
vorem_core_fuzz(fuzz_display_linesignatures ENTRY FuzzLineSignatures SOURCES tests/fuzz_Symbology.cpp LIBS vorem_display_symbology)
