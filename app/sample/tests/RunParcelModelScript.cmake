# Builds the parcel model from the sample's parcel block with a script that
# vorem runs, saves it as a model file and reads it back: the list the
# script writes holds the model as built and, after a line "--", as read
# back; both halves must equal the expected list.
#
# cmake -DVOREM=<exe> -DGENERATOR=<vorem_sample> -DWORK_DIR=<scratch>
#       -DSCRIPT=<ModelParcel.qex> -DEXPECTED=<expected list> -P RunParcelModelScript.cmake

include("${CMAKE_CURRENT_LIST_DIR}/FreshSample.cmake")

file(READ "${SCRIPT}" text)
file(WRITE "${WORK_DIR}/vzor/ModelParcel.qex" "${text}")
execute_process(COMMAND "${WORK_DIR}/vorem" "vzor/ModelParcel.qex"
  WORKING_DIRECTORY "${WORK_DIR}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 180)
if(NOT rc EQUAL 0 OR err MATCHES "ERROR")
  message(FATAL_ERROR "vorem vzor/ModelParcel.qex: exit code ${rc}\n${out}${err}")
endif()
if(NOT EXISTS "${WORK_DIR}/vzor/ModelParcel.txt")
  message(FATAL_ERROR "vorem vzor/ModelParcel.qex wrote no list\n${out}${err}")
endif()
file(STRINGS "${WORK_DIR}/vzor/ModelParcel.txt" lines ENCODING UTF-8)
file(STRINGS "${EXPECTED}" expected ENCODING UTF-8)
# The first line names the builder's error; then two halves, each after "--".
list(GET lines 0 first)
list(REMOVE_AT lines 0)
set(built "")
set(read "")
set(half 0)
foreach(line IN LISTS lines)
  if(line STREQUAL "--")
    math(EXPR half "${half} + 1")
  elseif(half EQUAL 1)
    list(APPEND built "${line}")
  else()
    list(APPEND read "${line}")
  endif()
endforeach()
string(REPLACE ";" "\n" built_text "${built}")
string(REPLACE ";" "\n" want_text "${expected}")
if(NOT first STREQUAL "Chyba tvorby: 0" OR NOT built STREQUAL expected)
  message(FATAL_ERROR "vzor/ModelParcel.qex: expected\n${want_text}\n--- but the model built was\n${first}\n${built_text}\n${out}")
endif()
if(NOT read STREQUAL built)
  string(REPLACE ";" "\n" read_text "${read}")
  message(FATAL_ERROR "vzor/ModelParcel.qex: the model read back from vzor/Parcely.zuk differs:\n${read_text}")
endif()
