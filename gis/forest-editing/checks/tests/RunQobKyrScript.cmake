# Runs the comparison of the sample plan with the sample's forest map by a
# script that vorem runs, on a freshly written sample: as it is, and with
# one map stand group renamed (the script's switch "zmenit"). The expected
# file holds the first pass's lines, "--", then the second's.
#
# cmake -DVOREM=<exe> -DGENERATOR=<vorem_sample> [-DSAMPLE_DIR=<shared>] -DWORK_DIR=<scratch>
#       -DSCRIPT=<KontrolaQobKyr.qex> -DEXPECTED=<expected list> -P RunQobKyrScript.cmake

include("${SAMPLE_TESTS}/FreshSample.cmake")

file(READ "${SCRIPT}" text)
file(WRITE "${WORK_DIR}/vzor/Kontrola.qex" "${text}")
string(REPLACE "zmenit:STRING = 'False'" "zmenit:STRING = 'True'" changed "${text}")
file(WRITE "${WORK_DIR}/vzor/KontrolaZmena.qex" "${changed}")

file(STRINGS "${EXPECTED}" expected_lines ENCODING UTF-8)
foreach(pass Kontrola KontrolaZmena)
  file(REMOVE "${WORK_DIR}/vzor/KontrolaQobKyr.txt")
  execute_process(COMMAND "${WORK_DIR}/vorem" "vzor/${pass}.qex"
    WORKING_DIRECTORY "${WORK_DIR}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
  if(NOT rc EQUAL 0 OR err MATCHES "ERROR")
    message(FATAL_ERROR "vorem vzor/${pass}.qex: exit code ${rc}\n${out}${err}")
  endif()
  file(STRINGS "${WORK_DIR}/vzor/KontrolaQobKyr.txt" lines ENCODING UTF-8)
  set(want "")
  set(section Kontrola)
  foreach(line IN LISTS expected_lines)
    if(line STREQUAL "--")
      set(section KontrolaZmena)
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
