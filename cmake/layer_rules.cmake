# The rules that keep the layers apart, as functions that both checks share:
# cmake/check_includes.cmake reads the sources as written, before the build;
# cmake/check_build.cmake reads what the compiler included and what each
# target links, after it.
# 1. The engines' own headers (SQLite's, libpq's) are included only inside
#    src/platform/db (and by the tests of that folder, the test support that
#    makes server databases, and the benchmarks that measure against the
#    engines' C APIs).
# 2. A folder of src/ includes only folders of its own rank or lower: platform/
#    knows nothing of the business, a subsystem never reaches a later one, and
#    the main window, above every business folder, is seen by none of them (a
#    business window asks it through session/session_events.h).
# 3. platform/db's subfolders (engine/, dialect/, postgres/) are internal to the
#    layer: only platform/db, its tests and the benchmarks include them. The
#    public headers beside them name no engine type.
# 4. A folder's library links only the libraries of its own rank or lower.

# A new folder of src/ gets its rank here.
set(ranks
  platform/text=0 platform/registry=1 platform/db=1 platform/ui=1 platform/print=2
  services=10 session=11 schema=12 expressions=13 widgets=14
  startup=20 billprint=25 accountsets=40 basedata=50 householders=60
  feeentry=70 payments=80 reports=100 mainwindow=150 app=200)

# The layer itself, its tests and the benchmarks may reach inside it.
set(db_insiders "^((src|tests)/platform/db|bench)/")
# The test support that makes server databases speaks libpq itself.
set(libpq_users "^tests/support/(server|pg_test)_database\\.cpp$")
# A header of an engine: SQLite's (sqlite3.h, sqlite3ext.h) or libpq's and
# what it brings (libpq-fe.h, postgres_ext.h, pg_config_ext.h).
set(sqlite_headers "(^|/)sqlite3[a-z]*\\.h$")
set(libpq_headers "(^|/)(libpq-[a-z]+|postgres_ext|pg_config[a-z_]*)\\.h$")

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

# Adds to failures what is wrong, if anything, with the file from (a path
# under the repository: a source, or an object file under the build's mirror
# of the tree) including the header at path (under the repository, or a path
# from outside it), shown as shown.
function(check_include from path shown)
  include_failure("${from}" "${path}" "${shown}" failure)
  if(failure)
    list(APPEND failures "${failure}")
    set(failures "${failures}" PARENT_SCOPE)
  endif()
endfunction()

function(include_failure from path shown out)
  set(${out} "" PARENT_SCOPE)
  if(path MATCHES "${sqlite_headers}" AND NOT from MATCHES "${db_insiders}")
    set(${out} "${from}: includes ${shown} outside platform/db" PARENT_SCOPE)
    return()
  endif()
  if(path MATCHES "${libpq_headers}" AND NOT from MATCHES "${db_insiders}" AND NOT from MATCHES "${libpq_users}")
    set(${out} "${from}: includes ${shown} outside platform/db" PARENT_SCOPE)
    return()
  endif()
  if(path MATCHES "^src/platform/db/[^/]+/" AND NOT from MATCHES "${db_insiders}")
    set(${out} "${from}: includes ${shown}, internal to platform/db" PARENT_SCOPE)
    return()
  endif()
  if(NOT from MATCHES "^src/(.*)$")
    return()
  endif()
  folder_of("${CMAKE_MATCH_1}" own)
  rank_of("${own}" own_rank)
  if(own_rank STREQUAL "" OR NOT path MATCHES "^src/(.*)$")
    return()  # a header from outside or a test's own
  endif()
  folder_of("${CMAKE_MATCH_1}" target)
  rank_of("${target}" target_rank)
  if(target_rank STREQUAL "")
    return()  # a folder without a rank is named where its own files are checked
  endif()
  if(own MATCHES "^platform/" AND NOT target MATCHES "^platform/")
    set(${out} "${from}: platform includes the business header ${shown}" PARENT_SCOPE)
  elseif(target_rank GREATER own_rank)
    set(${out} "${from}: ${own} includes ${shown} of the higher folder ${target}" PARENT_SCOPE)
  endif()
endfunction()

# Adds to failures what is wrong, if anything, with the library made in the
# folder own (a folder of src/) linking library, made in the folder linked;
# where names the place that says so.
function(check_link where own library linked)
  rank_of("${own}" own_rank)
  rank_of("${linked}" linked_rank)
  if(NOT own_rank STREQUAL "" AND NOT linked_rank STREQUAL "" AND linked_rank GREATER own_rank)
    list(APPEND failures "${where}: ${own} links ${library} of the higher folder ${linked}")
    set(failures "${failures}" PARENT_SCOPE)
  endif()
endfunction()
