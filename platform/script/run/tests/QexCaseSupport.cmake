# What the script-case runners share: a fresh work folder holding the
# case's files (all but the expected.* ones) and a link to the vorem
# executable, so that the folder is the program's folder; and check(),
# which collects the differences in `failures`.

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(GLOB entries RELATIVE "${CASE_DIR}" "${CASE_DIR}/*")
foreach(entry IN LISTS entries)
  if(NOT entry MATCHES "^expected\\.")
    file(COPY "${CASE_DIR}/${entry}" DESTINATION "${WORK_DIR}")
  endif()
endforeach()
file(CREATE_LINK "${VOREM}" "${WORK_DIR}/vorem" SYMBOLIC)

set(failures "")
function(check what expected actual)
  if(NOT expected STREQUAL actual)
    set(failures "${failures}\n--- ${what}: expected\n${expected}\n--- but was\n${actual}\n" PARENT_SCOPE)
  endif()
endfunction()
