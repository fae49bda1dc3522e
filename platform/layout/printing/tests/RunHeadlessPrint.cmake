# The print tool in a script that vorem runs on its own (no windows, as a
# user runs "vorem SCRIPT.qex"): the script ends normally without a message
# of the print, and its PDF has the one page pdfinfo reads.
#
# cmake -DVOREM=<exe> -DSCRIPT=<qex> -DWORK_DIR=<scratch> -P RunHeadlessPrint.cmake

file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${WORK_DIR}")
file(COPY "${SCRIPT}" DESTINATION "${WORK_DIR}")
file(CREATE_LINK "${VOREM}" "${WORK_DIR}/vorem" SYMBOLIC)
get_filename_component(name "${SCRIPT}" NAME)
execute_process(COMMAND "${WORK_DIR}/vorem" "${name}"
  WORKING_DIRECTORY "${WORK_DIR}"
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR err MATCHES "QWidget|ERROR|[Tt]isk|Problémy")
  message(FATAL_ERROR "vorem ${name} ended with ${rc}:\n${out}\n${err}")
endif()
execute_process(COMMAND pdfinfo "${WORK_DIR}/tisk.pdf" OUTPUT_VARIABLE info ERROR_VARIABLE info_err
  RESULT_VARIABLE info_rc)
if(NOT info_rc EQUAL 0 OR NOT info MATCHES "Pages: +1\n")
  message(FATAL_ERROR "tisk.pdf is no PDF of one page (${info_rc}):\n${info}${info_err}\nvorem said:\n${err}")
endif()
