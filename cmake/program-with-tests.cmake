# add_program_with_tests(NAME): one of the programs, from NAME.cpp in the
# folder that calls it, installed, with its tests in tests/ beside it where
# the test libraries are here (have_tests).
include_guard(GLOBAL)
include(program-executable)

function(add_program_with_tests name)
  add_program_executable(${name} ${name}.cpp)
  if(NOT EMSCRIPTEN)
    install(TARGETS ${name})
  endif()
  if(have_tests)
    add_subdirectory(tests)
  endif()
endfunction()
