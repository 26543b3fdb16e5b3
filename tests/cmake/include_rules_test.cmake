# The include rules catch each way around them: a small tree that keeps the
# rules passes, and each copy of it with one rule slipped past fails.
#   cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch folder> -P tests/cmake/include_rules_test.cmake
set(check ${SOURCE_DIR}/cmake/check_includes.cmake)

# The tree that keeps the rules: the main window above the business, a
# business window over the grid kit, the platform under both.
function(write_tree tree)
  file(REMOVE_RECURSE ${tree})
  file(WRITE ${tree}/src/platform/ui/dialogs.h "#pragma once\n")
  file(WRITE ${tree}/src/platform/ui/dialogs.cpp "#include \"platform/ui/dialogs.h\"\n#include <QString>\n")
  file(WRITE ${tree}/src/platform/ui/CMakeLists.txt "wy_library(wy_platform_ui SOURCES dialogs.cpp DEPS Qt6::Widgets)\n")
  file(WRITE ${tree}/src/platform/db/connection.h "#pragma once\n")
  file(WRITE ${tree}/src/platform/db/engine/core.h
    "#pragma once\n// What names a row (SQLite's rowid, a server's wy_rowid) is asked of the engine.\n")
  file(WRITE ${tree}/src/platform/db/connection.cpp "#include \"engine/core.h\"\n")
  # The layer's parts: values, the engine interface, a dialect over it, the
  # two engines over that, the public classes on top.
  file(WRITE ${tree}/src/platform/db/db_error.h "#pragma once\n")
  file(WRITE ${tree}/src/platform/db/dialect/words.h
    "#pragma once\n#include \"platform/db/engine/core.h\"\n#include \"platform/db/db_error.h\"\n")
  # Each engine's own header in its own folder.
  file(WRITE ${tree}/src/platform/db/sqlite/file_words.h
    "#pragma once\n#include \"../dialect/words.h\"\n#include \"sqlite3.h\"\n#include <sqlite3.h>\n")
  file(WRITE ${tree}/src/platform/db/postgres/server_words.h
    "#pragma once\n#include <platform/db/dialect/words.h>\n#include <libpq-fe.h>\n")
  file(WRITE ${tree}/src/platform/db/jet/jet_words.cpp "#include <mdbtools.h>\n")
  # An engine's own words in its own folder.
  file(WRITE ${tree}/src/platform/db/sqlite/file_words.cpp "auto mark = \"PRAGMA data_version\"\n")
  file(WRITE ${tree}/src/platform/db/postgres/server_words.cpp "auto mark = \"SELECT pg_current_snapshot()\"\n")
  file(WRITE ${tree}/src/platform/db/recordset.cpp
    "#include \"sqlite/file_words.h\"\n#include \"postgres/server_words.h\"\n#include \"connection.h\"\n")
  file(WRITE ${tree}/src/widgets/grid_view.h "#pragma once\n#include \"platform/ui/dialogs.h\"\n")
  file(WRITE ${tree}/src/widgets/CMakeLists.txt "wy_library(wy_widgets\n  SOURCES grid_view.cpp\n  DEPS wy_platform_ui)\n")
  file(WRITE ${tree}/src/householders/frm_house_holder.cpp "#include <widgets/grid_view.h>\n#include \"frm_house_holder.h\"\n")
  file(WRITE ${tree}/src/householders/frm_house_holder.h "#pragma once\n#include \"../widgets/grid_view.h\"\n")
  file(WRITE ${tree}/src/householders/CMakeLists.txt
    "# links the grid kit\nwy_library(wy_householders SOURCES frm_house_holder.cpp DEPS wy_widgets)\n")
  file(WRITE ${tree}/src/payments/frm_jf.h "#pragma once\n")
  file(WRITE ${tree}/src/payments/CMakeLists.txt "wy_library(wy_payments SOURCES frm_jf.cpp DEPS wy_householders)\n")
  file(WRITE ${tree}/src/mainwindow/frm_main.h "#pragma once\n#include \"payments/frm_jf.h\"\n")
  file(WRITE ${tree}/src/mainwindow/CMakeLists.txt "wy_library(wy_mainwindow SOURCES frm_main.cpp DEPS wy_payments)\n")
  file(WRITE ${tree}/tests/payments/frm_jf_test.cpp "#include \"mainwindow/frm_main.h\"\n")
  # A business folder's core, and its windows over it and the dialogs.
  file(WRITE ${tree}/src/accountsets/set_store.h "#pragma once\n#include \"session/arg_array.h\"\n")
  file(WRITE ${tree}/src/session/arg_array.h "#pragma once\n")
  file(WRITE ${tree}/src/accountsets/CMakeLists.txt "wy_library(wy_accountsets SOURCES set_store.cpp DEPS wy_platform_ui)\n")
  file(WRITE ${tree}/src/accountsets/windows/dlg_db_man.h
    "#pragma once\n#include <QWidget>\n#include \"accountsets/set_store.h\"\n#include \"platform/ui/dialogs.h\"\n")
  file(WRITE ${tree}/src/accountsets/windows/CMakeLists.txt
    "wy_library(wy_accountsets_windows SOURCES dlg_db_man.cpp DEPS wy_accountsets Qt6::Widgets)\n")
  # The keys of two written kinds, each made where its kind is named for: the
  # schema's by the accountsets' core, a test's by a test.
  set(key_header "#pragma once\n#include \"platform/db/sql.h\"\nnamespace wy::db {\n")
  file(WRITE ${tree}/src/schema/written_schema.h "${key_header}struct Sql::Written::Schema {};\n}\n")
  file(WRITE ${tree}/tests/support/written_test_plant.h "${key_header}struct Sql::Written::TestPlant {};\n}\n")
  file(WRITE ${tree}/src/accountsets/set_store.cpp "#include \"accountsets/set_store.h\"\n#include \"schema/written_schema.h\"\n")
  file(APPEND ${tree}/tests/payments/frm_jf_test.cpp "#include \"support/written_test_plant.h\"\n")
endfunction()

set(failures "")
include(${CMAKE_CURRENT_LIST_DIR}/check_expectations.cmake)

write_tree(${WORK_DIR}/kept)
expect_check(${check} ${WORK_DIR}/kept holds "")

# Each case: its name, the file written into a copy of the tree, its text, and
# what the refusal names.
set(cases
  "angle_brackets|src/householders/frm_house_holder.cpp|#include <mainwindow/frm_main.h>\n|householders includes mainwindow/frm_main.h of the higher folder mainwindow"
  "parent_path|src/householders/frm_house_holder.cpp|#include \"../mainwindow/frm_main.h\"\n|householders includes ../mainwindow/frm_main.h of the higher folder mainwindow"
  "spaced_directive|src/householders/frm_house_holder.cpp|  #  include \"./../mainwindow/frm_main.h\"\n|householders includes ./../mainwindow/frm_main.h"
  "platform_angle_brackets|src/platform/ui/dialogs.cpp|#include <payments/frm_jf.h>\n|platform includes the business header payments/frm_jf.h"
  "platform_parent_path|src/platform/ui/dialogs.h|#include \"../../payments/frm_jf.h\"\n|platform includes the business header ../../payments/frm_jf.h"
  "engine_from_outside|src/widgets/grid_view.h|#include <platform/db/engine/core.h>\n|includes platform/db/engine/core.h, internal to platform/db"
  "engine_through_parent|src/widgets/grid_view.h|#include \"../platform/db/engine/core.h\"\n|includes ../platform/db/engine/core.h, internal to platform/db"
  "sqlite_outside_db|src/widgets/grid_view.h|#include <sqlite3.h>\n|includes sqlite3.h outside platform/db"
  "libpq_outside_db|src/payments/frm_jf.cpp|#include <libpq-fe.h>\n|includes libpq-fe.h outside platform/db"
  "deps_upwards|src/householders/CMakeLists.txt|wy_library(wy_householders SOURCES a.cpp\n  DEPS wy_widgets wy_mainwindow)\n|householders links wy_mainwindow of the higher folder mainwindow"
  "linked_apart|src/widgets/CMakeLists.txt|wy_library(wy_widgets SOURCES a.cpp DEPS wy_platform_ui)\ntarget_link_libraries(wy_widgets PUBLIC wy_payments)\n|widgets links wy_payments of the higher folder payments"
  "unranked_folder|src/gadgets/gadget.cpp|#include <QString>\n|folder gadgets has no rank"
  "macro_include|src/householders/frm_house_holder.cpp|#define H <mainwindow/frm_main.h>\n#include H\n|frm_house_holder.cpp: names a header through a macro"
  "commented_include|src/householders/frm_house_holder.cpp|#include /*c*/ <mainwindow/frm_main.h>\n|householders includes mainwindow/frm_main.h of the higher folder"
  "commented_hash|src/householders/frm_house_holder.cpp|#/**/include <mainwindow/frm_main.h>\n|householders includes mainwindow/frm_main.h of the higher folder"
  "continued_line|src/householders/frm_house_holder.cpp|#include \\\\n<mainwindow/frm_main.h>\n|householders includes mainwindow/frm_main.h of the higher folder"
  "inc_file|src/householders/rows.inc|#include <mainwindow/frm_main.h>\n|rows.inc: householders includes mainwindow/frm_main.h"
  "inl_file|src/householders/rows.inl|#include <mainwindow/frm_main.h>\n|rows.inl: householders includes mainwindow/frm_main.h"
  "sqlite_ext_outside_db|src/widgets/grid_view.h|#include <sqlite3ext.h>\n|includes sqlite3ext.h outside platform/db"
  "public_header_libpq|src/platform/db/connection.h|#include <libpq-fe.h>\n|a public header of platform/db includes libpq-fe.h"
  "standard_error|src/payments/frm_jf.cpp|int step = fprintf(stderr, \"STEP\")\n|frm_jf.cpp: writes to standard error"
  "standard_error_stream|src/widgets/grid_view.h|auto& out = std::cerr << 1\n|grid_view.h: writes to standard error"
  "debug_output|src/platform/ui/dialogs.cpp|auto out = qDebug()\n|dialogs.cpp: writes to standard error"
  "public_header_engine|src/platform/db/connection.h|#include \"engine/core.h\"\n|a public header of platform/db includes engine/core.h"
  "db_loop|src/platform/db/engine/core.h|#include \"../dialect/words.h\"\n|platform/db's engine includes ../dialect/words.h of its higher part dialect"
  "db_engine_asks_engine|src/platform/db/dialect/words.cpp|#include \"platform/db/sqlite/file_words.h\"\n|platform/db's dialect includes platform/db/sqlite/file_words.h of its higher part sqlite"
  "db_engines_beside|src/platform/db/sqlite/file_words.cpp|#include <platform/db/postgres/server_words.h>\n|platform/db's sqlite includes platform/db/postgres/server_words.h of postgres, which stands beside it"
  "db_public_class_below|src/platform/db/postgres/server.cpp|#include \"../connection.h\"\n|platform/db's postgres includes ../connection.h of its higher part layer"
  "db_unranked_part|src/platform/db/extra/more.cpp|#include \"platform/db/db_error.h\"\n|the part extra/ of platform/db has no rank"
  # A path written out may lead anywhere: a link elsewhere into src/.
  "absolute_include|src/householders/frm_house_holder.cpp|#include \"/elsewhere/src/mainwindow/frm_main.h\"\n|frm_house_holder.cpp: includes /elsewhere/src/mainwindow/frm_main.h by an absolute path"
  "absolute_angle_include|src/widgets/grid_view.h|#include </elsewhere/mainwindow/frm_main.h>\n|grid_view.h: includes /elsewhere/mainwindow/frm_main.h by an absolute path"
  "include_folder_outside|src/householders/CMakeLists.txt|wy_library(wy_householders SOURCES a.cpp DEPS wy_widgets)\ntarget_include_directories(wy_householders PRIVATE /elsewhere/src)\n|names the include folder /elsewhere/src, outside the source and build trees"
  "include_folder_above|src/widgets/CMakeLists.txt|wy_library(wy_widgets SOURCES a.cpp DEPS wy_platform_ui)\ninclude_directories(\${PROJECT_SOURCE_DIR}/../elsewhere)\n|names the include folder [$]{PROJECT_SOURCE_DIR}/../elsewhere, outside"
  "include_folder_in_expression|src/widgets/CMakeLists.txt|wy_library(wy_widgets SOURCES a.cpp DEPS wy_platform_ui)\ntarget_include_directories(wy_widgets PUBLIC $<BUILD_INTERFACE:/elsewhere>)\n|names the include folder [$]<BUILD_INTERFACE:/elsewhere>, outside"
  # A higher library by its file or by $<TARGET_FILE:…>.
  "linked_by_file|src/widgets/CMakeLists.txt|wy_library(wy_widgets SOURCES a.cpp DEPS wy_platform_ui)\ntarget_link_libraries(wy_widgets PUBLIC \${CMAKE_BINARY_DIR}/src/payments/libwy_payments.a)\n|widgets links wy_payments of the higher folder payments"
  "linked_by_target_file|src/widgets/CMakeLists.txt|wy_library(wy_widgets SOURCES a.cpp DEPS wy_platform_ui $<TARGET_FILE:wy_payments>)\n|widgets links wy_payments of the higher folder payments"
  # Each engine's header only in its own folder of the layer.
  "sqlite_in_engine|src/platform/db/engine/keyset_read.cpp|#include <sqlite3.h>\n|keyset_read.cpp: includes sqlite3.h, which only platform/db/sqlite/ includes"
  "sqlite_in_public_class|src/platform/db/recordset.cpp|#include \"sqlite3.h\"\n|recordset.cpp: includes sqlite3.h, which only platform/db/sqlite/ includes"
  "libpq_in_dialect|src/platform/db/dialect/parser.cpp|#include <libpq-fe.h>\n|parser.cpp: includes libpq-fe.h, which only platform/db/postgres/ includes"
  "libpq_in_sqlite|src/platform/db/sqlite/file_words.cpp|#include <libpq-fe.h>\n|file_words.cpp: includes libpq-fe.h, which only platform/db/postgres/ includes"
  "sqlite_in_postgres|src/platform/db/postgres/server.cpp|#include <sqlite3.h>\n|server.cpp: includes sqlite3.h, which only platform/db/sqlite/ includes"
  "mdbtools_in_sqlite|src/platform/db/sqlite/file_words.cpp|#include <mdbtools.h>\n|file_words.cpp: includes mdbtools.h, which only platform/db/jet/ includes"
  "mdbtools_outside_db|src/widgets/grid_view.h|#include <mdbtools.h>\n|grid_view.h: includes mdbtools.h outside platform/db"
  # The seam asks its engine; an engine's own words stay in its folder (a comment may name them).
  "pragma_in_engine|src/platform/db/engine/keys.cpp|// the engine's mark\nauto mark = \"PRAGMA data_version\"\n|keys.cpp: the seam names an engine's own word (PRAGMA d"
  "server_column_in_engine|src/platform/db/engine/core.h|#pragma once\nconstexpr auto hidden = \"wy_rowid\"\n|core.h: the seam names an engine's own word (wy_rowid"
  # A core asks nothing of a window: no header of Qt Widgets, of a windows
  # folder or of platform/ui's dialogs, and no link to either.
  "core_widgets_header|src/accountsets/set_copy.cpp|#include <QMessageBox>\n|the core accountsets includes QMessageBox of Qt Widgets"
  "core_widgets_folder|src/accountsets/set_copy.cpp|#include <QtWidgets/QDialog>\n|the core accountsets includes QtWidgets/QDialog of Qt Widgets"
  "core_windows_header|src/accountsets/set_copy.cpp|#include \"accountsets/windows/dlg_db_man.h\"\n|the core accountsets includes accountsets/windows/dlg_db_man.h of the windows accountsets/windows"
  "core_dialogs|src/accountsets/set_copy.cpp|#include \"platform/ui/dialogs.h\"\n|the core accountsets includes platform/ui/dialogs.h, a window or dialog of platform/ui"
  "core_links_widgets|src/accountsets/CMakeLists.txt|wy_library(wy_accountsets SOURCES a.cpp DEPS Qt6::Widgets)\n|the core accountsets links Qt6::Widgets"
  "core_links_windows|src/accountsets/CMakeLists.txt|wy_library(wy_accountsets SOURCES a.cpp)\ntarget_link_libraries(wy_accountsets PUBLIC wy_accountsets_windows)\n|the core accountsets links wy_accountsets_windows of the windows accountsets/windows"
  "engine_kind_in_engine|src/platform/db/engine/core.h|/* asks */ bool onServer = kind == Kind::Postgres\n|core.h: the seam names an engine's own word (Postgres"
  # Nor does any other source outside the engine's folder.
  "pragma_in_dialect|src/platform/db/dialect/parser.cpp|auto mark = \"PRAGMA data_version\"\n|parser.cpp: names an engine's own word (PRAGMA d[^ ]*) outside that engine's folder"
  "pragma_in_business|src/payments/frm_jf_man.cpp|auto mark = \"pragma data_version\"\n|frm_jf_man.cpp: names an engine's own word (pragma d"
  "server_call_in_layer|src/platform/db/connection.cpp|auto mark = \"SELECT pg_current_snapshot()\"\n|connection.cpp: names an engine's own word (pg_current_snapshot("
  "server_column_in_layer|src/platform/db/recordset.cpp|auto key = \"wy_rowid\"\n|recordset.cpp: names an engine's own word (wy_rowid)"
  # However the directive is spelt.
  "digraph_include|src/householders/frm_house_holder.cpp|%:include <mainwindow/frm_main.h>\n|householders includes mainwindow/frm_main.h of the higher folder"
  "spaced_digraph_include|src/householders/frm_house_holder.cpp| %: include \"../mainwindow/frm_main.h\"\n|householders includes ../mainwindow/frm_main.h of the higher folder"
  "import_directive|src/householders/frm_house_holder.cpp|#import <mainwindow/frm_main.h>\n|householders includes mainwindow/frm_main.h of the higher folder"
  "include_next_directive|src/householders/frm_house_holder.cpp|#include_next <mainwindow/frm_main.h>\n|householders includes mainwindow/frm_main.h of the higher folder"
  "vertical_tab_before|src/householders/frm_house_holder.cpp|\\v#include <mainwindow/frm_main.h>\n|householders includes mainwindow/frm_main.h of the higher folder"
  "form_feed_inside|src/householders/frm_house_holder.cpp|#\\finclude <mainwindow/frm_main.h>\n|householders includes mainwindow/frm_main.h of the higher folder"
  # An include folder however it is named.
  "include_folder_property|src/widgets/CMakeLists.txt|wy_library(wy_widgets SOURCES a.cpp DEPS wy_platform_ui)\nset_property(TARGET wy_widgets APPEND PROPERTY INCLUDE_DIRECTORIES /elsewhere)\n|widgets/CMakeLists.txt: sets include folders through a property"
  "include_folder_option|src/widgets/CMakeLists.txt|wy_library(wy_widgets SOURCES a.cpp DEPS wy_platform_ui)\ntarget_compile_options(wy_widgets PRIVATE -I/elsewhere)\n|widgets/CMakeLists.txt: names an include folder through the compiler option -I/elsewhere"
  "include_folder_system_option|src/widgets/CMakeLists.txt|wy_library(wy_widgets SOURCES a.cpp DEPS wy_platform_ui)\ntarget_compile_options(wy_widgets PRIVATE \"-isystem\" \"\${PROJECT_SOURCE_DIR}/src/mainwindow\")\n|widgets/CMakeLists.txt: names an include folder through the compiler option -isystem"
  "include_folder_variable|src/widgets/CMakeLists.txt|wy_library(wy_widgets SOURCES a.cpp DEPS wy_platform_ui)\nset(there /elsewhere)\ntarget_include_directories(wy_widgets PRIVATE \${there})\n|widgets/CMakeLists.txt: names the include folder [$]{there} through a variable"
  # A higher library however it is linked.
  "linked_by_property|src/widgets/CMakeLists.txt|wy_library(wy_widgets SOURCES a.cpp DEPS wy_platform_ui)\nset_property(TARGET wy_widgets APPEND PROPERTY LINK_LIBRARIES wy_payments)\n|widgets links wy_payments of the higher folder payments"
  "linked_by_option|src/widgets/CMakeLists.txt|wy_library(wy_widgets SOURCES a.cpp DEPS wy_platform_ui)\ntarget_link_options(wy_widgets PUBLIC $<TARGET_FILE:wy_payments>)\n|widgets links wy_payments of the higher folder payments"
  "linked_by_variable|src/widgets/CMakeLists.txt|wy_library(wy_widgets SOURCES a.cpp DEPS wy_platform_ui)\nset(upper wy_pay)\ntarget_link_libraries(wy_widgets PUBLIC \${upper}ments)\n|names the library [$]{upper}ments through a variable"
  "linked_in_included_file|src/widgets/links.cmake|target_link_libraries(wy_widgets PUBLIC -lwy_payments)\n|widgets links wy_payments of the higher folder payments"
  # A written kind's key only where its kind is named for, and defined nowhere else.
  "schema_key_in_window|src/accountsets/windows/dlg_db_man.cpp|#include \"schema/written_schema.h\"\n|dlg_db_man.cpp: includes schema/written_schema.h, the key of the written kind Schema, which only the cores of schema/ and accountsets/ make"
  "schema_key_in_header_beside|src/accountsets/windows/dlg_db_man.h|#pragma once\n#include <schema/written_schema.h>\n|dlg_db_man.h: includes schema/written_schema.h, the key of the written kind Schema"
  "schema_key_in_test|tests/payments/frm_jf_test.cpp|#include \"schema/written_schema.h\"\n|frm_jf_test.cpp: includes schema/written_schema.h, the key of the written kind Schema"
  "test_key_in_program|src/payments/frm_jf.cpp|#include \"../../tests/support/written_test_plant.h\"\n|frm_jf.cpp: includes ../../tests/support/written_test_plant.h, the key of the written kind TestPlant, which only tests/ and bench/ make"
  "schema_key_defined_again|src/accountsets/windows/dlg_db_man.cpp|namespace wy::db {\nstruct Sql::Written::Schema {}\n}\n|dlg_db_man.cpp: defines the key of the written kind Schema, which only src/schema/written_schema.h defines"
  "test_key_defined_in_program|src/payments/frm_jf.cpp|struct wy::db::Sql::Written::TestPlant final {}\n|frm_jf.cpp: defines the key of the written kind TestPlant"
  "key_defined_through_another_name|src/payments/frm_jf.cpp|template <typename Kinds>\nstruct Kinds :: Schema\n{\n}\n|frm_jf.cpp: defines the key of the written kind Schema"
  "second_key_in_a_key_header|tests/support/written_test_plant.h|struct wy::db::Sql::Written::TestPlant {}\nstruct wy::db::Sql::Written::Schema {}\n|written_test_plant.h: defines the key of the written kind Schema"
)
string(ASCII 11 vertical_tab)
string(ASCII 12 form_feed)
foreach(case ${cases})
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 file)
  list(GET parts 2 text)
  list(GET parts 3 fragment)
  string(REPLACE "\\n" "\n" text "${text}")
  string(REPLACE "\\v" "${vertical_tab}" text "${text}")
  string(REPLACE "\\f" "${form_feed}" text "${text}")
  string(REGEX REPLACE "([.+()])" "\\\\\\1" fragment "${fragment}")
  write_tree(${WORK_DIR}/${name})
  file(WRITE ${WORK_DIR}/${name}/${file} "${text}")
  expect_check(${check} ${WORK_DIR}/${name} broken "${fragment}")
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "The include rules let these pass:\n${text}")
endif()
message(STATUS "Each way around the include rules is refused.")
