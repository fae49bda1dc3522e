# Runs the built program with --help, --version and a wrong option and
# checks what each prints and its exit code.
#   cmake -DVOREM=<program> -DVERSION=<x.y> -P RunHelpAndVersion.cmake
function(run_vorem expected_code stdout_match stderr_match)
  execute_process(COMMAND "${VOREM}" ${ARGN}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  if(NOT code STREQUAL "${expected_code}")
    message(FATAL_ERROR "vorem ${ARGN}: exit code ${code}, expected ${expected_code}\n${out}${err}")
  endif()
  if(NOT out MATCHES "${stdout_match}")
    message(FATAL_ERROR "vorem ${ARGN}: standard output does not match '${stdout_match}':\n${out}")
  endif()
  if(NOT err MATCHES "${stderr_match}")
    message(FATAL_ERROR "vorem ${ARGN}: standard error does not match '${stderr_match}':\n${err}")
  endif()
  # Nothing of the platform's start: no start report, no protocol lines.
  if(out MATCHES "platform started|protokol:" OR err MATCHES "Doprovodn")
    message(FATAL_ERROR "vorem ${ARGN} started the platform:\n${out}${err}")
  endif()
endfunction()

string(REPLACE "." "\\." version_pattern "${VERSION}")
run_vorem(0 "^Usage: vorem .*--version" "^$" --help)
run_vorem(0 "^Usage: vorem " "^$" -h)
run_vorem(0 "^Usage: vorem " "^$" skript.qex --help)
run_vorem(0 "^vorem ${version_pattern}\n$" "^$" --version)
run_vorem(0 "^vorem ${version_pattern}\n$" "^$" -V)
run_vorem(2 "^$" "^vorem: unknown option '--helpp'\nTry 'vorem --help'" --helpp)
