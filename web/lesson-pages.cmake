# A page for each of the README's experiments, running the program as it is
# beside the changed copy, under the README's own words for the change, and
# an index page of everything. The words are read from README.md, so the page
# says what the README says.

include(${PROJECT_SOURCE_DIR}/lessons/experiments.cmake)
set(readme_file ${PROJECT_SOURCE_DIR}/README.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${readme_file})
file(READ ${readme_file} readme)

# Where the pages link to the README. A course site that shows the README
# elsewhere can point there; by default it is the copy beside the pages.
set(WEB_README_URL "README.md" CACHE STRING "Where the web pages link to the README")
if(WEB_README_URL STREQUAL "README.md")
  configure_file(${readme_file} ${site}/README.md COPYONLY)
endif()

# The README's text about one experiment: from its numbered bold heading,
# "**N. Title.**", to the picture that ends it. Also its title, and the
# section it is in, as a link target.
function(readme_experiment name out_title out_text out_anchor)
  string(FIND "${readme}" "(lessons/${name}.change)" link)
  if(link EQUAL -1)
    message(FATAL_ERROR "README.md does not link to lessons/${name}.change")
  endif()
  string(SUBSTRING "${readme}" 0 ${link} before)
  set(start -1)
  set(search "${before}")
  while(TRUE)
    string(FIND "${search}" "\n**" at REVERSE)
    if(at EQUAL -1)
      break()
    endif()
    string(SUBSTRING "${search}" ${at} 8 head)
    if(head MATCHES "^\n\\*\\*[0-9]+\\. ")
      set(start ${at})
      break()
    endif()
    string(SUBSTRING "${search}" 0 ${at} search)
  endwhile()
  string(SUBSTRING "${readme}" ${link} -1 after)
  string(FIND "${after}" "\n![" end)
  if(start EQUAL -1 OR end EQUAL -1)
    message(FATAL_ERROR "README.md: no \"**N. Title.**\" before, or no picture after, lessons/${name}.change")
  endif()
  math(EXPR start "${start} + 1")
  math(EXPR length "${link} + ${end} - ${start}")
  string(SUBSTRING "${readme}" ${start} ${length} text)
  if(text MATCHES "</")
    message(FATAL_ERROR "README.md: the text on ${name} has \"</\", which would end the page's script")
  endif()
  string(REGEX MATCH "^\\*\\*[0-9]+\\. ([^*]+)\\.\\*\\*" heading "${text}")
  set(title "${CMAKE_MATCH_1}")

  # The section: the last heading above, as GitHub makes its anchor.
  string(REGEX MATCHALL "\n##+ [^\n]+" headings "${before}")
  list(GET headings -1 section)
  string(REGEX REPLACE "^\n#+ " "" section "${section}")
  string(TOLOWER "${section}" anchor)
  string(REGEX REPLACE "[^a-z0-9 -]" "" anchor "${anchor}")
  string(REPLACE " " "-" anchor "${anchor}")

  set(${out_title} "${title}" PARENT_SCOPE)
  set(${out_text} "${text}" PARENT_SCOPE)
  set(${out_anchor} "${anchor}" PARENT_SCOPE)
endfunction()

set(lesson_links "")
foreach(name ${experiments})
  set(change ${PROJECT_SOURCE_DIR}/lessons/${name}.change)
  file(STRINGS ${change} PROGRAM LIMIT_COUNT 1)
  readme_experiment(${name} TITLE EXPLANATION ANCHOR)
  set(NAME ${name})
  set(README_LINK "${WEB_README_URL}#${ANCHOR}")
  configure_file(${pages}/lesson.html.in ${site}/${name}.html @ONLY)
  # The README links each change file; they are served beside the pages.
  configure_file(${change} ${site}/lessons/${name}.change COPYONLY)
  string(APPEND lesson_links
    "    <li><a href=\"${name}.html\">${TITLE}</a> (<code>${PROGRAM}</code>)</li>\n")
endforeach()

set(README_LINK "${WEB_README_URL}")
configure_file(${pages}/index.html.in ${site}/index.html @ONLY)
