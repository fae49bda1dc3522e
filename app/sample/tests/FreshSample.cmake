# Included by the scripts that run vorem on a freshly written sample: the
# work folder made anew with a link to the vorem executable in it (so that
# the folder is the program's folder), and the sample written into it by
# the generator. Expects VOREM, GENERATOR and WORK_DIR.

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(CREATE_LINK "${VOREM}" "${WORK_DIR}/vorem" SYMBOLIC)

execute_process(COMMAND "${GENERATOR}" "${WORK_DIR}/vzor" "${WORK_DIR}/KYR/Zn.zuk"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "vorem_sample: exit code ${rc}\n${out}${err}")
endif()
