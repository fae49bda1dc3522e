# A map sheet made on the sample by a script that vorem runs: the sheet list
# data/sample_sheet/MAPLSMO.TXT (the 1:50000 sheets around the sample) goes
# into the program's folder, the template SMO10.txt, its command file
# SMO10.M3C and the script MapovyList.qex into the sample folder. The script
# lists the names at the centre of the stand groups, makes the 1:10000 sheet
# there with the template and draws it (vzor/MapovyList.png). Checked: the
# names at that point, the view centred on the sheet and the title holding
# the sheet's name.
#
# cmake -DVOREM=<exe> -DGENERATOR=<vorem_sample> -DSAMPLE_DIR=<shared sample> -DWORK_DIR=<scratch>
#       -DDATA=<data/sample_sheet> -P RunSampleSheet.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../../../../../app/sample/tests/FreshSample.cmake")
file(COPY "${DATA}/MAPLSMO.TXT" DESTINATION "${WORK_DIR}")
file(COPY "${DATA}/SMO10.txt" "${DATA}/SMO10.M3C" "${DATA}/MapovyList.qex" DESTINATION "${WORK_DIR}/vzor")

run_sample_script(vzor/MapovyList.qex vzor/MapovyList.txt)
file(STRINGS "${WORK_DIR}/vzor/MapovyList.txt" lines ENCODING UTF-8)
string(REPLACE ";" "\n" listed "${lines}")
message(STATUS "vorem listed:\n${listed}")

function(field_of key index out)
  foreach(line IN LISTS lines)
    if(line MATCHES "^${key}\\|")
      string(REPLACE "|" ";" fields "${line}")
      list(GET fields ${index} value)
      set(${out} "${value}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "no line ${key} in\n${listed}")
endfunction()

# The stand groups' centre (-744400, -1045550) lies in the sheet VZOR
# (column 29, row 52): 19400 m from its east edge and 5550 m from its north
# edge, so 1:5000 column 7 and row 2, 1:10000 block 6-2, quarter 1 and
# 1:2000 number 3 (1900 m and 1550 m into the 1:5000 sheet).
set(expected_names "Jmena|Vzorovy list|1|VZOR 6-2|VZOR 7-2| / 3")
list(FIND lines "${expected_names}" at)
if(at LESS 0)
  message(FATAL_ERROR "expected the names \"${expected_names}\"\n${listed}")
endif()
field_of(Nazvy 1 name50)
field_of(Nazvy 2 name10)
field_of(Nazvy 3 name5)
field_of(Nazvy 4 full10)
if(NOT name50 STREQUAL "Vzorovy list" OR NOT name10 STREQUAL "VZOR 6-2" OR NOT name5 STREQUAL "VZOR 7-2"
   OR NOT full10 STREQUAL "Vzorovy list    6-2")
  message(FATAL_ERROR "names by point: ${name50}, ${name10}, ${name5}, \"${full10}\"\n${listed}")
endif()

# The 1:10000 sheet made there: its name in the title, its centre the view's.
field_of(List 1 sheet)
field_of(List 2 sheet_x)
field_of(List 3 sheet_y)
field_of(Pohled 1 view_x)
field_of(Pohled 2 view_y)
field_of(Titul 1 title)
if(sheet STREQUAL "" OR NOT title STREQUAL sheet)
  message(FATAL_ERROR "the title \"${title}\" is not the sheet's name \"${sheet}\"\n${listed}")
endif()
foreach(axis x y)
  if(NOT "${sheet_${axis}}" STREQUAL "${view_${axis}}" OR "${sheet_${axis}}" STREQUAL "")
    message(FATAL_ERROR "the view's centre ${axis} ${view_${axis}} is not the sheet's ${sheet_${axis}}\n${listed}")
  endif()
endforeach()
if(NOT EXISTS "${WORK_DIR}/vzor/MapovyList.png")
  message(FATAL_ERROR "no picture vzor/MapovyList.png")
endif()
