# The two kinds of test each program has, from the source files in the
# folder of checks/ that calls them, named for the program.
include_guard(GLOBAL)
include(GoogleTest)

# What every program's tests check alike (checks/every_program/), with
# a row a program, is built into each program's tests of that kind, which
# run their program's row (PROGRAM_NAME).

# add_call_tests(PROGRAM): the call-level tests, from calls_test.cpp and
# every program's: the program's own source built into the test with its
# main renamed, and linked against the recording stand-in
# (checks/recording_gl) instead of GL, GLU and GLUT.
function(add_call_tests program)
  set(test ${program}_calls_test)
  set(source ${PROJECT_SOURCE_DIR}/${program}/${program}.cpp)
  add_executable(${test} calls_test.cpp ${PROJECT_SOURCE_DIR}/checks/every_program/calls_test.cpp ${source})
  set_source_files_properties(${source} PROPERTIES COMPILE_DEFINITIONS main=program_main)
  target_compile_definitions(${test} PRIVATE PROGRAM_NAME="${program}")
  target_link_libraries(${test} PRIVATE recording_gl GTest::gtest_main)
  gtest_discover_tests(${test} TEST_PREFIX "${program}.calls." DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS calls)
endfunction()

# add_window_tests(PROGRAM NAME LABEL [EVERY_PROGRAM]): tests of the built
# program itself on private virtual X servers (checks/stages/x/), from NAME_test.cpp
# and, with EVERY_PROGRAM, every program's window tests, under a CTest label.
function(add_window_tests program name label)
  cmake_parse_arguments(PARSE_ARGV 3 arg "EVERY_PROGRAM" "" "")
  set(test ${program}_${name}_test)
  add_executable(${test} ${name}_test.cpp)
  if(arg_EVERY_PROGRAM)
    # Each row tells its program's first picture by what picture_checks knows of it.
    target_sources(${test} PRIVATE ${PROJECT_SOURCE_DIR}/checks/every_program/window_test.cpp)
    target_link_libraries(${test} PRIVATE picture_checks)
  endif()
  target_compile_definitions(${test} PRIVATE PROGRAM_NAME="${program}" PROGRAM_PATH="$<TARGET_FILE:${program}>")
  target_link_libraries(${test} PRIVATE window_testing GTest::gtest_main)
  add_dependencies(${test} ${program})
  gtest_discover_tests(${test} TEST_PREFIX "${program}.${name}." DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${label} TIMEOUT 300)
endfunction()
