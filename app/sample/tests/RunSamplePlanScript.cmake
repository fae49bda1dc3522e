# Runs the sample plan's script the way a user runs it: the generator
# writes the sample project into a fresh work folder beside a link to the
# vorem executable (so that the folder is the program's folder), vorem runs
# vzor/Vzor.qex without a window, and the lines the script wrote into
# vzor/Vzor.txt are compared with the expected ones.
#
# cmake -DVOREM=<exe> -DGENERATOR=<vorem_sample> -DWORK_DIR=<scratch>
#       -DEXPECTED=<expected Vzor.txt> -P RunSamplePlanScript.cmake

include("${CMAKE_CURRENT_LIST_DIR}/FreshSample.cmake")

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
