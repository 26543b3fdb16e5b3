# Run after a test executable is linked: writes one CTest test per GoogleTest
# suite of it into CTEST_FILE.
#   cmake -DEXECUTABLE=<file> -DWORKING_DIR=<dir> -DSOURCE_DIR=<repository> -DCTEST_FILE=<file>
#         -P cmake/test_suites.cmake
# A suite's tests share one process: the listener of tests/support/test_state_reset.h
# puts the program's state back after every test, and a process start-up (the
# dynamic loader, Qt, the fonts) costs about as much as a typical test.
execute_process(
  COMMAND ${EXECUTABLE} --gtest_list_tests
  WORKING_DIRECTORY ${WORKING_DIR}
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result
  TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}${errors}")
endif()

include(${SOURCE_DIR}/cmake/test_costs.cmake)

set(environment "QT_QPA_PLATFORM=offscreen;WY_SOURCE_DIR=${SOURCE_DIR}")
set(script "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite's line is its name and a dot (a typed suite adds "  # TypeParam = ..."); its tests' lines are indented.
  if(line MATCHES "^([^ ]+)\\.")
    set(suite ${CMAKE_MATCH_1})
    wy_test_seconds(${suite} seconds)
    # A suite named ...Long is of the long label: many random cases, run apart
    # from the default run (ctest -L long), which leaves it out.
    set(labels "")
    if(suite MATCHES "Long$")
      set(labels " LABELS long")
    endif()
    string(APPEND script
      "add_test([==[${suite}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]"
      " ENVIRONMENT [==[${environment}]==] COST ${seconds}${labels})\n")
  endif()
endforeach()
file(WRITE ${CTEST_FILE} "${script}")
