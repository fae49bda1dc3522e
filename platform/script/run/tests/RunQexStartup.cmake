# What the vorem executable prints by itself when it starts for a script
# (a missing companion program, say), found once per test run for every
# script case: vorem runs an empty script in a work folder laid out like a
# case's, and what it wrote to standard error is kept in startup.err there
# for RunQexCase.cmake. An empty script ends with exit code 0 and prints
# nothing to standard output.
#
# cmake -DVOREM=<exe> -P RunQexStartup.cmake <work folder>

math(EXPR last "${CMAKE_ARGC} - 1")
set(WORK_DIR "${CMAKE_ARGV${last}}")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(CREATE_LINK "${VOREM}" "${WORK_DIR}/vorem" SYMBOLIC)

file(WRITE "${WORK_DIR}/prazdny.qex" "")
execute_process(COMMAND "${WORK_DIR}/vorem" prazdny.qex
  WORKING_DIRECTORY "${WORK_DIR}"
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
string(REPLACE "${WORK_DIR}" "<work>" out "${out}")
string(REPLACE "${WORK_DIR}" "<work>" err "${err}")
if(NOT rc STREQUAL "0" OR NOT out STREQUAL "")
  message(FATAL_ERROR "An empty script did not run cleanly: exit code ${rc}, standard output\n${out}\n"
                      "standard error\n${err}")
endif()
file(WRITE "${WORK_DIR}/startup.err" "${err}")
