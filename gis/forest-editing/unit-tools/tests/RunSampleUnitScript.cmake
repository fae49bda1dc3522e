# The stands of the sample built from its stand-group lines by a script that
# vorem runs on a fresh copy of the sample ("PorostyZLinii.qex": the
# stands' areas into a new layer, the compartment and forest borders
# twice, all saved into vzor/PorostyZLinii.zuk); the unit tools' sample
# test then holds the saved file against GEOS and the sample's compartment
# lines and draws the stands into the work folder ("porosty.png").
#
# cmake -DVOREM=<exe> -DGENERATOR=<vorem_sample> -DSAMPLE_DIR=<shared sample> -DWORK_DIR=<scratch>
#       -DTEST=<test_forest_unit_tools_sample> -DSCRIPT=<PorostyZLinii.qex> -P RunSampleUnitScript.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../../../../app/sample/tests/FreshSample.cmake")

file(READ "${SCRIPT}" text)
file(WRITE "${WORK_DIR}/vzor/PorostyZLinii.qex" "${text}")
run_sample_script(vzor/PorostyZLinii.qex vzor/PorostyZLinii.zuk)

set(ENV{VOREM_UNIT_SCRIPT_RESULT} "${WORK_DIR}/vzor/PorostyZLinii.zuk")
set(ENV{VOREM_UNIT_SCRIPT_PICTURE} "${WORK_DIR}/porosty.png")
execute_process(COMMAND "${TEST}" --gtest_filter=SampleUnitScript.*
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\\[  PASSED  \\] 1 test")
  message(FATAL_ERROR "the saved stands do not hold: ${rc}\n${out}${err}")
endif()
