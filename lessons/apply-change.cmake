# Writes a copy of a program's source with one change made to it.
#
#     cmake -DCHANGE=file.change -DSOURCE_DIR=... -DOUTPUT=copy.cpp -P apply-change.cmake
#
# A change file names the program on its first line, then gives the text to
# find, after a line "--- from", and the text to put in its place, after a
# line "--- to". The text must be found exactly once, so that a change that
# no longer fits the program fails the build instead of doing nothing.
file(READ "${CHANGE}" change)
if(NOT change MATCHES "^([a-z]+)\n--- from\n(.*)\n--- to\n(.*)$")
  message(FATAL_ERROR "${CHANGE}: expected a program's name, \"--- from\", the text, \"--- to\", the text")
endif()
set(program "${CMAKE_MATCH_1}")
set(from "${CMAKE_MATCH_2}")
set(to "${CMAKE_MATCH_3}")
string(REGEX REPLACE "\n$" "" to "${to}")

file(READ "${SOURCE_DIR}/${program}/${program}.cpp" source)
string(FIND "${source}" "${from}" first)
string(FIND "${source}" "${from}" last REVERSE)
if(first EQUAL -1 OR NOT first EQUAL last)
  message(FATAL_ERROR "${CHANGE}: the text to change must occur exactly once in ${program}.cpp:\n${from}")
endif()
string(REPLACE "${from}" "${to}" changed "${source}")
file(WRITE "${OUTPUT}" "${changed}")
