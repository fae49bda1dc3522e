# `vorem --statistics` prints the run's protocol on standard output: the
# sample plan written into an SQLite store (vorem_sample_lite, which gives
# the first stand a small other-land area), one storey's age, one
# non-stocked area and the other-land area made negative by sqlite3, and
# the store's folder given relative to the working folder in two ways. The
# run ends well (a negative value is counted as it is written), finds the
# store and its plan-level folder beside it, writes its tables, and prints
# one "protokol:" line for each negative value and no other. The folder
# above the store's, which holds no plan, fails the run.
#
# cmake -DVOREM=<exe> -DGENERATOR=<vorem_sample> -DWORK_DIR=<scratch>
#       -DLITE=<vorem_sample_lite> -DSQLITE3=<sqlite3>
#       [-DSAMPLE_DIR=<shared sample>] -P RunStatisticsProtocol.cmake

cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/FreshSample.cmake")

set(store "${WORK_DIR}/lite/LHP/vzor.s3db")
write_sample_lite_store("${store}")

# Each statement changes exactly one row (changes() counts the last one).
foreach(statement
    "UPDATE etaz SET VEK = -7 WHERE rowid = (SELECT min(rowid) FROM etaz WHERE VEK > 0)"
    "UPDATE bezlesi SET BZL_P = -1.5 WHERE rowid = (SELECT min(rowid) FROM bezlesi)"
    "UPDATE jine_poz SET JP_P = -0.25 WHERE rowid = (SELECT min(rowid) FROM jine_poz)")
  execute_process(COMMAND "${SQLITE3}" -batch "${store}" "${statement}; SELECT changes();"
    RESULT_VARIABLE rc OUTPUT_VARIABLE changed ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0 OR NOT changed STREQUAL "1")
    message(FATAL_ERROR "sqlite3 \"${statement}\": exit code ${rc}, ${changed} rows\n${err}")
  endif()
endforeach()

# The store's folder given by its name alone from the folder above it, and
# by a path of two names from the work folder: both are relative, and the
# plan-level folder is found beside the store's folder either way.
foreach(case "lite|LHP" ".|lite/LHP")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 from)
  list(GET case 1 folder)
  file(REMOVE_RECURSE "${WORK_DIR}/lite/LHP/vypocty")
  execute_process(COMMAND "${WORK_DIR}/vorem" --statistics "${folder}"
    WORKING_DIRECTORY "${WORK_DIR}/${from}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "vorem --statistics ${folder} in ${from}: exit code ${rc}\n${out}${err}")
  endif()

  # One line for each negative value, naming it as written, and no other.
  string(REGEX MATCHALL "protokol: [^\n]*záporná hodnota [^\n]*\n" negative "${out}")
  list(LENGTH negative negative_count)
  if(NOT negative_count EQUAL 3)
    message(FATAL_ERROR "${folder}: ${negative_count} protocol lines of negative values, not 3:\n${out}")
  endif()
  # The rows changed are the first storey and the other land of stand 1A1
  # and the non-forest land of stand 5C1.
  foreach(line
      "Porost: ODD 1A1 Skup:  1  Etáž:  1 : záporná hodnota VEK = -7"
      "5C1 Bezlesí: 1: záporná hodnota BZL_P = -1.5"
      "1A1 JinPoz: 1: záporná hodnota JP_P = -0.25")
    string(FIND "${out}" "protokol: ${line} se do statistik počítá tak, jak je zapsána.\n" at)
    if(at LESS 0)
      message(FATAL_ERROR "${folder}: no protocol line \"${line} ...\":\n${out}")
    endif()
  endforeach()

  # The tables are written in the store's folder and listed after the
  # protocol.
  string(REGEX MATCHALL "[^\n]+\\.dbf\n" written "${out}")
  list(LENGTH written written_count)
  if(written_count LESS 1)
    message(FATAL_ERROR "vorem --statistics ${folder} listed no table:\n${out}${err}")
  endif()
  get_filename_component(expected "${WORK_DIR}/lite/LHP/vypocty" REALPATH)
  foreach(line IN LISTS written)
    string(STRIP "${line}" table)
    get_filename_component(table "${table}" ABSOLUTE BASE_DIR "${WORK_DIR}/${from}")
    get_filename_component(written_in "${table}" DIRECTORY)
    get_filename_component(written_in "${written_in}" REALPATH)
    if(NOT written_in STREQUAL expected OR NOT EXISTS "${table}")
      message(FATAL_ERROR "table ${table} not written in lite/LHP/vypocty:\n${out}")
    endif()
  endforeach()
  list(GET written 0 first_table)
  string(FIND "${out}" "${first_table}" first_table_at)
  string(FIND "${out}" "protokol: " last_protocol REVERSE)
  if(first_table_at LESS last_protocol)
    message(FATAL_ERROR "${folder}: a table listed before the protocol's end:\n${out}")
  endif()
endforeach()

# The folder above the store's folder holds no plan: the run fails, says so
# and lists nothing.
execute_process(COMMAND "${WORK_DIR}/vorem" --statistics lite
  WORKING_DIRECTORY "${WORK_DIR}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
if(NOT rc EQUAL 1 OR NOT err MATCHES "vorem: V adresáři \"lite\" nejsou data LHP\n" OR out MATCHES "\\.dbf")
  message(FATAL_ERROR "vorem --statistics lite: exit code ${rc}\n${out}${err}")
endif()
