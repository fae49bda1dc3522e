# The four parcel inventories run by vorem on a fresh sample: the common
# part (tests/data/SoupisParcel.qex) followed by one variant's lines
# (SoupisParcel.<variant>.qex), one run each; each run's workbook is kept
# under the variant's name. check_parcel_inventories.py reads them back.
#
# cmake -DVOREM=<exe> -DGENERATOR=<vorem_sample> -DWORK_DIR=<scratch>
#       -DDATA=<tests/data> -DCHECK=<check_parcel_inventories.py> -P RunParcelInventories.cmake

include("${CMAKE_CURRENT_LIST_DIR}/FreshSample.cmake")
file(READ "${DATA}/SoupisParcel.qex" common)
foreach(variant Parcely Skupiny Oddeleni Kultury)
  file(READ "${DATA}/SoupisParcel.${variant}.qex" tail)
  file(WRITE "${WORK_DIR}/vzor/Soupis${variant}.qex" "${common}${tail}")
  execute_process(COMMAND "${WORK_DIR}/vorem" "vzor/Soupis${variant}.qex"
    WORKING_DIRECTORY "${WORK_DIR}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 180)
  if(NOT rc EQUAL 0 OR err MATCHES "ERROR")
    message(FATAL_ERROR "vorem vzor/Soupis${variant}.qex: exit code ${rc}\n${out}${err}")
  endif()
  if(variant STREQUAL "Kultury")
    set(book "Převod z kultury 10")
  elseif(variant STREQUAL "Parcely")
    set(book "Soupis parcel podle parcel")
  elseif(variant STREQUAL "Skupiny")
    set(book "Soupis parcel podle skupin parcel")
  else()
    set(book "Soupis parcel podle oddělení")
  endif()
  if(NOT out MATCHES "Sešit uložen: [^\n]*${book}.xlsx")
    message(FATAL_ERROR "no protocol line of ${book}.xlsx:\n${out}${err}")
  endif()
  file(RENAME "${WORK_DIR}/${book}.xlsx" "${WORK_DIR}/Soupis${variant}.xlsx")
endforeach()

run_sample_check("the inventories do not hold the sample's forest")
