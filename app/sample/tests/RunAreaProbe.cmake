# The area probe, run as a new user runs a script: the generator writes the
# sample project into a fresh work folder beside a link to vorem, vorem runs
# tests/data/PlochaSkupiny.qex, which gives the first species of the first
# stand group a code the stand tables do not know and writes the group's
# area 1.88 ha. Checked in what the script wrote (vzor/Plocha.txt): every
# other species of the group has the stand tables' total stock for its new
# storey area, never 0; the unknown species keeps its stock per hectare and
# a total above 0; the protocol names the unknown code exactly once.
#
# cmake -DVOREM=<exe> -DGENERATOR=<vorem_sample> -DWORK_DIR=<scratch>
#       -DSCRIPT=<PlochaSkupiny.qex> -P RunAreaProbe.cmake

include("${CMAKE_CURRENT_LIST_DIR}/FreshSample.cmake")
file(COPY "${SCRIPT}" DESTINATION "${WORK_DIR}/vzor")
get_filename_component(name "${SCRIPT}" NAME)

execute_process(COMMAND "${WORK_DIR}/vorem" "vzor/${name}"
  WORKING_DIRECTORY "${WORK_DIR}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 0 OR err MATCHES "ERROR")
  message(FATAL_ERROR "vorem vzor/${name}: exit code ${rc}\n${out}${err}")
endif()

# The unknown code is named once in the protocol (standard output).
string(REGEX MATCHALL "Dřevina \"QQ\" není v tabulkách zásob" named "${out}")
list(LENGTH named times)
if(NOT times EQUAL 1)
  message(FATAL_ERROR "the unknown code named ${times} times in the protocol:\n${out}")
endif()

file(STRINGS "${WORK_DIR}/vzor/Plocha.txt" lines ENCODING UTF-8)
set(before_QQ "")
set(after 0)
foreach(line IN LISTS lines)
  string(REPLACE "|" ";" fields "${line}")
  list(GET fields 0 when)
  list(GET fields 1 code)
  list(GET fields 2 perHectare)
  list(GET fields 3 total)
  list(GET fields 4 fromTables)
  if(when STREQUAL "pred")
    if(code STREQUAL "QQ")
      set(before_QQ "${perHectare}")
    endif()
    continue()
  endif()
  math(EXPR after "${after} + 1")
  if(total LESS_EQUAL 0)
    message(FATAL_ERROR "${code}: the total stock after the area change is ${total}\n${lines}")
  endif()
  if(code STREQUAL "QQ")
    if(NOT perHectare EQUAL before_QQ OR NOT fromTables EQUAL 0)
      message(FATAL_ERROR "the unknown species: ${line}, before ${before_QQ}\n${lines}")
    endif()
  elseif(NOT total EQUAL fromTables)
    message(FATAL_ERROR "${code}: total ${total}, the stand tables give ${fromTables}\n${lines}")
  endif()
endforeach()
if(after LESS 2 OR before_QQ STREQUAL "")
  message(FATAL_ERROR "vzor/Plocha.txt holds too little:\n${lines}")
endif()
