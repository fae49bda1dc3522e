# `vorem --statistics` on a fresh sample plan: the run ends well, lists the
# tables it wrote, and says on standard error one plain line per statistic
# family computed and per table written, each with its time, and nothing
# that rewrites a line (no carriage return).
#
# cmake -DVOREM=<exe> -DGENERATOR=<vorem_sample> -DWORK_DIR=<scratch>
#       [-DSAMPLE_DIR=<shared sample>] -P RunSampleStatistics.cmake

cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/FreshSample.cmake")

execute_process(COMMAND "${WORK_DIR}/vorem" --statistics vzor/LHP
  WORKING_DIRECTORY "${WORK_DIR}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "vorem --statistics: exit code ${rc}\n${out}${err}")
endif()
if(err MATCHES "\r")
  message(FATAL_ERROR "vorem --statistics wrote a carriage return:\n${err}")
endif()

# Every line of standard error is a whole line of its own kind.
string(REGEX MATCHALL "Statistika [A-Za-z0-9_]+ spočtena: [0-9]+,[0-9][0-9] s\n" families "${err}")
string(REGEX MATCHALL "Tabulka [A-Za-z0-9_]+\\.db uložena: [0-9]+,[0-9][0-9] s\n" tables "${err}")
list(LENGTH families family_count)
list(LENGTH tables table_count)
string(REGEX MATCHALL "[^\n]+\\.db\n" written "${out}")
list(LENGTH written written_count)

# The run computes every family the program has and writes the tables of
# those that have one: the sample's plan gives all sixty.
if(written_count LESS 60)
  message(FATAL_ERROR "vorem --statistics listed ${written_count} tables, not 60:\n${out}${err}")
endif()
if(NOT table_count EQUAL written_count)
  message(FATAL_ERROR "${table_count} table lines for ${written_count} tables written:\n${out}${err}")
endif()
if(family_count LESS 50)
  message(FATAL_ERROR "only ${family_count} family lines:\n${err}")
endif()
foreach(family OddeleniPoOrgUrovnichMN PlochyVEK_STMN LEtazStup1MN PlochyCilHSDrevMN SkupinyOchrPrirMN)
  if(NOT err MATCHES "\nStatistika ${family} spočtena: " AND NOT err MATCHES "^Statistika ${family} spočtena: ")
    message(FATAL_ERROR "no line for the family ${family}:\n${err}")
  endif()
endforeach()
# Each family once, each table once.
set(seen "")
foreach(line IN LISTS families tables)
  string(REGEX REPLACE ": .*" "" name "${line}")
  if(name IN_LIST seen)
    message(FATAL_ERROR "${name} said twice:\n${err}")
  endif()
  list(APPEND seen "${name}")
endforeach()
# The families are computed before any table is written.
string(FIND "${err}" "Tabulka " first_table)
string(FIND "${err}" "Statistika " last_family REVERSE)
if(first_table LESS last_family)
  message(FATAL_ERROR "a table line before the last family line:\n${err}")
endif()
