# Runs the tool-library case through the vorem executable and checks what
# it wrote against independent programs:
#   - vysledek.txt against expected.vysledek.txt;
#   - the digests the script wrote (hashe.txt) against md5sum and sha1sum of
#     the same text converted by iconv into each code page;
#   - the SQLite database it wrote, read back row for row by sqlite3.
# The Paradox tables it copies are written by our table engine first
# (WRITER). Relative names in the script are taken from the work folder.
#
# cmake -DVOREM=<exe> -DWRITER=<exe> -DCASE_DIR=<case> -DWORK_DIR=<scratch> -P RunLibraryCase.cmake

include("${CMAKE_CURRENT_LIST_DIR}/QexCaseSupport.cmake")

execute_process(COMMAND "${WRITER}" "${WORK_DIR}" RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the Paradox tables could not be written: ${err}")
endif()

execute_process(COMMAND "${WORK_DIR}/vorem" knihovna.qex
  WORKING_DIRECTORY "${WORK_DIR}" OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
check("exit code (standard error: ${err})" "0" "${rc}")
check("standard output" "" "${out}")

file(READ "${CASE_DIR}/expected.vysledek.txt" expected)
file(READ "${WORK_DIR}/vysledek.txt" produced)
string(REPLACE "\r\n" "\n" produced "${produced}")
check("vysledek.txt" "${expected}" "${produced}")

# The digests: one line each, in the order the script wrote them.
file(STRINGS "${WORK_DIR}/hashe.txt" hashes ENCODING UTF-8)
function(digest tool charset var)
  execute_process(COMMAND iconv -f UTF-8 -t ${charset} "${CASE_DIR}/text.txt"
                  COMMAND ${tool} OUTPUT_VARIABLE sum RESULT_VARIABLE rc)
  string(REGEX REPLACE " .*" "" sum "${sum}")
  set(${var} "${sum}" PARENT_SCOPE)
endfunction()
digest(md5sum CP1250 md5_1250)
digest(sha1sum CP1250 sha1_1250)
digest(md5sum CP852 md5_852)
digest(md5sum ISO-8859-2 md5_iso)
digest(md5sum UTF-8 md5_utf8)
check("digests of the text" "${md5_1250};${sha1_1250};${md5_852};${md5_iso};${md5_utf8}" "${hashes}")

# The database, read back by sqlite3.
foreach(query IN ITEMS "SELECT name FROM sqlite_master ORDER BY name"
                       "SELECT * FROM ps ORDER BY rowid"
                       "SELECT * FROM etaz ORDER BY rowid"
                       "SELECT * FROM phs_ps ORDER BY rowid")
  execute_process(COMMAND sqlite3 -separator | "${WORK_DIR}/plan.s3db" "${query}"
                  OUTPUT_VARIABLE rows RESULT_VARIABLE rc)
  set(all "${all}${query}\n${rows}")
endforeach()
file(READ "${CASE_DIR}/expected.sqlite.txt" expected)
check("tables read back by sqlite3" "${expected}" "${all}")

if(failures)
  message(FATAL_ERROR "Script case knihovna failed:${failures}")
endif()
