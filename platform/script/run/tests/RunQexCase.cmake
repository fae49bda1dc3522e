# Runs one script case through the vorem executable, the way a user runs a
# script, and compares what it printed, its exit code and the files it wrote
# with the case's expected files:
#   <case>.qex          the script (with any files it reads beside it)
#   expected.out        standard output (missing: nothing)
#   expected.err        standard error after what start-up prints itself
#                       (missing: nothing)
#   expected.<file>     a file the script writes
# The exit code is 1 when expected.err reports an ERROR, else 0. The work
# folder of the run is written "<work>" in the outputs.
#
# cmake -DVOREM=<exe> -DCASE_DIR=<case folder> -DWORK_DIR=<scratch> [-DSTARTUP=<folder>] -P RunQexCase.cmake

get_filename_component(case "${CASE_DIR}" NAME)
# vorem is linked into the work folder, so that the folder is the program's
# folder: relative names of CALL and the INI tools resolve there.
include("${CMAKE_CURRENT_LIST_DIR}/QexCaseSupport.cmake")

function(run_vorem script out_var err_var rc_var)
  execute_process(COMMAND "${WORK_DIR}/vorem" "${script}"
    WORKING_DIRECTORY "${WORK_DIR}"
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
  string(REPLACE "${WORK_DIR}" "<work>" out "${out}")
  string(REPLACE "${WORK_DIR}" "<work>" err "${err}")
  set(${out_var} "${out}" PARENT_SCOPE)
  set(${err_var} "${err}" PARENT_SCOPE)
  set(${rc_var} "${rc}" PARENT_SCOPE)
endfunction()

function(read_expected name var)
  set(text "")
  if(EXISTS "${CASE_DIR}/${name}")
    file(READ "${CASE_DIR}/${name}" text)
    string(REPLACE "\r\n" "\n" text "${text}")
  endif()
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# What start-up prints by itself (a missing companion program, say): found
# once per test run by RunQexStartup.cmake into STARTUP, or here by an
# empty script when the case is run alone.
if(DEFINED STARTUP AND EXISTS "${STARTUP}/startup.err")
  file(READ "${STARTUP}/startup.err" base_err)
else()
  file(WRITE "${WORK_DIR}/prazdny.qex" "")
  run_vorem(prazdny.qex base_out base_err base_rc)
  file(REMOVE "${WORK_DIR}/prazdny.qex")
  check("empty script: exit code" "0" "${base_rc}")
  check("empty script: standard output" "" "${base_out}")
endif()

run_vorem("${case}.qex" out err rc)
read_expected(expected.out expected_out)
read_expected(expected.err expected_err)
set(expected_rc 0)
if(expected_err MATCHES ": ERROR[ :]")
  set(expected_rc 1)
endif()
check("exit code" "${expected_rc}" "${rc}")
check("standard output" "${expected_out}" "${out}")
check("standard error" "${base_err}${expected_err}" "${err}")

file(GLOB expected_files RELATIVE "${CASE_DIR}" "${CASE_DIR}/expected.*")
foreach(name IN LISTS expected_files)
  if(name STREQUAL "expected.out" OR name STREQUAL "expected.err")
    continue()
  endif()
  string(REGEX REPLACE "^expected\\." "" produced "${name}")
  read_expected("${name}" expected_text)
  if(NOT EXISTS "${WORK_DIR}/${produced}")
    set(failures "${failures}\n--- ${produced} was not written\n")
    continue()
  endif()
  file(READ "${WORK_DIR}/${produced}" produced_text)
  string(REPLACE "\r\n" "\n" produced_text "${produced_text}")
  check("${produced}" "${expected_text}" "${produced_text}")
endforeach()

if(failures)
  message(FATAL_ERROR "Script case ${case} failed:${failures}")
endif()
