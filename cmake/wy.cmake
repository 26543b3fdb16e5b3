# Helpers shared by every folder: one library per src/ folder, one test
# executable per tests/ folder.

# WY_PCH (precompiled headers) is declared at the top, beside the ccache launcher that depends on it.

# Precompiles the headers most files of a target include: Qt Core's and the
# standard library's, Qt Widgets' when the target uses them, GoogleTest's for
# tests. Each target builds its own (their compile definitions differ).
function(wy_precompile target)
  if(NOT WY_PCH)
    return()
  endif()
  set(headers <QString> <QStringList> <QList> <QVariant> <QDateTime> <memory> <optional> <vector> <functional>)
  get_target_property(deps ${target} LINK_LIBRARIES)
  if("Qt6::Widgets" IN_LIST deps)
    list(APPEND headers <QWidget> <QDialog> <QLabel> <QLineEdit>)
  endif()
  list(APPEND headers ${ARGN})
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()

# wy_library(<target> SOURCES ... [DEPS ...])
function(wy_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  wy_precompile(${target})
endfunction()

# wy_test(<target> SOURCES ... [DEPS ...]): the GoogleTest cases of one tests/
# folder; each suite is a CTest test (cmake/test_suites.cmake), run in the
# folder's build directory. Widget tests run on Qt's offscreen platform.
function(wy_test target)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} wy_test_support GTest::gtest GTest::gmock)
  wy_precompile(${target} <gtest/gtest.h>)
  set(suites ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DEXECUTABLE=$<TARGET_FILE:${target}> -DWORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}
            -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DCTEST_FILE=${suites} -P ${PROJECT_SOURCE_DIR}/cmake/test_suites.cmake
    VERBATIM)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake)
  file(WRITE ${include_file}
    "if(EXISTS [==[${suites}]==])\n  include([==[${suites}]==])\nelse()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# Adds every direct subfolder of the current folder that has a CMakeLists.txt.
function(wy_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
