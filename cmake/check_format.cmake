# The house style (.clang-format) holds for every C++ file, run as a test:
#   cmake -DSOURCE_DIR=<repository> -DCLANG_FORMAT=<program> -P cmake/check_format.cmake
# A file out of style is named with the lines clang-format would change;
# `clang-format -i FILE` puts it right.

file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h
  ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/tests/*.h
  ${SOURCE_DIR}/bench/*.cpp ${SOURCE_DIR}/bench/*.h
  ${SOURCE_DIR}/tools/*.cpp ${SOURCE_DIR}/tools/*.h)
execute_process(
  COMMAND ${CLANG_FORMAT} --dry-run --Werror ${files}
  WORKING_DIRECTORY ${SOURCE_DIR}
  RESULT_VARIABLE result
  ERROR_VARIABLE complaints)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Files out of the house style (run clang-format -i on them):\n${complaints}")
endif()
