# The check script of the forest map run by vorem on a freshly written
# sample with four planted faults: the stand-group layers are copied with a
# gap, an overlap, a 0.2 m line splitting a border and a duplicate area
# (vorem_map_faults plant); the script lists exactly four error elements,
# one on each fault, repairs the short line and lists the other three.
# The error elements of the first run are drawn over the map into
# KontrolaMapy.png in the work folder.
#
# cmake -DVOREM=<exe> -DGENERATOR=<vorem_sample> -DSAMPLE_DIR=<shared> -DWORK_DIR=<scratch>
#       -DMAKER=<vorem_map_faults> -DSCRIPT=<KontrolaMapy.qex> -P RunMapCheckScript.cmake

include("${SAMPLE_SCRIPTS}/FreshSample.cmake")

execute_process(COMMAND "${MAKER}" plant "${WORK_DIR}/vzor"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "vorem_map_faults plant: exit code ${rc}\n${out}${err}")
endif()
message(STATUS "${out}")

file(COPY "${SCRIPT}" DESTINATION "${WORK_DIR}/vzor")
get_filename_component(name "${SCRIPT}" NAME)
execute_process(COMMAND "${WORK_DIR}/vorem" "vzor/${name}"
  WORKING_DIRECTORY "${WORK_DIR}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
if(NOT rc EQUAL 0 OR err MATCHES "ERROR")
  message(FATAL_ERROR "vorem vzor/${name}: exit code ${rc}\n${out}${err}")
endif()

function(read_findings file result)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "the script wrote no ${file}\n${out}${err}")
  endif()
  file(STRINGS "${file}" lines ENCODING UTF-8)
  set(${result} "${lines}" PARENT_SCOPE)
endfunction()

read_findings("${WORK_DIR}/vzor/Kontrola1.txt" first)
read_findings("${WORK_DIR}/vzor/Kontrola2.txt" second)
list(LENGTH first firstCount)
list(LENGTH second secondCount)
string(JOIN "\n" firstText ${first})
string(JOIN "\n" secondText ${second})
if(NOT firstCount EQUAL 4 OR NOT secondCount EQUAL 3)
  message(FATAL_ERROR "expected 4 and then 3 error elements:\n${firstText}\n--\n${secondText}")
endif()
# One on each fault: the gap, the overlap, the duplicate, the short line.
foreach(expected "^ChybejiciPlochy\\| Are: " "^Prekryvy\\|PREKRYV  úplný externí překryv!"
                 "^Prekryvy\\|DUPLIKAT  úplný externí překryv!" "^KratkeUseky\\|0[.,](2|19)")
  set(found 0)
  foreach(line IN LISTS first)
    if(line MATCHES "${expected}")
      math(EXPR found "${found} + 1")
    endif()
  endforeach()
  if(NOT found EQUAL 1)
    message(FATAL_ERROR "not exactly one \"${expected}\" in the first run:\n${firstText}")
  endif()
endforeach()
# After the repair the short line is gone and the other three stay.

foreach(line IN LISTS second)
  if(line MATCHES "^KratkeUseky")
    message(FATAL_ERROR "the short line is still reported after the repair:\n${secondText}")
  endif()
endforeach()

execute_process(COMMAND "${MAKER}" draw "${WORK_DIR}/vzor" MapaKontrola.zuk "${WORK_DIR}/KontrolaMapy.png"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 0 OR NOT EXISTS "${WORK_DIR}/KontrolaMapy.png")
  message(FATAL_ERROR "vorem_map_faults draw: exit code ${rc}\n${out}${err}")
endif()
