# Fails when a source of the geometry libraries (their tests aside) includes
# a header of a library above the geometry: the script language, the
# exchange formats, the forms or the editing.
#   cmake -DROOT=<tree> -P CheckLayering.cmake
file(GLOB_RECURSE sources "${ROOT}/platform/geometry/*.h" "${ROOT}/platform/geometry/*.cpp")
set(found "")
foreach(source IN LISTS sources)
  if(source MATCHES "/(tests|testing)/")
    continue()
  endif()
  file(STRINGS "${source}" lines REGEX "#include \"platform/(script|exchange|forms|editing)/")
  foreach(line IN LISTS lines)
    file(RELATIVE_PATH name "${ROOT}" "${source}")
    string(APPEND found "\n  ${name}: ${line}")
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "geometry includes a library above it:${found}")
endif()
