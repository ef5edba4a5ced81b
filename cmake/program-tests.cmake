# The two kinds of test each program has, from the source files in the
# tests/ folder that calls them.
include_guard(GLOBAL)
include(GoogleTest)

# add_call_tests(PROGRAM): the call-level tests, from calls_test.cpp: the
# program's own source built into the test with its main renamed, and linked
# against the recording stand-in (testsupport/recording_gl) instead of GL,
# GLU and GLUT.
function(add_call_tests program)
  set(test ${program}_calls_test)
  add_executable(${test} calls_test.cpp ../${program}.cpp)
  set_source_files_properties(../${program}.cpp PROPERTIES COMPILE_DEFINITIONS main=program_main)
  target_link_libraries(${test} PRIVATE recording_gl GTest::gtest_main)
  gtest_discover_tests(${test} TEST_PREFIX "${program}.calls." DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS calls)
endfunction()

# add_window_tests(PROGRAM NAME LABEL): tests of the built program itself on
# private virtual X servers (xstage/), from NAME_test.cpp, under a CTest
# label.
function(add_window_tests program name label)
  set(test ${program}_${name}_test)
  add_executable(${test} ${name}_test.cpp)
  target_compile_definitions(${test} PRIVATE PROGRAM_PATH="$<TARGET_FILE:${program}>")
  target_link_libraries(${test} PRIVATE window_testing GTest::gtest_main)
  add_dependencies(${test} ${program})
  gtest_discover_tests(${test} TEST_PREFIX "${program}.${name}." DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${label} TIMEOUT 300)
endfunction()
