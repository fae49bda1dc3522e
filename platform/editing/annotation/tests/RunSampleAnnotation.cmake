# The sample's stand groups annotated by a script that vorem runs in the
# text style 20 of the sample's digit stroke font (Styly.txt of the
# program's folder); the script Anotace.qex goes into the sample folder. The script lists the layer
# after each step (vzor/Anotace.txt) and draws the TopoL texts and lines
# over the group borders (vzor/Anotace.png). Checked here:
#   - one centred annotation per stand-group area, none with a leader line,
#     each reading its group's compartment number and as wide as that
#     text (also on each area of a group of several areas);
#   - every tenth moved 60 m east: its text centre 60 m from its anchor
#     point; those whose centre left their area have one leader line from
#     the anchor point to the centre; the others are as they were;
#   - the layer saved with the project and read back is the same;
#   - as TopoL texts (style 20) and lines, one text per annotation and one
#     line per leader line; turned back into annotations, every label
#     comes back the same, the moved ones too.
#
# cmake -DVOREM=<exe> -DGENERATOR=<vorem_sample> -DSAMPLE_DIR=<shared sample> -DWORK_DIR=<scratch>
#       -DDATA=<data/sample_annotation> -P RunSampleAnnotation.cmake

include("${CMAKE_CURRENT_LIST_DIR}/../../../../app/sample/tests/FreshSample.cmake")
if(NOT EXISTS "${WORK_DIR}/Styly.txt")
  message(FATAL_ERROR "the sample has no text styles (Styly.txt)")
endif()
file(COPY "${DATA}/Anotace.qex" DESTINATION "${WORK_DIR}/vzor")

run_sample_script(vzor/Anotace.qex vzor/Anotace.txt)
if(NOT EXISTS "${WORK_DIR}/vzor/Anotace.png")
  message(FATAL_ERROR "no picture vzor/Anotace.png")
endif()
file(STRINGS "${WORK_DIR}/vzor/Anotace.txt" lines ENCODING UTF-8)

# The lines of one step without their tag, in the layer's order.
function(step_lines tag out)
  set(found ${lines})
  list(FILTER found INCLUDE REGEX "^${tag}\\|")
  list(TRANSFORM found REPLACE "^${tag}\\|" "")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The items of a list from index first up to, not with, index end.
function(list_slice items first end out)
  set(slice "")
  if(first LESS end)
    math(EXPR length "${end} - ${first}")
    list(SUBLIST items ${first} ${length} slice)
  endif()
  set(${out} "${slice}" PARENT_SCOPE)
endfunction()

# A listed annotation: text|style|visible|refX|refY|centreX|centreY|kotvy|anchors...|cary|leader lines...
# An anchor is "x y", a leader line "x1 y1 x2 y2".
function(parse_annotation line prefix)
  string(REPLACE "|" ";" f "${line}")
  list(GET f 0 text)
  list(GET f 2 visible)
  list(GET f 3 ref_x)
  list(GET f 4 ref_y)
  list(GET f 5 centre_x)
  list(GET f 6 centre_y)
  list(FIND f "kotvy" at_anchors)
  list(FIND f "cary" at_lines)
  list(LENGTH f count)
  math(EXPR first_anchor "${at_anchors} + 1")
  math(EXPR first_line "${at_lines} + 1")
  list_slice("${f}" ${first_anchor} ${at_lines} anchors)
  list_slice("${f}" ${first_line} ${count} leaders)
  foreach(v text visible ref_x ref_y centre_x centre_y anchors leaders)
    set(${prefix}_${v} "${${v}}" PARENT_SCOPE)
  endforeach()
endfunction()

# A coordinate in tenths of a millimetre (truncated), for comparing with a
# tolerance what went through a file.
function(tenth_mm value out)
  if(NOT value MATCHES "^(-?)([0-9]+)(\\.([0-9]*))?$")
    message(FATAL_ERROR "not a number: \"${value}\"")
  endif()
  set(sign "${CMAKE_MATCH_1}")
  set(whole "${CMAKE_MATCH_2}")
  set(fraction "${CMAKE_MATCH_4}0000")
  string(SUBSTRING "${fraction}" 0 4 fraction)
  string(REGEX REPLACE "^0+([0-9])" "\\1" fraction "${fraction}")
  math(EXPR v "${sign}(${whole} * 10000 + ${fraction})")
  set(${out} ${v} PARENT_SCOPE)
endfunction()

# Two coordinates (or lists of them separated by spaces) within 0.2 mm.
function(near a b out)
  string(REPLACE " " ";" la "${a}")
  string(REPLACE " " ";" lb "${b}")
  list(LENGTH la na)
  list(LENGTH lb nb)
  if(NOT na EQUAL nb)
    set(${out} FALSE PARENT_SCOPE)
    return()
  endif()
  foreach(x y IN ZIP_LISTS la lb)
    tenth_mm("${x}" tx)
    tenth_mm("${y}" ty)
    math(EXPR d "${tx} - ${ty}")
    if(d GREATER 2 OR d LESS -2)
      set(${out} FALSE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} TRUE PARENT_SCOPE)
endfunction()

# Two listed annotations the same within 0.2 mm.
function(same_annotation a b out)
  parse_annotation("${a}" x)
  parse_annotation("${b}" y)
  set(${out} FALSE PARENT_SCOPE)
  if(NOT x_text STREQUAL y_text OR NOT x_visible STREQUAL y_visible)
    return()
  endif()
  foreach(part ref_x ref_y centre_x centre_y anchors leaders)
    string(REPLACE ";" " " px "${x_${part}}")
    string(REPLACE ";" " " py "${y_${part}}")
    near("${px}" "${py}" ok)
    if(NOT ok)
      return()
    endif()
  endforeach()
  set(${out} TRUE PARENT_SCOPE)
endfunction()

string(REPLACE ";" "\n" listed "${lines}")
string(REGEX MATCHALL "Text\\|20" styled "${listed}")
list(LENGTH styled styled_count)
list(FILTER lines EXCLUDE REGEX "^Text\\|")

# The layer's style and the stand groups.
list(GET lines 0 header)
if(NOT header MATCHES "^Skupiny\\|([0-9]+)\\|20$")
  message(FATAL_ERROR "expected the stand groups and the layer's style 20, got \"${header}\"\n${listed}")
endif()
set(groups ${CMAKE_MATCH_1})

# One centred annotation per area, no leader line, every anchor its own.
step_lines(Nove made)
list(LENGTH made count)
if(count LESS groups OR groups LESS 50)
  message(FATAL_ERROR "${count} annotations for ${groups} stand groups\n${listed}")
endif()
set(all_anchors "")
foreach(line IN LISTS made)
  parse_annotation("${line}" a)
  list(LENGTH a_anchors anchor_count)
  if(NOT a_visible STREQUAL "True" OR NOT anchor_count EQUAL 1 OR NOT a_leaders STREQUAL ""
     OR NOT a_anchors STREQUAL "${a_centre_x} ${a_centre_y}")
    message(FATAL_ERROR "not one visible centred annotation without a leader line: ${line}")
  endif()
  # Every label reads its group's compartment, also on each area of a
  # group of several areas, and is measured with its width.
  if(NOT a_text MATCHES "^[1-9][0-9]*$" OR a_centre_x STREQUAL a_ref_x)
    message(FATAL_ERROR "a label without its compartment number or its width: ${line}")
  endif()
  list(APPEND all_anchors "${a_anchors}")
endforeach()
list(REMOVE_DUPLICATES all_anchors)
list(LENGTH all_anchors distinct)
if(NOT distinct EQUAL count)
  message(FATAL_ERROR "${count} annotations on ${distinct} areas\n${listed}")
endif()

# Every tenth moved 60 m east.
step_lines(Posunute moved)
list(LENGTH moved moved_count)
if(NOT moved_count EQUAL count)
  message(FATAL_ERROR "${moved_count} annotations after the move, ${count} before")
endif()
set(leader_count 0)
set(index 0)
set(unmoved "")
foreach(before after IN ZIP_LISTS made moved)
  math(EXPR index "${index} + 1")
  math(EXPR tenth "${index} % 10")
  if(NOT tenth EQUAL 0)
    if(NOT before STREQUAL after)
      message(FATAL_ERROR "an annotation not moved changed:\n${before}\n${after}")
    endif()
    list(APPEND unmoved "${after}")
    continue()
  endif()
  parse_annotation("${before}" b)
  parse_annotation("${after}" a)
  tenth_mm("${b_ref_x}" bx)
  math(EXPR shifted "${bx} + 600000")
  near("${b_ref_y} ${a_anchors}" "${a_ref_y} ${b_anchors}" same_place)
  tenth_mm("${a_ref_x}" ax)
  math(EXPR d "${ax} - ${shifted}")
  if(d GREATER 2 OR d LESS -2 OR NOT same_place)
    message(FATAL_ERROR "not moved 60 m east on its anchor:\n${before}\n${after}")
  endif()
  if(NOT a_leaders STREQUAL "")
    near("${a_leaders}" "${a_anchors} ${a_centre_x} ${a_centre_y}" from_anchor)
    if(NOT from_anchor)
      message(FATAL_ERROR "the leader line does not run from the anchor to the text centre: ${after}")
    endif()
    math(EXPR leader_count "${leader_count} + 1")
  endif()
endforeach()
math(EXPR moved_tenths "${count} / 10")
# Some areas are wide enough to keep a text moved 60 m on them.
math(EXPR least "${moved_tenths} / 2")
if(leader_count LESS least)
  message(FATAL_ERROR "${leader_count} of ${moved_tenths} moved annotations got a leader line\n${listed}")
endif()
message(STATUS "${count} annotations for ${groups} stand groups; ${leader_count} of ${moved_tenths} moved got a leader line")

# Saved with the project and read back.
step_lines(Nactene read)
list(LENGTH read read_count)
if(NOT read_count EQUAL count)
  message(FATAL_ERROR "${read_count} annotations read back, ${count} saved\n${listed}")
endif()
foreach(saved loaded IN ZIP_LISTS moved read)
  same_annotation("${saved}" "${loaded}" same)
  if(NOT same)
    message(FATAL_ERROR "read back differently:\n${saved}\n${loaded}")
  endif()
endforeach()

# As TopoL texts and lines.
set(topol ${lines})
list(FILTER topol INCLUDE REGEX "^TopoL\\|")
if(NOT topol STREQUAL "TopoL|${count}|${leader_count}" OR NOT styled_count EQUAL count)
  message(FATAL_ERROR "expected ${count} texts of style 20 and ${leader_count} lines, got ${topol} (${styled_count} of style 20)")
endif()

# Back into annotations: every label comes back. A moved text is placed
# by the rules for drawn texts: a line leading from an area into the text
# decides for that area, else an area of its text where it lies.
step_lines(Znovu again)
set(returned 0)
foreach(line IN LISTS unmoved)
  parse_annotation("${line}" u)
  set(found FALSE)
  foreach(other IN LISTS again)
    same_annotation("${line}" "${other}" same)
    if(same)
      set(found TRUE)
      break()
    endif()
  endforeach()
  if(NOT found)
    message(FATAL_ERROR "the label did not come back from the TopoL texts: ${line}")
  endif()
endforeach()
set(moved_back 0)
set(index 0)
foreach(line IN LISTS moved)
  math(EXPR index "${index} + 1")
  math(EXPR tenth "${index} % 10")
  if(NOT tenth EQUAL 0)
    continue()
  endif()
  foreach(other IN LISTS again)
    same_annotation("${line}" "${other}" same)
    if(same)
      math(EXPR moved_back "${moved_back} + 1")
      break()
    endif()
  endforeach()
endforeach()
message(STATUS "moved annotations back the same from the TopoL texts and lines: ${moved_back} of ${moved_tenths}")
# A line that leads from an area to a text decides for that area before a
# neighbouring group of the same number under the text.
if(NOT moved_back EQUAL moved_tenths)
  message(FATAL_ERROR "only ${moved_back} of ${moved_tenths} moved annotations came back the same")
endif()
