# The sample's compartment numbers (the TopoL texts of vzor/MAPA/POPISY.BLK)
# drawn by a script that vorem runs, once as texts and once as the lines
# TTopolTextToLines makes of them (data/sample_numbers/CislaOddeleni.qex;
# the pictures vzor/CislaTexty.png and vzor/CislaLinie.png). The annotation
# test then compares the two pictures pixel by pixel.
#
# cmake -DVOREM=<exe> -DGENERATOR=<vorem_sample> -DSAMPLE_DIR=<shared sample> -DWORK_DIR=<scratch>
#       -DDATA=<data/sample_numbers> -DTEST=<test_editing_annotation> -P RunSampleNumbers.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../../../../app/sample/tests/FreshSample.cmake")
file(COPY "${DATA}/CislaOddeleni.qex" DESTINATION "${WORK_DIR}/vzor")

run_sample_script(vzor/CislaOddeleni.qex vzor/Cisla.txt)
file(STRINGS "${WORK_DIR}/vzor/Cisla.txt" lines ENCODING UTF-8)
if(NOT lines MATCHES "^Linie\\|[1-9][0-9]*$")
  message(FATAL_ERROR "the numbers made no lines: ${lines}")
endif()
message(STATUS "${lines}")

set(ENV{VOREM_SAMPLE_NUMBER_PICTURES} "${WORK_DIR}/vzor")
execute_process(COMMAND "${TEST}" --gtest_filter=SampleCompartmentNumbers.*
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 0 OR NOT out MATCHES "PASSED.*1 test")
  message(FATAL_ERROR "the picture comparison failed: ${rc}\n${out}${err}")
endif()
