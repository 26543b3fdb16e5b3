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

# wy_test(<target> [CORE] SOURCES ... [DEPS ...]): the GoogleTest cases of one
# tests/ folder; each suite is a CTest test (cmake/test_suites.cmake), run in
# the folder's build directory. A core's tests (CORE) run under a
# QCoreApplication, without any window system; widget tests run on Qt's
# offscreen platform.
function(wy_test target)
  cmake_parse_arguments(ARG "CORE" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  set(main wy_test_support)
  if(ARG_CORE)
    set(main wy_core_test_support)
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} ${main} GTest::gtest GTest::gmock)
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

# Every target of a type that matches types (a regular expression over
# STATIC_LIBRARY, INTERFACE_LIBRARY, EXECUTABLE, …), in this folder and below.
function(wy_targets_of_type folder types out)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  set(found "")
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type MATCHES "${types}")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subfolders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(subfolder ${subfolders})
    wy_targets_of_type(${subfolder} "${types}" below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Every target that compiles or links something, in this folder and below.
function(wy_built_targets folder out)
  wy_targets_of_type(${folder} "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$" built)
  set(${out} ${built} PARENT_SCOPE)
endfunction()

# Qt's meta-object compiler runs only for a target that declares a Qt class
# (moc's markers in a source or in the header of the same name, the files
# AUTOMOC reads). For the others it would add an autogen step and an empty file
# to compile, and that step waits for every library the target links, which
# holds back the compiling of every folder above the lower layers.
function(wy_automoc_where_needed target sources)
  foreach(source ${sources})
    cmake_path(REPLACE_EXTENSION source LAST_ONLY .h OUTPUT_VARIABLE header)
    foreach(file ${source} ${header})
      if(EXISTS ${file})
        file(STRINGS ${file} markers REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|#include +[\"<](moc_|[^\">]*\\.moc[\">])"
             LIMIT_COUNT 1)
        if(markers)
          return()
        endif()
      endif()
    endforeach()
  endforeach()
  set_target_properties(${target} PROPERTIES AUTOMOC OFF)
endfunction()

# Unity batches never mix folders (names are unique per folder only, and a
# target such as the database layer gathers several): each folder's files of a
# target go in batches of its UNITY_BUILD_BATCH_SIZE, in the order the target
# lists them.
function(wy_unity_batches_by_folder target sources)
  get_target_property(size ${target} UNITY_BUILD_BATCH_SIZE)
  set(folders "")
  foreach(source ${sources})
    if(NOT source MATCHES "\\.(cpp|cxx|cc|c)$")
      continue()
    endif()
    cmake_path(GET source PARENT_PATH source_folder)
    list(FIND folders "${source_folder}" index)
    if(index EQUAL -1)
      list(LENGTH folders index)
      list(APPEND folders "${source_folder}")
      set(count_${index} 0)
    endif()
    set(batch 0) # a batch size of 0 puts a folder's files in one batch
    if(size GREATER 0)
      math(EXPR batch "${count_${index}} / ${size}")
    endif()
    math(EXPR count_${index} "${count_${index}} + 1")
    set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${index}_${batch}")
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()

# Called last in the top CMakeLists.txt, once every target has its sources:
# sets how each target's files are compiled, from the files themselves.
function(wy_compile_by_sources)
  wy_built_targets(${PROJECT_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(listed ${target} SOURCES)
    get_target_property(folder ${target} SOURCE_DIR)
    set(sources "")
    foreach(source ${listed})
      if(NOT source MATCHES "^\\$<") # a source named only at build time is left alone
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder})
        list(APPEND sources ${source})
      endif()
    endforeach()
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      wy_automoc_where_needed(${target} "${sources}")
    endif()
    get_target_property(unity ${target} UNITY_BUILD)
    if(unity)
      wy_unity_batches_by_folder(${target} "${sources}")
    endif()
  endforeach()
endfunction()
