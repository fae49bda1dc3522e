# Runs the built program as `make run` runs it on a machine without a
# display: it must say so in one line, run the start-up off screen, print
# its protocol lines, end with exit code 0 and leave the settings file in
# the user's configuration folder.
#   cmake -DVOREM=<program> -DWORK=<empty folder> -P RunOffscreenStart.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
          HOME=${WORK} XDG_CONFIG_HOME=${WORK}/.config "${VOREM}"
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT code STREQUAL "0")
  message(FATAL_ERROR "vorem without a display: exit code ${code}\n${out}${err}")
endif()
foreach(line
    "^VOREM: no display \\(DISPLAY and WAYLAND_DISPLAY are not set\\), starting on the offscreen platform\n"
    "\nVOREM: started, [0-9]+ classes registered; Inicializace O.K.\n"
    "\nVOREM: sample map drawn to [^\n]+/vzor/Vzor.png\n"
    "\nVOREM: ended\n$")
  if(NOT out MATCHES "${line}")
    message(FATAL_ERROR "vorem without a display: standard output lacks '${line}':\n${out}")
  endif()
endforeach()
# The old installation's companion program does not exist on Linux, and
# its absence is no protocol line.
if(out MATCHES "VevoViroz")
  message(FATAL_ERROR "vorem without a display named the companion program:\n${out}")
endif()
# The sample map was drawn into a picture of the program's sample folder.
string(REGEX MATCH "sample map drawn to ([^\n]+)\n" drawn "${out}")
if(NOT EXISTS "${CMAKE_MATCH_1}")
  message(FATAL_ERROR "vorem without a display: no sample picture ${CMAKE_MATCH_1}")
endif()
# Start scripts ran without complaint; no question was asked.
if(err MATCHES "Nelze|ERROR|Opravdu")
  message(FATAL_ERROR "vorem without a display reported:\n${err}")
endif()
file(READ "${WORK}/.config/vorem/vorem.INI" settings)
if(NOT settings MATCHES "\\[Options\\].*RASTER=True.*SHP_AsTopol=False")
  message(FATAL_ERROR "the settings file lacks the options:\n${settings}")
endif()
