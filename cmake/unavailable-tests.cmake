# add_unavailable_test(NAME LABEL REASON...): a test whose inputs cannot be
# had here, played by the stand-in beside this file (unavailable). It says
# why and reports skipped, or fails where CI runs, since there every test
# must run.
function(add_unavailable_test name label)
  message(STATUS "${name} will be skipped: ${ARGN}")
  add_test(NAME ${name} COMMAND ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/unavailable ${ARGN})
  set_tests_properties(${name} PROPERTIES LABELS ${label} SKIP_RETURN_CODE 77)
endfunction()
