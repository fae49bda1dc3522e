# Runs a script with vorem on a fresh sample and compares the list it
# writes (vzor/<script name>.txt) with the expected list; the run's output
# is left in `out` and `err` for the caller's further checks.
#
# cmake -DVOREM=<exe> -DGENERATOR=<vorem_sample> -DWORK_DIR=<scratch>
#       -DSCRIPT=<script.qex> -DEXPECTED=<expected list> -P RunListScript.cmake
# or include(RunListScript.cmake) with those variables set.

include("${CMAKE_CURRENT_LIST_DIR}/FreshSample.cmake")
file(COPY "${SCRIPT}" DESTINATION "${WORK_DIR}/vzor")
get_filename_component(name "${SCRIPT}" NAME)
get_filename_component(stem "${SCRIPT}" NAME_WE)

run_sample_script("vzor/${name}" "vzor/${stem}.txt")
file(STRINGS "${WORK_DIR}/vzor/${stem}.txt" lines ENCODING UTF-8)
file(STRINGS "${EXPECTED}" expected ENCODING UTF-8)
if(NOT lines STREQUAL expected)
  string(REPLACE ";" "\n" got "${lines}")
  string(REPLACE ";" "\n" want "${expected}")
  message(FATAL_ERROR "vzor/${name}: expected\n${want}\n--- but the list was\n${got}\n${out}${err}")
endif()
