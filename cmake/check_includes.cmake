# The include rules that keep the layers apart, and the link graph that says
# the same:
#   cmake -DSOURCE_DIR=<repository> -P cmake/check_includes.cmake
# The configure runs it (a broken rule stops it), and so does the test run.
# An include is read as the compiler finds it, in either form ("…" or <…>):
# beside the including file first for "…", then under src/ (and tests/ for a
# test), its path normalised, so that <…> or ../ does not step around a rule.
# 1. sqlite3.h and libpq-fe.h, the engines' own headers, are included only
#    inside src/platform/db (and by the tests of that folder, the test support
#    that makes server databases, and the benchmarks that measure against
#    the engines' C APIs).
# 2. A folder of src/ includes only folders of its own rank or lower: platform/
#    knows nothing of the business, a subsystem never reaches a later one, and
#    the main window, above every business folder, is seen by none of them (a
#    business window asks it through session/session_events.h).
# 3. platform/db's subfolders (engine/, dialect/, postgres/) are internal to the layer:
#    only platform/db, its tests and the benchmarks include them. The public
#    headers beside them name no SQLite type (sqlite3, sqlite3_stmt).
# 4. A folder's library links only the libraries of its own rank or lower (its
#    wy_library DEPS and target_link_libraries in src/<folder>/CMakeLists.txt).
cmake_policy(SET CMP0057 NEW) # if(... IN_LIST ...) in script mode

# A new folder of src/ gets its rank here.

set(ranks
  platform/text=0 platform/registry=1 platform/db=1 platform/ui=1 platform/print=2
  services=10 session=11 schema=12 expressions=13 widgets=14
  startup=20 billprint=25 accountsets=40 basedata=50 householders=60
  feeentry=70 payments=80 reports=100 mainwindow=150 app=200)

# The folder a path under src/ belongs to: platform/<name> or the first folder.
function(folder_of path out)
  if(path MATCHES "^platform/([^/]+)/")
    set(${out} "platform/${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(path MATCHES "^([^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

function(rank_of folder out)
  foreach(entry ${ranks})
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 name)
    list(GET pair 1 rank)
    if(name STREQUAL folder)
      set(${out} ${rank} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# The path under the repository of the header an include names, as the
# compiler finds it; empty for a header from outside the repository.
function(resolve_include file header quoted out)
  set(bases "")
  if(quoted)
    get_filename_component(beside "${file}" DIRECTORY)
    list(APPEND bases "${beside}")
  endif()
  list(APPEND bases src)
  if(file MATCHES "^tests/")
    list(APPEND bases tests)
  endif()
  foreach(base ${bases})
    cmake_path(APPEND base "${header}" OUTPUT_VARIABLE candidate)
    cmake_path(NORMAL_PATH candidate)
    if(NOT candidate MATCHES "^\\.\\./" AND EXISTS "${SOURCE_DIR}/${candidate}")
      set(${out} "${candidate}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

set(failures "")
file(GLOB public_db_headers ${SOURCE_DIR}/src/platform/db/*.h)
foreach(header ${public_db_headers})
  file(STRINGS ${header} sqlite_names REGEX "sqlite3|PGconn|PGresult")
  if(sqlite_names)
    list(APPEND failures "${header}: a public header of platform/db names an engine's types; move it to engine/")
  endif()
endforeach()

# The layer itself, its tests and the benchmarks may reach inside it.
set(db_insiders "^((src|tests)/platform/db|bench)/")
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR}
  ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp
  ${SOURCE_DIR}/tests/*.h ${SOURCE_DIR}/tests/*.cpp
  ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/tools/*.cpp
  ${SOURCE_DIR}/bench/*.h ${SOURCE_DIR}/bench/*.cpp)
foreach(file ${sources})
  file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  set(own "")
  if(file MATCHES "^src/(.*)$")
    folder_of("${CMAKE_MATCH_1}" own)
    rank_of("${own}" own_rank)
    if(own_rank STREQUAL "")
      list(APPEND failures "${file}: folder ${own} has no rank in cmake/check_includes.cmake")
      continue()
    endif()
  endif()
  foreach(line ${includes})
    string(REGEX MATCH "([<\"])([^>\"]+)[>\"]" _ "${line}")
    set(opening "${CMAKE_MATCH_1}")
    set(header "${CMAKE_MATCH_2}")
    if(header MATCHES "(^|/)sqlite3\\.h$" AND NOT file MATCHES "${db_insiders}")
      list(APPEND failures "${file}: includes ${header} outside platform/db")
    endif()
    if(header MATCHES "(^|/)libpq-fe\\.h$" AND NOT file MATCHES "${db_insiders}"
       AND NOT file MATCHES "^tests/support/(server|pg_test)_database\\.cpp$")
      list(APPEND failures "${file}: includes ${header} outside platform/db")
    endif()
    if(opening STREQUAL "<")
      resolve_include("${file}" "${header}" FALSE path)
    else()
      resolve_include("${file}" "${header}" TRUE path)
    endif()
    if(path MATCHES "^src/platform/db/[^/]+/" AND NOT file MATCHES "${db_insiders}")
      list(APPEND failures "${file}: includes ${header}, internal to platform/db")
    endif()
    if(own STREQUAL "" OR NOT path MATCHES "^src/(.*)$")
      continue()  # a file outside src/, or a header from outside or a test's own
    endif()
    folder_of("${CMAKE_MATCH_1}" target)
    rank_of("${target}" target_rank)
    if(target_rank STREQUAL "")
      continue()  # a folder without a rank is named where its own files are checked
    endif()
    if(target_rank GREATER own_rank)
      list(APPEND failures "${file}: ${own} includes ${header} of the higher folder ${target}")
    endif()
    if(own MATCHES "^platform/" AND NOT target MATCHES "^platform/")
      list(APPEND failures "${file}: platform includes the business header ${header}")
    endif()
  endforeach()
endforeach()

# The libraries each folder's CMakeLists.txt makes and links: first which
# folder makes each library, then what each one links.
file(GLOB_RECURSE folder_lists RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*/CMakeLists.txt)
set(library_calls "wy_library|target_link_libraries")
foreach(list_file ${folder_lists})
  folder_of("${list_file}" folder)
  file(READ ${SOURCE_DIR}/src/${list_file} text)
  string(REGEX REPLACE "#[^\n]*" "" text "${text}")
  string(REGEX MATCHALL "wy_library\\([ \t\n]*[A-Za-z0-9_]+" made "${text}")
  foreach(call ${made})
    string(REGEX REPLACE "^wy_library\\([ \t\n]*" "" library "${call}")
    set(folder_of_${library} "${folder}")
  endforeach()
endforeach()
foreach(list_file ${folder_lists})
  folder_of("${list_file}" own)
  rank_of("${own}" own_rank)
  file(READ ${SOURCE_DIR}/src/${list_file} text)
  string(REGEX REPLACE "#[^\n]*" "" text "${text}")
  string(REGEX MATCHALL "(${library_calls})\\([^)]*\\)" calls "${text}")
  foreach(call ${calls})
    string(REGEX MATCHALL "[A-Za-z0-9_:]+" words "${call}")
    list(REMOVE_AT words 0) # the command's own name
    foreach(library ${words})
      if(NOT DEFINED folder_of_${library} OR own_rank STREQUAL "")
        continue()  # Qt, a system library, a keyword or the target itself
      endif()
      rank_of("${folder_of_${library}}" linked_rank)
      if(linked_rank GREATER own_rank)
        list(APPEND failures "src/${list_file}: ${own} links ${library} of the higher folder ${folder_of_${library}}")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "Include rules broken:\n${text}")
endif()
message(STATUS "Include rules hold.")
