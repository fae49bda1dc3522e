# Imports a generated exchange file of 200 parcels in two cadastral areas
# with a script that vorem runs, and compares what the script lists (per
# cadastral area every parcel with its official area, its part, title deed
# and owner) with what ogrinfo lists for the same file through the query
# KatastrVFK.sql beside the script. The owner of a deed is the person of its
# share, a right of kind 92 taking the place of one of kind 30. Then the
# script makes parcel groups, checks them, plants three faults and checks
# them again: the first check finds nothing but the groups' missing stand
# groups (the file has no forest map), the second the three faults and
# what they cause. The parcel areas and boundary lines the script exports
# are drawn to Katastr.png in the work folder by gdal_rasterize.
#
# cmake -DVOREM=<exe> -DWRITER=<write_exchange_file> -DWORK_DIR=<scratch>
#       -DSCRIPT=<KatastrVFK.qex> -P RunExchangeScript.cmake

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(CREATE_LINK "${VOREM}" "${WORK_DIR}/vorem" SYMBOLIC)
get_filename_component(data "${SCRIPT}" DIRECTORY)
file(COPY "${SCRIPT}" DESTINATION "${WORK_DIR}")
get_filename_component(script "${SCRIPT}" NAME)

function(run what)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${WORK_DIR}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 180)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what}: exit code ${rc}\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

run("write_exchange_file" "${WRITER}" obec.vfk 20 10 2)
run("vorem ${script}" "${WORK_DIR}/vorem" "${script}")
if(err MATCHES "ERROR")
  message(FATAL_ERROR "vorem ${script}:\n${out}${err}")
endif()

# The script's list: the import's error, a line per part, the group
# builder's error, then the two checks after "-- kontrola" and
# "-- kontrola po chybách".
file(STRINGS "${WORK_DIR}/Katastr.txt" lines ENCODING UTF-8)
set(section import)
set(ours "")
set(first_check "")
set(second_check "")
foreach(line IN LISTS lines)
  string(REPLACE "\r" "" line "${line}")
  if(line STREQUAL "-- kontrola")
    set(section first)
  elseif(line STREQUAL "-- kontrola po chybách")
    set(section second)
  elseif(line MATCHES "^Chyba ")
    if(NOT line MATCHES ": 0$")
      message(FATAL_ERROR "${script}: ${line}")
    endif()
  elseif(section STREQUAL "import")
    list(APPEND ours "${line}")
  elseif(section STREQUAL "first")
    list(APPEND first_check "${line}")
  else()
    list(APPEND second_check "${line}")
  endif()
endforeach()

# The same list from OGR's reading of the file.
set(ENV{OGR_VFK_DB_NAME} "${WORK_DIR}/ogr.db")
run("ogrinfo" ogrinfo -ro -q obec.vfk -dialect SQLite -sql "@${data}/KatastrVFK.sql")
string(REPLACE "\n" ";" ogr_lines "${out}")
set(theirs "")
foreach(line IN LISTS ogr_lines)
  if(line MATCHES "^  radek \\(String\\) = (.*)$")
    list(APPEND theirs "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(LENGTH theirs count)
if(NOT count EQUAL 200)
  message(FATAL_ERROR "ogrinfo lists ${count} parcels, not 200:\n${out}")
endif()
list(SORT ours)
list(SORT theirs)
if(NOT ours STREQUAL theirs)
  string(REPLACE ";" "\n" ours_text "${ours}")
  string(REPLACE ";" "\n" theirs_text "${theirs}")
  message(FATAL_ERROR "${script} lists\n${ours_text}\n--- but ogrinfo lists\n${theirs_text}")
endif()

# Per cadastral area: parcels, parts, title deeds and owners.
set(areas "")
set(groups 0)
foreach(line IN LISTS ours)
  if(NOT line MATCHES "^KU ([0-9]+) parcela ([^ ]+) .* část ([0-9]+) LV ([0-9]+) vlastník ([0-9]*)$")
    message(FATAL_ERROR "${script}: unexpected line ${line}")
  endif()
  set(ku ${CMAKE_MATCH_1})
  list(APPEND areas ${ku})
  list(APPEND parcels_${ku} "${CMAKE_MATCH_2}")
  list(APPEND parts_${ku} "${CMAKE_MATCH_3}")
  list(APPEND deeds_${ku} "${CMAKE_MATCH_4}")
  list(APPEND owners_${ku} "${CMAKE_MATCH_5}")
endforeach()
list(REMOVE_DUPLICATES areas)
foreach(ku IN LISTS areas)
  foreach(what parcels parts deeds owners)
    list(REMOVE_DUPLICATES ${what}_${ku})
    list(LENGTH ${what}_${ku} n_${what})
  endforeach()
  message(STATUS "KU ${ku}: ${n_parcels} parcels, ${n_parts} parts, ${n_deeds} deeds, ${n_owners} owners")
  math(EXPR groups "${groups} + ${n_deeds}")
endforeach()

# The first check: one group per title deed in each area, each without
# stand groups, and nothing else.
list(LENGTH first_check n)
if(NOT n EQUAL groups)
  message(FATAL_ERROR "the first check reports ${n} entries for ${groups} parcel groups:\n${first_check}")
endif()
foreach(line IN LISTS first_check)
  if(NOT line MATCHES "^SKP nemá DET!: [0-9]+$")
    message(FATAL_ERROR "the first check reports ${line}")
  endif()
endforeach()

# The second check: the same missing stand groups and the planted faults:
# part 1000000001 (parcel 2/2) out of its group, whose area and geometry no
# longer match; part 1000000003 (building parcel 4) with another official
# area; the last group of 600002 numbered 90.
set(faults "")
foreach(line IN LISTS second_check)
  if(NOT line MATCHES "^SKP nemá DET!: ")
    list(APPEND faults "${line}")
  endif()
endforeach()
list(LENGTH second_check n)
list(LENGTH faults n_faults)
math(EXPR n "${n} - ${n_faults}")
set(expected_faults
  "PAR bez SKP!: 2/2"
  "MultiPAR SUM!: st. 4 V:0.0396 Sum:0.05"
  "SKP:PAR SUM!: 1 P:1196.68 SUMp:812.06"
  "SKP:PAR SUM!: 1 V:0.1196 SUMv:0.0799"
  "Číslování SKP!: 600002")
if(NOT faults STREQUAL expected_faults OR NOT n EQUAL groups)
  string(REPLACE ";" "\n" faults_text "${faults}")
  message(FATAL_ERROR "the check after the faults reports (besides ${n} groups without stand groups)\n${faults_text}")
endif()

# The drawing: parcel areas filled, boundary lines black.
find_program(rasterize gdal_rasterize)
find_program(translate gdal_translate)
if(rasterize AND translate)
  run("gdal_rasterize areas" "${rasterize}" -q -ot Byte -init 255 -burn 180 -burn 225 -burn 170 -ts 1000 500
      -te -700420 -1100220 -699980 -1099980 plochy.shp obraz.tif)
  run("gdal_rasterize lines" "${rasterize}" -q -b 1 -b 2 -b 3 -burn 0 -burn 0 -burn 0 linie.shp obraz.tif)
  run("gdal_translate" "${translate}" -q -of PNG obraz.tif Katastr.png)
endif()
