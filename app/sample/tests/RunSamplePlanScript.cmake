# Runs the sample plan's script the way a user runs it: the generator
# writes the sample project into a fresh work folder beside a link to the
# vorem executable (so that the folder is the program's folder), vorem runs
# vzor/Vzor.qex without a window, and the lines the script wrote into
# vzor/Vzor.txt are compared with the expected ones.
#
# cmake -DVOREM=<exe> -DGENERATOR=<vorem_sample> -DWORK_DIR=<scratch>
#       -DEXPECTED=<expected Vzor.txt> -P RunSamplePlanScript.cmake

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(CREATE_LINK "${VOREM}" "${WORK_DIR}/vorem" SYMBOLIC)

execute_process(COMMAND "${GENERATOR}" "${WORK_DIR}/vzor" "${WORK_DIR}/KYR/Zn.zuk"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "vorem_sample: exit code ${rc}\n${out}${err}")
endif()

execute_process(COMMAND "${WORK_DIR}/vorem" vzor/Vzor.qex
  WORKING_DIRECTORY "${WORK_DIR}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 0 OR err MATCHES "ERROR")
  message(FATAL_ERROR "vorem vzor/Vzor.qex: exit code ${rc}\n${out}${err}")
endif()
if(NOT out STREQUAL "")
  message(FATAL_ERROR "vorem vzor/Vzor.qex: protocol lines on standard output:\n${out}")
endif()

if(NOT EXISTS "${WORK_DIR}/vzor/Vzor.txt")
  message(FATAL_ERROR "vorem vzor/Vzor.qex wrote no vzor/Vzor.txt\n${err}")
endif()
file(READ "${WORK_DIR}/vzor/Vzor.txt" written)
file(READ "${EXPECTED}" expected)
string(REPLACE "\r\n" "\n" written "${written}")
string(REPLACE "\r\n" "\n" expected "${expected}")
if(NOT written STREQUAL expected)
  message(FATAL_ERROR "vzor/Vzor.txt: expected\n${expected}\n--- but was\n${written}")
endif()
