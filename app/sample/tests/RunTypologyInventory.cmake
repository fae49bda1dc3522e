# The typology inventory and the workbook script tools run by vorem on a
# fresh sample (tests/data/SoupisTyp.qex): Typologie.xlsx and Nastroje.xlsx
# appear beside the run, their paths in the protocol, and the inventory's
# last message names its workbook; openpyxl reads the
# inventory, whose SUMA rows equal the stand groups' map area within
# 0.001 ha, and the tools' workbook with B3 written and read back.
#
# cmake -DVOREM=<exe> -DGENERATOR=<vorem_sample> -DWORK_DIR=<scratch>
#       -DSCRIPT=<SoupisTyp.qex> -DCHECK=<check_typology.py> -P RunTypologyInventory.cmake

include("${CMAKE_CURRENT_LIST_DIR}/FreshSample.cmake")
file(COPY "${SCRIPT}" DESTINATION "${WORK_DIR}/vzor")
get_filename_component(name "${SCRIPT}" NAME)

run_sample_script("vzor/${name}" "")
foreach(book Typologie Nastroje)
  if(NOT out MATCHES "Sešit uložen: [^\n]*${book}.xlsx")
    message(FATAL_ERROR "no protocol line of ${book}.xlsx:\n${out}${err}")
  endif()
endforeach()
# The inventory's end names the workbook it wrote.
if(NOT err MATCHES "Soupis typologie je zapsán do sešitu[\r\n]+[^\r\n]*Typologie.xlsx")
  message(FATAL_ERROR "the typology inventory did not name its workbook:\n${out}${err}")
endif()

run_sample_check("the workbooks do not hold what the script made")
