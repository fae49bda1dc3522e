# Included by the scripts that run vorem on a freshly written sample: the
# work folder made anew with a link to the vorem executable in it (so that
# the folder is the program's folder), and the sample written into it by
# the generator. Expects VOREM, GENERATOR and WORK_DIR. With SAMPLE_DIR (a
# sample MakeSharedSample.cmake wrote once for the tests of a run) what it
# holds is copied instead of running the generator again.

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(CREATE_LINK "${VOREM}" "${WORK_DIR}/vorem" SYMBOLIC)

if(DEFINED SAMPLE_DIR AND NOT SAMPLE_DIR STREQUAL "" AND EXISTS "${SAMPLE_DIR}/made")
  # Everything the generator wrote (the project, the code lists and the
  # program-folder files beside it), without the marker.
  file(GLOB written LIST_DIRECTORIES true "${SAMPLE_DIR}/*")
  list(REMOVE_ITEM written "${SAMPLE_DIR}/made")
  file(COPY ${written} DESTINATION "${WORK_DIR}")
else()
  execute_process(COMMAND "${GENERATOR}" "${WORK_DIR}/vzor" "${WORK_DIR}/KYR/Zn.zuk"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "vorem_sample: exit code ${rc}\n${out}${err}")
  endif()
endif()

# vorem run in the work folder on a script of the sample folder; fails
# unless it ends well, says no error and writes the result file (both
# paths relative to the work folder; no result file: "" checks none). The
# run's output is left in `out` and `err` for the caller's further checks.
function(run_sample_script script result)
  execute_process(COMMAND "${WORK_DIR}/vorem" "${script}"
    WORKING_DIRECTORY "${WORK_DIR}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
  if(NOT rc EQUAL 0 OR err MATCHES "ERROR")
    message(FATAL_ERROR "vorem ${script}: exit code ${rc}\n${out}${err}")
  endif()
  if(NOT result STREQUAL "" AND NOT EXISTS "${WORK_DIR}/${result}")
    message(FATAL_ERROR "vorem ${script} wrote no ${result}\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# The sample plan written into a new SQLite store by vorem_sample_lite
# (LITE), the program's SQLite code lists in the work folder; fails unless
# it ends well.
function(write_sample_lite_store store)
  execute_process(COMMAND "${LITE}" "${store}" "${WORK_DIR}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "vorem_sample_lite: exit code ${rc}\n${out}${err}")
  endif()
endfunction()

# CHECK (a Python script) run on the work folder; fails with `failure`
# and the script's output unless it ends well, else prints what it found.
function(run_sample_check failure)
  execute_process(COMMAND /usr/bin/python3 "${CHECK}" "${WORK_DIR}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE checked ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${failure}:\n${checked}${err}")
  endif()
  message(STATUS "${checked}")
endfunction()
