# Builds the forest map model from the sample's blocks with a script that
# vorem runs, and compares it with the sample plan: the script's list names
# what one side lacks. Run twice in one work folder: as it is, and with the
# first stand group of the plan given another designation (in memory), when
# the list names exactly that pair.
#
# cmake -DVOREM=<exe> -DGENERATOR=<vorem_sample> -DWORK_DIR=<scratch>
#       -DSCRIPT=<ModelLesa.qex> -DEXPECTED=<expected list> [-DNAME=<name>] -P RunForestModelScript.cmake
#
# NAME (ModelLesa unless given) names the script copies in the sample
# folder, NAME.qex and NAMEZmena.qex, and the list the script writes,
# NAME.txt; the expected file's sections are those of the two passes.

include("${CMAKE_CURRENT_LIST_DIR}/FreshSample.cmake")
if(NOT DEFINED NAME OR NAME STREQUAL "")
  set(NAME ModelLesa)
endif()

file(READ "${SCRIPT}" text)
file(WRITE "${WORK_DIR}/vzor/${NAME}.qex" "${text}")
string(REPLACE "zmenit:STRING = 'False'" "zmenit:STRING = 'True'" changed "${text}")
if(changed STREQUAL text)
  message(FATAL_ERROR "the script has no switch for the changed designation")
endif()
file(WRITE "${WORK_DIR}/vzor/${NAME}Zmena.qex" "${changed}")

file(STRINGS "${EXPECTED}" expected_lines ENCODING UTF-8)
foreach(pass ${NAME} ${NAME}Zmena)
  file(REMOVE "${WORK_DIR}/vzor/${NAME}.txt")
  execute_process(COMMAND "${WORK_DIR}/vorem" "vzor/${pass}.qex"
    WORKING_DIRECTORY "${WORK_DIR}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 180)
  if(NOT rc EQUAL 0 OR err MATCHES "ERROR")
    message(FATAL_ERROR "vorem vzor/${pass}.qex: exit code ${rc}\n${out}${err}")
  endif()
  if(NOT EXISTS "${WORK_DIR}/vzor/${NAME}.txt")
    message(FATAL_ERROR "vorem vzor/${pass}.qex wrote no list\n${out}${err}")
  endif()
  file(STRINGS "${WORK_DIR}/vzor/${NAME}.txt" lines ENCODING UTF-8)
  # The expected file: lines of the first pass, then "--", then the second's.
  set(want "")
  set(section ${NAME})
  foreach(line IN LISTS expected_lines)
    if(line STREQUAL "--")
      set(section ${NAME}Zmena)
    elseif(section STREQUAL pass)
      list(APPEND want "${line}")
    endif()
  endforeach()
  if(NOT lines STREQUAL want)
    string(REPLACE ";" "\n" got_text "${lines}")
    string(REPLACE ";" "\n" want_text "${want}")
    message(FATAL_ERROR "vzor/${pass}.qex: expected\n${want_text}\n--- but the list was\n${got_text}\n${out}")
  endif()
endforeach()
