# The rules that keep the layers apart, as functions that both checks share:
# cmake/check_includes.cmake reads the sources as written, before the build;
# cmake/check_build.cmake reads what the compiler included and what each
# target links, after it.
# 1. The engines' own headers (SQLite's, libpq's, libmdb's) are included only
#    inside src/platform/db (and by the tests of that folder, the test support
#    that makes server databases, and the benchmarks that measure against the
#    engines' C APIs); inside it, each only in its engine's own folder
#    (sqlite/, postgres/, jet/), whatever included it there.
# 2. A folder of src/ includes only folders of its own rank or lower: platform/
#    knows nothing of the business, a subsystem never reaches a later one, and
#    the main window, above every business folder, is seen by none of them (a
#    business window asks it through session/session_events.h).
# 3. platform/db's subfolders (engine/, dialect/, postgres/) are internal to the
#    layer: only platform/db, its tests and the benchmarks include them. The
#    public headers beside them name no engine type.
# 4. A folder's library links only the libraries of its own rank or lower.
# 5. Inside platform/db its parts stand in ranks of their own, so that no two
#    include each other: the values every part shares (the root's db_error,
#    db_error_texts, raw_cell, row_digest, ado_types and kept_cells, and the public declarations an
#    engine implements: database_store.h the store of a whole database every
#    engine gives, database_copy.h SQLite's whole-file copies,
#    server_databases.h a server's whole databases, server_reach.h whether a
#    server is reached, table_shape.h what a table is made of), the engine interface
#    (engine/), the dialects over it (dialect/), the engines beside each other
#    (sqlite/, postgres/, jet/: none includes another) and the layer's public
#    classes (the rest of the root) on top.
# 6. A business folder, and a floor below them that a window serves (the
#    print platform, services, session), is a core and its windows: the core
#    (the folder itself) holds the rules, statements and results and needs no
#    window; its windows (the folder's windows/) ask the person. A core
#    includes no header of Qt Widgets, of any folder's windows/ nor of
#    platform/ui, and links neither Qt6::Widgets nor a windows library, nor
#    anything that links Qt Widgets however far down (Qt's own libraries too:
#    Qt Print Support links Qt Widgets), as CMake's link graph tells
#    (check_build.cmake). A folder's windows stand one rank above its core,
#    so that they may use the cores and the windows of every lower folder.
# 7. A text the program composes while it runs enters a statement under its
#    kind's key (db::Sql::Written, platform/db/sql.h), defined in one header
#    each, which only the folders the kind is named for include, however far
#    down (the schema's key is no window's, a test's no program's), and which
#    no other file defines again.

# A new folder of src/ gets its rank here.
set(ranks
  platform/text=0 platform/registry=1 platform/db=1 platform/ui=1 platform/print=2
  services=10 session=11 schema=12 expressions=13 lists=14 widgets=15
  startup=20 billprint=25 accountsets=40 basedata=50 householders=60
  feeentry=70 payments=80 reports=100 mainwindow=150 app=200)
# The business folders split into a core and its windows/ (rule 6).
set(split_folders platform/print services session startup billprint accountsets payments feeentry householders basedata reports)
# Each kind's key: its header, the folders (of the sources, or of the objects
# as built) that may include it, and those folders as a person reads them.
set(written_keys
  ReportDefinition src/reports/written_report_definition.h "^src/reports$" "the report core"
  Schema src/schema/written_schema.h "^src/(schema|accountsets)$" "the cores of schema/ and accountsets/"
  ExpressionTranslation src/expressions/written_expression.h "^src/expressions$" "expressions/"
  DeveloperShell tools/sqlshell/written_developer_shell.h "^tools/sqlshell$" "the SQL shell"
  TestPlant tests/support/written_test_plant.h "^(tests|bench)(/|$)" "tests/ and bench/")
# A key defined: a class named by its kind after the enclosing class's name.
set(written_kinds "ReportDefinition|Schema|ExpressionTranslation|DeveloperShell|TestPlant")
set(written_key_defined "(struct|class|union)[^;{}()]*::[ \t\n]*(${written_kinds})[ \t\n]*(final[ \t\n]*)?[{:]")

# A header of Qt Widgets: under its folder as the compiler found it, or named
# as a source writes it (<QtWidgets/…>, or a class's own header, which
# check_includes.cmake finds in Qt's folder).
set(qt_widgets_path "(^|/)QtWidgets(/|$)")
set(qt_widgets_names "")
# A core names Qt Widgets to link by its target; a program's link line names
# its file.
set(qt_widgets_target "^Qt6?::Widgets$")
set(qt_widgets_library "/libQt6?Widgets\\.so")

# The parts of platform/db by rank; parts of one rank stand beside each other.
set(db_part_ranks values=0 engine=1 dialect=2 sqlite=3 postgres=3 jet=3 layer=4)
set(db_values "^src/platform/db/((db_error|db_error_texts|raw_cell|row_digest|ado_types|kept_cells|database_copy|server_databases|server_reach)\\.(h|cpp)|(database_store|table_shape)\\.h)$")

# The layer itself, its tests and the benchmarks may reach inside it.
set(db_insiders "^((src|tests)/platform/db|bench)/")
# The test support that makes server databases speaks libpq itself.
set(libpq_users "^tests/support/(server|pg_test)_database\\.cpp$")
# A header of an engine: SQLite's (sqlite3.h, sqlite3ext.h) or libpq's and
# what it brings (libpq-fe.h, postgres_ext.h, pg_config_ext.h).
set(sqlite_headers "(^|/)sqlite3[a-z]*\\.h$")
set(libpq_headers "(^|/)(libpq-[a-z]+|postgres_ext|pg_config[a-z_]*)\\.h$")
# libmdb's (mdbtools.h and the headers it brings).
set(mdb_headers "(^|/)(mdbtools|mdbsql|mdbver|mdbprivate|mdbfakeglib)\\.h$")
# The folder of platform/db each engine's headers belong to.
set(engine_header_folders sqlite=sqlite_headers postgres=libpq_headers jet=mdb_headers)
# An engine's own words (its statements, catalogue, calls and hidden columns),
# which the seam (engine/) never names in its code: it asks the engine.
set(engine_words "PRAGMA[ \t]+[a-z_]|[Ss][Qq][Ll][Ii][Tt][Ee]|[Pp][Oo][Ss][Tt][Gg][Rr][Ee][Ss]|libpq|PGconn|PGresult|PQ[a-z]+|pg_[a-z]|wy_rowid|mdb_[a-z]|Mdb[A-Z]")
# The engines' own folders, where their words belong.
set(engine_folders "^src/platform/db/(sqlite|postgres|jet)/")
# The words of an engine's statements, catalogue, calls and hidden columns,
# which no source of src/ outside the engines' folders names (the engines'
# names themselves may be shown to a person).
set(engine_own_words "[Pp][Rr][Aa][Gg][Mm][Aa][ \t]+[A-Za-z_]|data_version|sqlite3?_[a-z]|pg_[a-z_]+[ \t]*\\(|pg_(catalog|class|attribute|index|namespace|constraint|trigger|proc|type|database|roles|settings|locks|rewrite|policy|stat)|wy_rowid|PQ[a-z]+|PGconn|PGresult|mdb_[a-z]|Mdb[A-Z]")

# The folder a path under src/ belongs to: platform/<name>, a folder's
# windows (<name>/windows) or the first folder.
function(folder_of path out)
  if(path MATCHES "^platform/([^/]+)/windows/")
    set(${out} "platform/${CMAKE_MATCH_1}/windows" PARENT_SCOPE)
  elseif(path MATCHES "^platform/([^/]+)/")
    set(${out} "platform/${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(path MATCHES "^([^/]+)/windows/")
    set(${out} "${CMAKE_MATCH_1}/windows" PARENT_SCOPE)
  elseif(path MATCHES "^([^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

function(rank_of folder out)
  if(folder MATCHES "^(.+)/windows$")
    set(core "${CMAKE_MATCH_1}")
    set(${out} "" PARENT_SCOPE)
    if(core IN_LIST split_folders)
      rank_of("${core}" core_rank)
      math(EXPR windows_rank "${core_rank} + 1")
      set(${out} ${windows_rank} PARENT_SCOPE)
    endif()
    return()
  endif()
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

# The part of platform/db a path under the repository belongs to, empty
# outside the layer.
function(db_part_of path out)
  if(path MATCHES "^src/platform/db/([^/]+)/")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(path MATCHES "${db_values}")
    set(${out} values PARENT_SCOPE)
  elseif(path MATCHES "^src/platform/db/")
    set(${out} layer PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

function(db_part_rank part out)
  set(${out} "" PARENT_SCOPE)
  foreach(entry ${db_part_ranks})
    if(entry MATCHES "^${part}=([0-9]+)$")
      set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
    endif()
  endforeach()
endfunction()

# The source of the layer that from names: a source itself, or the source an
# object file of the build was compiled from (the file of a unity batch the
# header is listed after); empty when it names none (a batch's own first
# lines, a generated file).
function(db_source_of from out)
  if(from MATCHES "^src/platform/db/[^ ]+$" AND NOT from MATCHES "/CMakeFiles/")
    set(${out} "${from}" PARENT_SCOPE)
  elseif(from MATCHES "\\((src/platform/db/[^)]+)\\)$")
    set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
  elseif(from MATCHES "^src/platform/db/CMakeFiles/[^/]+\\.dir/(.+)\\.o$")
    set(source "src/platform/db/${CMAKE_MATCH_1}")
    if(EXISTS "${SOURCE_DIR}/${source}")
      set(${out} "${source}" PARENT_SCOPE)
    else()
      set(${out} "" PARENT_SCOPE)
    endif()
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

# What is wrong, if anything, with one part of platform/db including another.
function(db_part_failure from path shown out)
  set(${out} "" PARENT_SCOPE)
  db_source_of("${from}" source)
  if(source STREQUAL "" OR NOT path MATCHES "^src/platform/db/")
    return()
  endif()
  db_part_of("${source}" own)
  db_part_of("${path}" target)
  db_part_rank("${own}" own_rank)
  db_part_rank("${target}" target_rank)
  if(own_rank STREQUAL "")
    set(${out} "${from}: the part ${own}/ of platform/db has no rank in cmake/layer_rules.cmake" PARENT_SCOPE)
  elseif(target_rank STREQUAL "")
    return()  # named where the files of that part are checked
  elseif(target_rank GREATER own_rank)
    set(${out} "${from}: platform/db's ${own} includes ${shown} of its higher part ${target}" PARENT_SCOPE)
  elseif(target_rank EQUAL own_rank AND NOT target STREQUAL own)
    set(${out} "${from}: platform/db's ${own} includes ${shown} of ${target}, which stands beside it" PARENT_SCOPE)
  endif()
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

# What is wrong, if anything, with a source of platform/db including an
# engine's header outside that engine's folder.
function(engine_header_failure from path shown out)
  set(${out} "" PARENT_SCOPE)
  db_source_of("${from}" source)
  if(source STREQUAL "")
    return()
  endif()
  foreach(entry ${engine_header_folders})
    string(REPLACE "=" ";" pair "${entry}")
    list(GET pair 0 engine)
    list(GET pair 1 headers)
    if(path MATCHES "${${headers}}" AND NOT source MATCHES "^src/platform/db/${engine}/")
      set(${out} "${from}: includes ${shown}, which only platform/db/${engine}/ includes" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# What is wrong, if anything, with from (a source, or an object as built)
# including path, the header of a written kind's key.
function(written_key_failure from path shown out)
  set(${out} "" PARENT_SCOPE)
  set(keys ${written_keys})
  while(keys)
    list(POP_FRONT keys kind header readers named)
    if(NOT path STREQUAL header)
      continue()
    endif()
    # An object's folder is its target's, the one its CMakeFiles/ sits in.
    if(from MATCHES "^([^ ]*)/CMakeFiles/")
      set(folder "${CMAKE_MATCH_1}")
    else()
      get_filename_component(folder "${from}" DIRECTORY)
    endif()
    if(NOT folder MATCHES "${readers}")
      set(${out} "${from}: includes ${shown}, the key of the written kind ${kind}, which only ${named} make" PARENT_SCOPE)
    endif()
    return()
  endwhile()
endfunction()

function(include_failure from path shown out)
  set(${out} "" PARENT_SCOPE)
  written_key_failure("${from}" "${path}" "${shown}" key_failure)
  if(key_failure)
    set(${out} "${key_failure}" PARENT_SCOPE)
    return()
  endif()
  if(path MATCHES "${sqlite_headers}|${mdb_headers}" AND NOT from MATCHES "${db_insiders}")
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
  engine_header_failure("${from}" "${path}" "${shown}" engine_failure)
  if(engine_failure)
    set(${out} "${engine_failure}" PARENT_SCOPE)
    return()
  endif()
  db_part_failure("${from}" "${path}" "${shown}" part_failure)
  if(part_failure)
    set(${out} "${part_failure}" PARENT_SCOPE)
    return()
  endif()
  if(NOT from MATCHES "^src/(.*)$")
    return()
  endif()
  folder_of("${CMAKE_MATCH_1}" own)
  rank_of("${own}" own_rank)
  if(own IN_LIST split_folders AND (path MATCHES "${qt_widgets_path}" OR path IN_LIST qt_widgets_names))
    set(${out} "${from}: the core ${own} includes ${shown} of Qt Widgets" PARENT_SCOPE)
    return()
  endif()
  if(own_rank STREQUAL "" OR NOT path MATCHES "^src/(.*)$")
    return()  # a header from outside or a test's own
  endif()
  folder_of("${CMAKE_MATCH_1}" target)
  rank_of("${target}" target_rank)
  if(target_rank STREQUAL "")
    return()  # a folder without a rank is named where its own files are checked
  endif()
  if(own IN_LIST split_folders)
    if(target MATCHES "/windows$")
      set(${out} "${from}: the core ${own} includes ${shown} of the windows ${target}" PARENT_SCOPE)
      return()
    elseif(target STREQUAL "platform/ui")
      set(${out} "${from}: the core ${own} includes ${shown}, a window or dialog of platform/ui" PARENT_SCOPE)
      return()
    endif()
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
  if(own IN_LIST split_folders AND linked MATCHES "/windows$")
    list(APPEND failures "${where}: the core ${own} links ${library} of the windows ${linked}")
    set(failures "${failures}" PARENT_SCOPE)
    return()
  endif()
  rank_of("${own}" own_rank)
  rank_of("${linked}" linked_rank)
  if(NOT own_rank STREQUAL "" AND NOT linked_rank STREQUAL "" AND linked_rank GREATER own_rank)
    list(APPEND failures "${where}: ${own} links ${library} of the higher folder ${linked}")
    set(failures "${failures}" PARENT_SCOPE)
  endif()
endfunction()
