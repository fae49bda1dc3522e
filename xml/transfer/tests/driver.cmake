if(VOREM_TESTS)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(PXLIB REQUIRED IMPORTED_TARGET pxlib)
  # The transfer driver run headless from store to store: the back-up
  # answers, two folders, Paradox into SQLite and back, refused writes, the
  # organisation levels carried from the overlays, the category tables
  # filled from a small map into each kind of target, and runs killed while
  # they copy, write or swap.
  vorem_test(test_xml_transfer_driver SHARDS 2 COST 60
    SOURCES tests/test_TransferDriver.cpp tests/KyrCodeMap.cpp tests/KyrFillFixture.cpp tests/KilledAtRename.cpp
            ${PROJECT_SOURCE_DIR}/forest/stores/paradox/tests/Gen98Fixture.cpp
            ${PROJECT_SOURCE_DIR}/forest/stores/sqlite/tests/LiteFixture.cpp
            ${PROJECT_SOURCE_DIR}/platform/port/bde/paradox/tests/PxlibReader.cpp
    LIBS vorem_xml_transfer vorem_core_testing PkgConfig::PXLIB)
endif()
if(TARGET test_xml_transfer_driver)
  # The executable's rename and link functions stand before the C library's
  # for the libraries it loads (Qt's copies and moves of files): the kills
  # at a rename count them.
  target_link_options(test_xml_transfer_driver PRIVATE -Wl,--export-dynamic-symbol=rename
                      -Wl,--export-dynamic-symbol=renameat2 -Wl,--export-dynamic-symbol=linkat)
  # The map's headers and the plan store's do not meet in one unit.
  set_source_files_properties(tests/KyrCodeMap.cpp tests/KyrFillFixture.cpp
    TARGET_DIRECTORY test_xml_transfer_driver PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endif()
