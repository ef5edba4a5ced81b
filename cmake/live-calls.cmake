# The calls that the page beside a running program follows are one table,
# web/toolkit/live-calls.json. This writes it as C++ for the two builds
# that need it, so that neither can drift from the page's own reading:
#
#   live_calls_wrappers(OUTPUT): for the browser build, a macro for each
#   call that tells the page its line, passes its live arguments through
#   the page, and tells it of the matrix after the call or of the drawing
#   before it (the helpers these expand to are web/toolkit/live-arguments.h's);
#
#   live_calls_matrix_calls(OUTPUT): for the desktop's reporter of matrices
#   (checks/web/matrices_after_calls.cpp), one LIVE_MATRIX_CALL(name,
#   (parameters), (types), (arguments)) for each call after which the page
#   shows the matrix.
#
# Both are written when CMake configures, and again whenever the table
# changes.
set(LIVE_CALLS_TABLE ${CMAKE_CURRENT_LIST_DIR}/../web/toolkit/live-calls.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${LIVE_CALLS_TABLE})

# For each call of the table: its name, live count, whether it is a matrix
# call or a drawing call, and its parameters' names and types, as lists.
macro(live_calls_read_call index)
  string(JSON call_name GET "${live_calls_json}" calls ${index} name)
  string(JSON call_live GET "${live_calls_json}" calls ${index} live)
  string(JSON call_matrix ERROR_VARIABLE no_matrix GET "${live_calls_json}" calls ${index} matrix)
  string(JSON call_draws ERROR_VARIABLE no_draws GET "${live_calls_json}" calls ${index} draws)
  if(no_matrix)
    set(call_matrix OFF)
  endif()
  if(no_draws)
    set(call_draws OFF)
  endif()
  string(JSON parameter_count LENGTH "${live_calls_json}" calls ${index} parameters)
  set(call_names)
  set(call_types)
  if(parameter_count GREATER 0)
    math(EXPR last_parameter "${parameter_count} - 1")
    foreach(p RANGE ${last_parameter})
      string(JSON parameter_name GET "${live_calls_json}" calls ${index} parameters ${p} 0)
      string(JSON parameter_type GET "${live_calls_json}" calls ${index} parameters ${p} 1)
      list(APPEND call_names ${parameter_name})
      list(APPEND call_types "${parameter_type}")
    endforeach()
  endif()
endmacro()

# The table as C++, of one kind: "wrappers" or "matrix-calls" (above).
function(live_calls_write kind output)
  file(READ ${LIVE_CALLS_TABLE} live_calls_json)
  string(JSON count LENGTH "${live_calls_json}" calls)
  set(text "// Written by cmake/live-calls.cmake from web/toolkit/live-calls.json: edit that.\n")
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    live_calls_read_call(${i})
    # Each parameter as the call passes it (its live arguments through the
    # page) and as a declaration declares it.
    set(passed)
    set(declared)
    set(position 0)
    foreach(name IN LISTS call_names)
      list(GET call_types ${position} type)
      if(position LESS call_live)
        list(APPEND passed "LIVE_ARGUMENT_(${type}, ${position}, ${name})")
      else()
        list(APPEND passed "${name}")
      endif()
      list(APPEND declared "${type} ${name}")
      math(EXPR position "${position} + 1")
    endforeach()
    list(JOIN call_names ", " names)
    if(kind STREQUAL "wrappers")
      list(JOIN passed ", " passed)
      set(call "${call_name}(${passed})")
      if(call_matrix)
        set(call "LIVE_AFTER_(${call})")
      elseif(call_draws)
        set(call "LIVE_DRAW_(${call})")
      endif()
      string(APPEND text "#define ${call_name}(${names}) LIVE_AT_(${call})\n")
    elseif(call_matrix)
      list(JOIN declared ", " declared)
      list(JOIN call_types ", " types)
      string(APPEND text "LIVE_MATRIX_CALL(${call_name}, (${declared}), (${types}), (${names}))\n")
    endif()
  endforeach()
  file(CONFIGURE OUTPUT ${output} CONTENT "${text}" @ONLY)
endfunction()

function(live_calls_wrappers output)
  live_calls_write(wrappers ${output})
endfunction()

function(live_calls_matrix_calls output)
  live_calls_write(matrix-calls ${output})
endfunction()
