# The include rules that keep the layers apart, run as a test:
#   cmake -DSOURCE_DIR=<repository> -P cmake/check_includes.cmake
# 1. sqlite3.h is included only inside src/platform/db (and by the tests of
#    that folder and the benchmarks that measure against SQLite's C API).
# 2. A folder of src/ includes only folders of its own rank or lower: platform/
#    knows nothing of the business, and a subsystem never reaches a later one.
# 3. platform/db's subfolders (engine/, dialect/) are internal to the layer:
#    only platform/db, its tests and the benchmarks include them. The public
#    headers beside them name no SQLite type (sqlite3, sqlite3_stmt).
# 4. The main window's own headers (frmMain, its navigation screen) are seen
#    only by the main window's folder and the program's entry: a business
#    window asks the main window through session/session_events.h.
cmake_policy(SET CMP0057 NEW) # if(... IN_LIST ...) in script mode

# A new folder of src/ gets its rank here.

set(ranks
  platform/text=0 platform/registry=1 platform/db=1 platform/ui=1 platform/print=2
  services=10 session=11 schema=12 expressions=13 widgets=14
  startup=20 billprint=25 mainwindow=30 accountsets=40 basedata=50 householders=60
  feeentry=70 payments=80 reports=100 app=200)

set(main_window_headers mainwindow/frm_main.h mainwindow/frm_main_face.h)
set(main_window_users mainwindow app)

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

set(failures "")
file(GLOB public_db_headers ${SOURCE_DIR}/src/platform/db/*.h)
foreach(header ${public_db_headers})
  file(STRINGS ${header} sqlite_names REGEX "sqlite3")
  if(sqlite_names)
    list(APPEND failures "${header}: a public header of platform/db names SQLite's types; move it to engine/")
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
    string(REGEX MATCH "[<\"]([^>\"]+)[>\"]" _ "${line}")
    set(header "${CMAKE_MATCH_1}")
    if(header MATCHES "(^|/)sqlite3\\.h$" AND NOT file MATCHES "${db_insiders}")
      list(APPEND failures "${file}: includes ${header} outside platform/db")
    endif()
    if(header MATCHES "^platform/db/[^/]+/" AND NOT file MATCHES "${db_insiders}")
      list(APPEND failures "${file}: includes ${header}, internal to platform/db")
    endif()
    if(own STREQUAL "" OR NOT line MATCHES "\"")
      continue()
    endif()
    if(header IN_LIST main_window_headers AND NOT own IN_LIST main_window_users)
      list(APPEND failures "${file}: ${own} includes the main window's header ${header}")
    endif()
    folder_of("${header}" target)
    rank_of("${target}" target_rank)
    if(target_rank STREQUAL "")
      continue()  # a header beside the file, or a test's own
    endif()
    if(target_rank GREATER own_rank)
      list(APPEND failures "${file}: ${own} includes ${header} of the higher folder ${target}")
    endif()
    if(own MATCHES "^platform/" AND NOT target MATCHES "^platform/")
      list(APPEND failures "${file}: platform includes the business header ${header}")
    endif()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "Include rules broken:\n${text}")
endif()
message(STATUS "Include rules hold.")
