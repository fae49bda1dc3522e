# Reads every published value of every element of the sample plan by name,
# the way a user runs a script: the generator writes the sample project into
# a fresh work folder beside a link to the vorem executable (so that the
# folder is the program's folder), and vorem runs the kept script
# data/Jmena.qex twice:
#  - with the empty code lists a new installation has (the store's own
#    tables, as the sample's generator writes them): the names read their
#    markers, and the script ends without an error;
#  - with the fixture code lists beside the program (vorem_catalogue_script
#    codelists): vzor/Jmena.txt (a header line per class, then a line per
#    element with its values in the header's order) and vzor/JmenaPorostu.txt
#    (the first stand with its groups, storeys and species, a name a line)
#    must equal the pinned data/expected.Jmena.txt and
#    data/expected.JmenaPorostu.txt line by line.
# The kept script must be what vorem_catalogue_script makes from the model's
# catalogue lists now. When names are published (taken off the list of
# names computed later), make the script and the pinned files again in one
# step and look at the difference before committing it:
#
#   cmake --build build/test --target vorem vorem_sample vorem_catalogue_script
#   ctest --test-dir build/test -R app.sample.catalogue_script   # fails: script differs
#   cmake -DREGENERATE=ON -DVOREM=build/test/app/vorem \
#         -DGENERATOR=build/test/app/sample/vorem_sample \
#         -DMAKER=build/test/app/sample/vorem_catalogue_script \
#         -DWORK_DIR=build/test/app/sample/catalogue_script \
#         -DDATA=app/sample/tests/data -P app/sample/tests/RunCatalogueScript.cmake
#
# cmake -DVOREM=<exe> -DGENERATOR=<vorem_sample> -DMAKER=<vorem_catalogue_script>
#       -DWORK_DIR=<scratch> -DDATA=<tests/data> [-DREGENERATE=ON]
#       [-DPASS=bare|codelists] [-DSAMPLE_DIR=<sample written once>] -P RunCatalogueScript.cmake
# PASS runs one of the two runs of vorem (each in its own work folder, so
# that the test's two CTest entries run side by side); without it both run.

foreach(path VOREM GENERATOR MAKER WORK_DIR DATA)
  get_filename_component(${path} "${${path}}" ABSOLUTE)
endforeach()

cmake_minimum_required(VERSION 3.20)

function(run_checked what)
  execute_process(COMMAND ${ARGN}
    WORKING_DIRECTORY "${WORK_DIR}"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 400)
  if(NOT rc EQUAL 0 OR err MATCHES "ERROR")
    message(FATAL_ERROR "${what}: exit code ${rc}\n${out}${err}")
  endif()
  set(run_out "${out}" PARENT_SCOPE)
endfunction()

function(read_lines path var)
  file(READ "${path}" text)
  string(REPLACE "\r\n" "\n" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# The text of a file made by this run and of its kept copy in DATA; with
# REGENERATE the kept copy is written first.
function(made_and_kept made_path kept_name made_var kept_var)
  read_lines("${made_path}" made)
  if(REGENERATE)
    file(WRITE "${DATA}/${kept_name}" "${made}")
  endif()
  read_lines("${DATA}/${kept_name}" kept)
  set(${made_var} "${made}" PARENT_SCOPE)
  set(${kept_var} "${kept}" PARENT_SCOPE)
endfunction()

# Each protocol text of a run comes once.
function(check_protocol_once what)
  string(STRIP "${run_out}" text)
  string(REPLACE "\n" ";" lines "${text}")
  set(unique "${lines}")
  list(REMOVE_DUPLICATES unique)
  list(LENGTH lines n)
  list(LENGTH unique u)
  if(NOT n EQUAL u)
    message(FATAL_ERROR "${what}: a protocol line repeats:\n${run_out}")
  endif()
endfunction()

include("${CMAKE_CURRENT_LIST_DIR}/FreshSample.cmake")

if(NOT DEFINED PASS OR PASS STREQUAL "")
  set(PASS bare codelists)
endif()

# The kept script is the one the lists make.
run_checked("vorem_catalogue_script script" "${MAKER}" script "${WORK_DIR}/Jmena.made.qex")
made_and_kept("${WORK_DIR}/Jmena.made.qex" Jmena.qex made kept)
if(NOT made STREQUAL kept)
  message(FATAL_ERROR "data/Jmena.qex is not what the catalogue lists make now: make it again "
                      "(see the head of RunCatalogueScript.cmake)")
endif()
file(COPY_FILE "${DATA}/Jmena.qex" "${WORK_DIR}/vzor/Jmena.qex")

# Without code-list rows: markers, no error.
if("bare" IN_LIST PASS)
  run_checked("vorem vzor/Jmena.qex without code lists" "${WORK_DIR}/vorem" vzor/Jmena.qex)
  check_protocol_once("vorem vzor/Jmena.qex without code lists")
  read_lines("${WORK_DIR}/vzor/JmenaPorostu.txt" bare)
  if(NOT bare MATCHES "\n  MAJ_NAZ = \\*zz")
    message(FATAL_ERROR "without code lists the owner's name reads no marker:\n${bare}")
  endif()
endif()
if(NOT "codelists" IN_LIST PASS)
  return()
endif()

# With the fixture code lists: the pinned values.
run_checked("vorem_catalogue_script codelists" "${MAKER}" codelists "${WORK_DIR}")
run_checked("vorem vzor/Jmena.qex" "${WORK_DIR}/vorem" vzor/Jmena.qex)
check_protocol_once("vorem vzor/Jmena.qex")
foreach(name Jmena JmenaPorostu)
  made_and_kept("${WORK_DIR}/vzor/${name}.txt" expected.${name}.txt written expected)
  if(NOT written STREQUAL expected)
    # The first line that differs, with the header of its class.
    string(REPLACE "\n" ";" w "${written}")
    string(REPLACE "\n" ";" e "${expected}")
    list(LENGTH w nw)
    list(LENGTH e ne)
    set(i 0)
    while(i LESS nw AND i LESS ne)
      list(GET w ${i} wl)
      list(GET e ${i} el)
      if(NOT wl STREQUAL el)
        break()
      endif()
      math(EXPR i "${i} + 1")
    endwhile()
    math(EXPR line "${i} + 1")
    set(wl "")
    set(el "")
    if(i LESS nw)
      list(GET w ${i} wl)
    endif()
    if(i LESS ne)
      list(GET e ${i} el)
    endif()
    message(FATAL_ERROR "vzor/${name}.txt, line ${line}: expected\n${el}\n--- but was\n${wl}\n"
                        "(${WORK_DIR}/vzor/${name}.txt; when names were published, make the pinned files "
                        "again: see the head of RunCatalogueScript.cmake)")
  endif()
endforeach()
