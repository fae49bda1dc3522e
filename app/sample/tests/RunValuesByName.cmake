# Runs a script that lists values read by name from the sample plan, the
# way a user runs it: a fresh copy of the sample beside a link to vorem,
# vorem runs the script without a window, and the list it wrote into
# vzor/<script name>.txt must equal the expected file line by line.
#
# cmake -DVOREM=<exe> -DGENERATOR=<vorem_sample> -DWORK_DIR=<scratch>
#       -DSCRIPT=<script.qex> -DEXPECTED=<expected list> [-DSAMPLE_DIR=<sample written once>]
#       -P RunValuesByName.cmake

include("${CMAKE_CURRENT_LIST_DIR}/FreshSample.cmake")
file(COPY "${SCRIPT}" DESTINATION "${WORK_DIR}/vzor")
get_filename_component(name "${SCRIPT}" NAME_WE)

execute_process(COMMAND "${WORK_DIR}/vorem" "vzor/${name}.qex"
  WORKING_DIRECTORY "${WORK_DIR}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 180)
if(NOT rc EQUAL 0 OR err MATCHES "ERROR")
  message(FATAL_ERROR "vorem vzor/${name}.qex: exit code ${rc}\n${out}${err}")
endif()
if(NOT EXISTS "${WORK_DIR}/vzor/${name}.txt")
  message(FATAL_ERROR "vorem vzor/${name}.qex wrote no vzor/${name}.txt\n${out}${err}")
endif()
file(STRINGS "${WORK_DIR}/vzor/${name}.txt" lines ENCODING UTF-8)
file(STRINGS "${EXPECTED}" want ENCODING UTF-8)
if(NOT lines STREQUAL want)
  string(REPLACE ";" "\n" got_text "${lines}")
  string(REPLACE ";" "\n" want_text "${want}")
  message(FATAL_ERROR "vzor/${name}.txt: expected\n${want_text}\n--- but the list was\n${got_text}\n${out}")
endif()
