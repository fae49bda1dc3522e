# cmake -P EmptyFolder.cmake FOLDER: FOLDER exists and is empty (a fixture's
# folder at the start of a test run).
math(EXPR last "${CMAKE_ARGC} - 1")
set(folder "${CMAKE_ARGV${last}}")
file(REMOVE_RECURSE "${folder}")
file(MAKE_DIRECTORY "${folder}")
