# The sample edited in its own map window, then read by vorem: the editors'
# test drags a vertex of a stand-group line in the sample project's map
# window, stores and saves it, and copies the edited sample folder into the
# work folder with the moved vertex ("Posun.zuk") and what the script is
# to find ("EditorLinii.ocekavano.txt": the two stand groups beside the
# line). vorem then runs the script on it, which lists the vertex, the
# lines holding it and the stand groups whose border runs through it.
#
# cmake -DVOREM=<exe> -DGENERATOR=<vorem_sample> -DSAMPLE_DIR=<shared sample> -DWORK_DIR=<scratch>
#       -DTEST=<test_editing_editors> -DSCRIPT=<EditorLinii.qex> -P RunEditedSample.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../../../../app/sample/tests/FreshSample.cmake")

set(ENV{VOREM_EDITED_SAMPLE} "${WORK_DIR}/vzor")
set(ENV{VOREM_EDITED_SAMPLE_PICTURE} "${WORK_DIR}/okno-mapy")
execute_process(COMMAND "${TEST}" --gtest_filter=SampleProjectEditing.*
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the editing test failed: ${rc}\n${out}${err}")
endif()
foreach(file Posun.zuk EditorLinii.ocekavano.txt)
  if(NOT EXISTS "${WORK_DIR}/vzor/${file}")
    message(FATAL_ERROR "the editing test wrote no vzor/${file}\n${out}")
  endif()
endforeach()

file(READ "${SCRIPT}" text)
file(WRITE "${WORK_DIR}/vzor/EditorLinii.qex" "${text}")
run_sample_script(vzor/EditorLinii.qex vzor/EditorLinii.txt)

file(STRINGS "${WORK_DIR}/vzor/EditorLinii.txt" lines ENCODING UTF-8)
file(STRINGS "${WORK_DIR}/vzor/EditorLinii.ocekavano.txt" expected ENCODING UTF-8)
string(REPLACE ";" "\n" listed "${lines}")
message(STATUS "vorem listed:\n${listed}")
# The vertex first, then exactly one line, then the two stand groups.
list(LENGTH lines count)
list(FILTER expected INCLUDE REGEX "^Plochy\\|")
string(REGEX REPLACE "^Plochy\\|([^|]*)\\|(.*)$" "Plocha|\\1;Plocha|\\2" groups "${expected}")
set(found_lines ${lines})
list(FILTER found_lines INCLUDE REGEX "^Linie\\|")
set(found_groups ${lines})
list(FILTER found_groups INCLUDE REGEX "^Plocha\\|")
list(GET lines 0 vertex)
list(LENGTH found_lines line_count)
if(NOT count EQUAL 4 OR NOT vertex MATCHES "^Vrchol\\|-[0-9.]+\\|-[0-9.]+$" OR NOT line_count EQUAL 1
   OR NOT found_groups STREQUAL groups)
  message(FATAL_ERROR "expected the vertex, one line and the groups ${groups}; the list was\n${listed}")
endif()
