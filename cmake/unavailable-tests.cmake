# add_unavailable_test(NAME LABEL REASON...): a test whose inputs cannot be
# had here. It says why and reports skipped, or fails where CI runs, since
# there every test must run.
function(add_unavailable_test name label)
  message(STATUS "${name} will be skipped: ${ARGN}")
  add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/compatibility/unavailable ${ARGN})
  set_tests_properties(${name} PROPERTIES LABELS ${label} SKIP_RETURN_CODE 77)
endfunction()
