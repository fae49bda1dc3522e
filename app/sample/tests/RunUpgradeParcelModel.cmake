# The parcel-model upgrade run by vorem on a fresh sample
# (tests/data/UpgradeParcel.qex): the sample's version-2 parts become
# version 3 with their forest managers as objects, and a version-1 model's
# parcel without geometry is kept, named by one protocol line. The list the
# script writes must equal the expected list.
#
# cmake -DVOREM=<exe> -DGENERATOR=<vorem_sample> -DWORK_DIR=<scratch>
#       -DSCRIPT=<UpgradeParcel.qex> -DEXPECTED=<expected list> -P RunUpgradeParcelModel.cmake

include("${CMAKE_CURRENT_LIST_DIR}/FreshSample.cmake")
file(COPY "${SCRIPT}" DESTINATION "${WORK_DIR}/vzor")
get_filename_component(name "${SCRIPT}" NAME)
get_filename_component(stem "${SCRIPT}" NAME_WE)

execute_process(COMMAND "${WORK_DIR}/vorem" "vzor/${name}"
  WORKING_DIRECTORY "${WORK_DIR}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 180)
if(NOT rc EQUAL 0 OR err MATCHES "ERROR")
  message(FATAL_ERROR "vorem vzor/${name}: exit code ${rc}\n${out}${err}")
endif()
if(NOT EXISTS "${WORK_DIR}/vzor/${stem}.txt")
  message(FATAL_ERROR "vorem vzor/${name} wrote no list\n${out}${err}")
endif()
file(STRINGS "${WORK_DIR}/vzor/${stem}.txt" lines ENCODING UTF-8)
file(STRINGS "${EXPECTED}" expected ENCODING UTF-8)
if(NOT lines STREQUAL expected)
  string(REPLACE ";" "\n" got "${lines}")
  string(REPLACE ";" "\n" want "${expected}")
  message(FATAL_ERROR "vzor/${name}: expected\n${want}\n--- but the list was\n${got}\n${out}${err}")
endif()
string(REGEX MATCHALL "Upgrade parcel verze 2.0: parcela [^\n]*" kept "${out}${err}")
list(LENGTH kept count)
if(NOT count EQUAL 1 OR NOT kept MATCHES "parcela 300/2 v katastru 600001 nemá geometrii")
  message(FATAL_ERROR "protocol lines of the kept parcel: ${kept}\n${out}${err}")
endif()
