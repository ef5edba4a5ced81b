# Writes a copy of a program's source with a change made to it: the notes'
# experiments (experiments/NAME/NAME.change) and the mutation pass's wrong
# changes (checks/mutants/PROGRAM/*.change) are both made by this.
#
#     cmake -DCHANGE=file.change -DSOURCE_DIR=... -DOUTPUT=copy.cpp -P apply-change.cmake
#     cmake -DCHANGE=file.change -DDESCRIBE=about.txt -P apply-change.cmake
#
# The second writes what the change says of itself, and changes nothing:
# three lines, its program's name, its description (or an empty line) and
# the labels it is judged by (or an empty line). It is the one reader of
# the format: the site's writer and the mutation pass use it too.
#
# A change file names the program on its first line. The mutation pass's
# changes then say what they do, on a line "description: ...", and may
# name the test labels that judge them, on a line "judged by: ..."; these
# lines change nothing here, but any other line before the first edit is
# refused, so that a misspelt one fails at once (experiments.apply-change
# applies every change) rather than being lost in the mutation pass, which
# reads them. Then come one or more
# edits, each the text to find, after a line "--- from", and the text to put
# in its place (which may be empty), after a line "--- to". Each text to
# find must be found exactly once, in the source as the edits before it left
# it, so that a change that no longer fits the program fails instead of
# doing nothing.
set(format "a program's name, any \"description: \" and \"judged by: \" lines, \
then for each edit \"--- from\", the text, \"--- to\", the text")
file(READ "${CHANGE}" change)
if(NOT change MATCHES "^([a-z]+)\n((description|judged by): [^\n]+\n)*--- from\n")
  message(FATAL_ERROR "${CHANGE}: expected ${format}")
endif()
set(program "${CMAKE_MATCH_1}")
string(LENGTH "${CMAKE_MATCH_0}" start)
string(SUBSTRING "${change}" 0 ${start} header)
string(SUBSTRING "${change}" ${start} -1 rest)

if(DEFINED DESCRIBE)
  # The text of the line "NAME: ..." before the first edit, or "" where
  # there is none; two are refused. (Found one at a time, not as a list: a
  # description may hold a ";".)
  function(header_line name said out)
    string(FIND "${header}" "\n${name}: " first)
    string(FIND "${header}" "\n${name}: " final REVERSE)
    if(NOT first EQUAL final)
      message(FATAL_ERROR "${CHANGE}: two ${said}; expected ${format}")
    endif()
    set(value "")
    if(header MATCHES "\n${name}: ([^\n]+)")
      set(value "${CMAKE_MATCH_1}")
    endif()
    set(${out} "${value}" PARENT_SCOPE)
  endfunction()
  header_line(description descriptions description)
  header_line("judged by" "\"judged by\" lines" judged_by)
  file(WRITE "${DESCRIBE}" "${program}\n${description}\n${judged_by}\n")
  return()
endif()

file(READ "${SOURCE_DIR}/${program}/${program}.cpp" source)
set(last FALSE)
while(NOT last)
  string(FIND "${rest}" "\n--- to\n" to_at)
  if(to_at EQUAL -1)
    message(FATAL_ERROR "${CHANGE}: an edit has no \"--- to\"; expected ${format}")
  endif()
  string(SUBSTRING "${rest}" 0 ${to_at} from)
  math(EXPR to_start "${to_at} + 8")
  string(SUBSTRING "${rest}" ${to_start} -1 rest)

  # The text to put in runs to the next edit's "--- from", or to the end.
  string(FIND "${rest}" "\n--- from\n" next)
  if(rest MATCHES "^--- from\n")
    message(FATAL_ERROR "${CHANGE}: an empty text to put in still needs its own line")
  elseif(next EQUAL -1)
    string(REGEX REPLACE "\n$" "" to "${rest}")
    set(last TRUE)
  else()
    string(SUBSTRING "${rest}" 0 ${next} to)
    math(EXPR next "${next} + 10")
    string(SUBSTRING "${rest}" ${next} -1 rest)
  endif()

  string(FIND "${source}" "${from}" first)
  string(FIND "${source}" "${from}" final REVERSE)
  if(from STREQUAL "" OR first EQUAL -1 OR NOT first EQUAL final)
    message(FATAL_ERROR "${CHANGE}: the text to change must occur exactly once in ${program}.cpp:\n${from}")
  endif()
  string(REPLACE "${from}" "${to}" source "${source}")
endwhile()
file(WRITE "${OUTPUT}" "${source}")
