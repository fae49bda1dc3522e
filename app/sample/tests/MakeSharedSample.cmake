# Writes the sample project once for the scripts run on a fresh sample
# (FreshSample.cmake): the generator writes it into SAMPLE_DIR, and the file
# "made" says it went through. Each test then copies the folders into its
# own work folder instead of running the generator again.
#
# cmake -DGENERATOR=<vorem_sample> -DSAMPLE_DIR=<folder> -P MakeSharedSample.cmake

file(REMOVE_RECURSE "${SAMPLE_DIR}")
file(MAKE_DIRECTORY "${SAMPLE_DIR}")
execute_process(COMMAND "${GENERATOR}" "${SAMPLE_DIR}/vzor" "${SAMPLE_DIR}/KYR/Zn.zuk"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 0 OR err MATCHES "ERROR")
  message(FATAL_ERROR "vorem_sample: exit code ${rc}\n${out}${err}")
endif()
file(WRITE "${SAMPLE_DIR}/made" "")
