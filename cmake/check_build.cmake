# The layer rules (cmake/layer_rules.cmake) on what a Ninja build really did:
# every header the compiler read for each object (Ninja's deps log), and what
# each library really links (the build graph CMake generated: build.ninja).
# Whatever wrote the include (a macro, a generated header, a comment inside
# the directive, a continued line, an .inc file, an absolute path or an
# include folder that a link leads into src/) or the link (a variable, a
# generator expression, an INTERFACE target, the library's file), the
# compiler's and the linker's inputs say where it leads.
#   cmake -DSOURCE_DIR=<repository> -DBUILD_DIR=<build> [-DNINJA=<ninja>] [-DSTAMP=<file>]
#         -P cmake/check_build.cmake
# The build runs it last (layer_rules, cmake/layer_check.cmake), and so does
# the test run. STAMP is touched once the rules hold.
cmake_policy(SET CMP0057 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/layer_rules.cmake)
if(NOT NINJA)
  find_program(NINJA NAMES ninja ninja-build REQUIRED)
endif()
cmake_path(NORMAL_PATH SOURCE_DIR)
cmake_path(NORMAL_PATH BUILD_DIR)
string(REGEX REPLACE "/$" "" SOURCE_DIR "${SOURCE_DIR}")
string(REGEX REPLACE "/$" "" BUILD_DIR "${BUILD_DIR}")

# The folder of src/ a file under the build's mirror of the tree belongs to:
# "" outside src/, "-" for src/ itself.
function(src_folder path out)
  if(path MATCHES "^src/(.*)$")
    folder_of("${CMAKE_MATCH_1}" folder)
    if(folder STREQUAL "")
      set(folder "-")
    endif()
  else()
    set(folder "")
  endif()
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

# The folder (under the build) that made the target writing path: the folder
# of its CMakeLists.txt, which the target's own CMakeFiles/<target>.dir sits in.
function(maker_of path out)
  set(maker "?")  # not made by a target: a phony step
  if(path MATCHES "^(.*/)?CMakeFiles/[^/]+\\.dir/")
    set(maker "${CMAKE_MATCH_1}")
  endif()
  set(${out} "${maker}" PARENT_SCOPE)
endfunction()

set(failures "")

# 1. The build graph: the objects each target compiles, and what each
#    library or program is made of and waits for.
file(STRINGS ${BUILD_DIR}/build.ninja edges
  REGEX "^build [^:]+: (C|CXX)_(COMPILER|STATIC_LIBRARY_LINKER|SHARED_LIBRARY_LINKER|MODULE_LIBRARY_LINKER|EXECUTABLE_LINKER)__|^  OBJECT_DIR = ")
set(links "")
set(pending "")
foreach(edge ${edges})
  if(edge MATCHES "^build ([^:]+): (C|CXX)_COMPILER__")
    set(object_${CMAKE_MATCH_1} TRUE)
  elseif(edge MATCHES "^build ([^:]+): [A-Z_]+_LINKER__[^ ]*(.*)$")
    set(pending "${CMAKE_MATCH_1}")
    string(REGEX REPLACE " \\|\\|? " " " inputs_of_${pending} "${CMAKE_MATCH_2}")
    list(APPEND links "${pending}")
  elseif(pending AND edge MATCHES "^  OBJECT_DIR = (.*)/?$")
    maker_of("${CMAKE_MATCH_1}/" maker)
    string(REGEX MATCH "[^/]+\\.dir$" target_dir "${CMAKE_MATCH_1}")
    string(REGEX REPLACE "\\.dir$" "" target_${pending} "${target_dir}")
    set(maker_${pending} "${maker}")
    set(pending "")
  endif()
endforeach()
foreach(output ${links})
  src_folder("${maker_${output}}" own)
  if(own STREQUAL "")
    continue()  # a test, a tool or a benchmark links what it needs
  endif()
  rank_of("${own}" own_rank)
  if(own_rank STREQUAL "")
    list(APPEND failures
      "${output}: ${target_${output}} is made outside every folder of src/ with a rank (${maker_${output}})")
    continue()
  endif()
  string(REPLACE " " ";" inputs "${inputs_of_${output}}")
  foreach(input ${inputs})
    if(DEFINED maker_${input})
      set(library "${target_${input}}")
      src_folder("${maker_${input}}" linked)
    else()
      maker_of("${input}" maker)
      if(maker STREQUAL "?")
        continue()  # a phony step (code generation), not something linked
      endif()
      set(library "${input}")
      src_folder("${maker}" linked)
    endif()
    if(linked STREQUAL "-")
      list(APPEND failures "${output}: ${own} links ${library}, made outside every folder of src/ with a rank")
      continue()
    endif()
    check_link("${output}" "${own}" "${library}" "${linked}")
  endforeach()
endforeach()

# 1b. What each library of src/ names to link, as the configure evaluated it
#     (cmake/layer_check.cmake): a library named by its file or by
#     $<TARGET_FILE:…>, passed on to those that link it, or named in a link
#     option is no edge of the graph above until a program links it. An
#     INTERFACE library passes on what it names.
file(GLOB link_lists ${BUILD_DIR}/layer_links/*.txt)
set(listed "")
foreach(list_file ${link_lists})
  file(STRINGS ${list_file} lines)
  set(target "")
  foreach(line ${lines})
    if(line MATCHES "^target=(.+)$")
      set(target "${CMAKE_MATCH_1}")
      list(APPEND listed "${target}")
      set(file_${target} "")
      set(links_${target} "")
    elseif(line MATCHES "^folder=${BUILD_DIR}/?(.*)$")
      src_folder("${CMAKE_MATCH_1}/" folder_${target})
    elseif(line MATCHES "^file=(.+)$")
      file(RELATIVE_PATH file_${target} ${BUILD_DIR} "${CMAKE_MATCH_1}")
      set(target_of_file_${file_${target}} "${target}")
    elseif(line MATCHES "^link=(.+)$")
      list(APPEND links_${target} "${CMAKE_MATCH_1}")
    elseif(line MATCHES "^option=(.+)$")
      # An option of the linker names a library by its file, inside it
      # (-Wl,--whole-archive,<file>) or whole, or by -l<name>.
      string(REGEX MATCHALL "[^,=]+" parts "${CMAKE_MATCH_1}")
      foreach(part ${parts})
        string(REGEX REPLACE "^-l" "" part "${part}")
        list(APPEND links_${target} "${part}")
      endforeach()
    endif()
  endforeach()
endforeach()
foreach(target ${listed})
  set(own "${folder_${target}}")
  if(own STREQUAL "" OR own STREQUAL "-")
    continue()
  endif()
  set(where "${file_${target}}")
  if(where STREQUAL "")
    set(where "${target}")
  endif()
  set(queue ${links_${target}})
  set(seen "")
  while(queue)
    list(POP_FRONT queue item)
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen "${item}")
    # The property's own generator expressions stay as written:
    # $<TARGET_FILE:…>, $<LINK_ONLY:…> name what they wrap.
    while(item MATCHES "^\\$<[A-Z_]+:(.+)>$")
      set(item "${CMAKE_MATCH_1}")
    endwhile()
    if(own IN_LIST split_folders AND item MATCHES "${qt_widgets_target}")
      list(APPEND failures "${where}: the core ${own} links ${item}")
      continue()
    endif()
    if(NOT DEFINED folder_${item} AND item MATCHES "/")
      cmake_path(ABSOLUTE_PATH item BASE_DIRECTORY ${BUILD_DIR} NORMALIZE OUTPUT_VARIABLE item_path)
      file(RELATIVE_PATH item_path ${BUILD_DIR} "${item_path}")
      if(DEFINED target_of_file_${item_path})
        set(item "${target_of_file_${item_path}}")
      endif()
    endif()
    if(NOT DEFINED folder_${item})
      continue()  # Qt, a system library, a flag
    endif()
    if(file_${item} STREQUAL "")
      list(APPEND queue ${links_${item}})
    endif()
    if(NOT folder_${item} STREQUAL "" AND NOT folder_${item} STREQUAL "-")
      check_link("${where}" "${own}" "${item}" "${folder_${item}}")
    endif()
  endwhile()
endforeach()

# 2. What the compiler included, object by object. Only the headers of the
#    repository, of the build, of the engines, Qt Widgets' (which no core
#    reads) and from outside the system's folders (/usr) matter here: a link
#    in the build or anywhere else leads where it points, and a header from
#    outside the trees is no header of src/.
string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" source_pattern "${SOURCE_DIR}/")
string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" build_pattern "${BUILD_DIR}/")
file(REAL_PATH "${SOURCE_DIR}" real_source)
string(REGEX REPLACE "([][+.*()^$?|\\\\])" "\\\\\\1" real_source_pattern "${real_source}/")
set(outside "^    /([^u]|u[^s]|us[^r]|usr[^/])")
execute_process(
  COMMAND ${NINJA} -C ${BUILD_DIR} -t deps
  COMMAND grep -E "^[^ ]|^    [^/]|^    ${source_pattern}|^    ${build_pattern}|${outside}|${sqlite_headers}|${libpq_headers}|${mdb_headers}|/QtWidgets/"
  OUTPUT_VARIABLE deps_text RESULT_VARIABLE deps_result ERROR_VARIABLE deps_error)
if(NOT deps_result MATCHES "^(0|1)$")
  message(FATAL_ERROR "Could not read the deps log of ${BUILD_DIR}: ${deps_error}")
endif()
string(REGEX REPLACE "\n+$" "" deps_text "${deps_text}")
string(REPLACE ";" "\\;" deps_text "${deps_text}")
string(REPLACE "\n" ";" deps_lines "${deps_text}")

set(object "")
foreach(line ${deps_lines})
  if(line MATCHES "^([^ ].*): #deps")
    set(object "${CMAKE_MATCH_1}")
    if(NOT object_${object})
      set(object "")  # an object of an earlier configure, no longer built
    endif()
    set(from "${object}")
    src_folder("${object}" object_folder)
    continue()
  endif()
  if(object STREQUAL "" OR NOT line MATCHES "^    (.+)$")
    continue()
  endif()
  set(path "${CMAKE_MATCH_1}")
  if(path MATCHES "${qt_widgets_path}")
    if(NOT object_folder IN_LIST split_folders OR widgets_told_${object})
      continue()  # Qt Widgets matters only to a core, and its first header tells
    endif()
    set(widgets_told_${object} TRUE)
  endif()
  if(NOT IS_ABSOLUTE "${path}")
    set(path "${BUILD_DIR}/${path}")
  endif()
  cmake_path(NORMAL_PATH path)
  set(shown "${path}")
  if(NOT path MATCHES "^${source_pattern}" AND NOT path MATCHES "^/usr/")
    file(REAL_PATH "${path}" real)
    if(real MATCHES "^${real_source_pattern}(.*)$")
      set(path "${SOURCE_DIR}/${CMAKE_MATCH_1}")
    endif()
  endif()
  if(path MATCHES "^${source_pattern}(.*)$" AND NOT shown STREQUAL path)
    set(shown "${CMAKE_MATCH_1} (through ${shown})")
  endif()
  if(path MATCHES "^${build_pattern}(.*)$")
    # A file the build made: a header generated for the folder it was
    # generated in, or anywhere else in the build.
    set(path "${CMAKE_MATCH_1}")
    set(shown "${path} (generated)")
    src_folder("${from}" own)
    src_folder("${path}" there)
    if(NOT own STREQUAL "" AND (there STREQUAL "" OR there STREQUAL "-"))
      list(APPEND failures "${from}: includes ${path}, generated outside the folders of src/")
      continue()
    endif()
  elseif(path MATCHES "^${source_pattern}(.*)$")
    set(path "${CMAKE_MATCH_1}")
    if(NOT shown MATCHES " \\(through ")
      set(shown "${path}")
    endif()
    if(path MATCHES "${libpq_users}")
      set(from "${path}")  # this object compiles the test support that speaks libpq
    elseif(object MATCHES "/Unity/" AND path MATCHES "\\.(cpp|cc|cxx|c)$")
      # A batch lists each header once, after the first of its files that
      # includes it: that file is named.
      set(from "${object} (${path})")
    endif()
  elseif(NOT path MATCHES "^/usr/|${sqlite_headers}|${libpq_headers}|${mdb_headers}")
    src_folder("${from}" own)
    if(NOT own STREQUAL "")
      list(APPEND failures "${from}: includes ${path} from outside the source and build trees")
      continue()
    endif()
  endif()
  check_include("${from}" "${path}" "${shown}")
endforeach()

if(failures)
  list(REMOVE_DUPLICATES failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "Layer rules broken by what was built:\n${text}")
endif()
if(STAMP)
  file(TOUCH ${STAMP})
endif()
message(STATUS "Layer rules hold for what was built.")
