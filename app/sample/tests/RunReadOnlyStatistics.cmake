# `vorem --statistics` over an SQLite plan that may be read but not written:
# the sample plan in an SQLite store (vorem_sample_lite), every file of the
# store's folder and of its PHS folder without write bits, the folders
# themselves writable, so that "vypocty" can be made. Run as root, the
# program runs as the user "nobody" (a user the files do not belong to),
# where setpriv and that user are there and that user reaches the work
# folder; otherwise as this user, whom the files' missing write bits keep
# out as well. The run ends well and writes its tables into the store's
# "vypocty"; the plan's files are byte for byte as they were and nothing
# is made beside them (no log of the database, no index of a log).
#
# cmake -DVOREM=<exe> -DGENERATOR=<vorem_sample> -DWORK_DIR=<scratch>
#       -DLITE=<vorem_sample_lite> [-DSAMPLE_DIR=<shared sample>]
#       -P RunReadOnlyStatistics.cmake

cmake_minimum_required(VERSION 3.20)
include("${CMAKE_CURRENT_LIST_DIR}/FreshSample.cmake")

set(store "${WORK_DIR}/lite/LHP/vzor.s3db")
write_sample_lite_store("${store}")

# The plan's folders writable by anyone, its files by no one.
set(plan_folders "${WORK_DIR}/lite" "${WORK_DIR}/lite/LHP" "${WORK_DIR}/lite/PHS")
file(CHMOD ${plan_folders} DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_WRITE GROUP_EXECUTE WORLD_READ WORLD_WRITE WORLD_EXECUTE)
file(GLOB plan_files "${WORK_DIR}/lite/LHP/*" "${WORK_DIR}/lite/PHS/*")
list(FILTER plan_files EXCLUDE REGEX "/vypocty$")
file(CHMOD ${plan_files} FILE_PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)

# Every file of the plan's folders (the results aside) with its digest.
function(plan_state result)
  file(GLOB files LIST_DIRECTORIES true "${WORK_DIR}/lite/LHP/*" "${WORK_DIR}/lite/PHS/*")
  list(FILTER files EXCLUDE REGEX "/vypocty$")
  list(SORT files)
  set(state "")
  foreach(f IN LISTS files)
    file(SHA256 "${f}" digest)
    string(APPEND state "${f} ${digest}\n")
  endforeach()
  set(${result} "${state}" PARENT_SCOPE)
endfunction()
plan_state(before)

# The other user, where there is one to be.
set(as_user "")
set(run_env "")
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
find_program(SETPRIV setpriv)
if(uid STREQUAL "0" AND SETPRIV)
  execute_process(COMMAND id -u nobody RESULT_VARIABLE no_user OUTPUT_VARIABLE other_uid
    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND id -g nobody OUTPUT_VARIABLE other_gid OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(no_user EQUAL 0)
    set(candidate "${SETPRIV}" --reuid=${other_uid} --regid=${other_gid} --clear-groups)
    # That user needs the program and the plan's folder.
    execute_process(COMMAND ${candidate} test -x "${WORK_DIR}/vorem" -a -r "${store}" -a -w "${WORK_DIR}/lite/LHP"
      RESULT_VARIABLE reach)
    if(reach EQUAL 0)
      set(as_user ${candidate})
      # A home and a temporary folder of its own: the run's are this user's.
      set(home "${WORK_DIR}/home")
      file(MAKE_DIRECTORY "${home}")
      file(CHMOD "${home}" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_WRITE
        GROUP_EXECUTE WORLD_READ WORLD_WRITE WORLD_EXECUTE)
      set(run_env env "HOME=${home}" "TMPDIR=${home}" "XDG_RUNTIME_DIR=${home}")
    endif()
  endif()
endif()
if(as_user)
  message(STATUS "the statistics run as the user nobody")
else()
  message(STATUS "the statistics run as this user, the plan's files without write bits")
endif()

execute_process(COMMAND ${as_user} ${run_env} "${WORK_DIR}/vorem" --statistics lite/LHP
    --sets PlochyVEK_STMN,PlochyCilHSDrevMN,LEtazStup1MN
  WORKING_DIRECTORY "${WORK_DIR}"
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "vorem --statistics over a read-only plan: exit code ${rc}\n${out}${err}")
endif()

# The tables, listed and written in the store's "vypocty".
string(REGEX MATCHALL "[^\n]+\\.dbf\n" written "${out}")
list(LENGTH written written_count)
if(NOT written_count EQUAL 3)
  message(FATAL_ERROR "vorem --statistics listed ${written_count} tables, not 3:\n${out}${err}")
endif()
foreach(line IN LISTS written)
  string(STRIP "${line}" table)
  get_filename_component(table "${table}" ABSOLUTE BASE_DIR "${WORK_DIR}")
  get_filename_component(folder "${table}" DIRECTORY)
  if(NOT folder STREQUAL "${WORK_DIR}/lite/LHP/vypocty" OR NOT EXISTS "${table}")
    message(FATAL_ERROR "table ${table} not written in lite/LHP/vypocty:\n${out}")
  endif()
endforeach()

plan_state(after)
if(NOT after STREQUAL before)
  message(FATAL_ERROR "the plan's folders changed:\nbefore:\n${before}after:\n${after}")
endif()
if(NOT before MATCHES "vzor\\.s3db " OR NOT before MATCHES "PHS\\.s3db ")
  message(FATAL_ERROR "the plan's files are not where the test looks:\n${before}")
endif()

# Writable again, so that the next run can clear the work folder.
file(CHMOD ${plan_files} FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
