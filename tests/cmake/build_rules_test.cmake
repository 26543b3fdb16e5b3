# The check after the build (cmake/check_build.cmake) catches what the check
# of the sources cannot see: a small project of a few folders is built with
# Ninja; kept, its build passes; a rule broken after the configure fails the
# next build; and each way around the rules, written in then, is named.
#   cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch folder> -DNINJA=<ninja>
#         -DCXX=<compiler> -P tests/cmake/build_rules_test.cmake

# A folder of src/ holding one library of the files *.cpp found in it.
function(write_folder tree folder deps)
  string(MAKE_C_IDENTIFIER "${folder}" name)
  file(WRITE ${tree}/src/${folder}/CMakeLists.txt
    "file(GLOB here CONFIGURE_DEPENDS *.cpp)\nwy_library(wy_${name} SOURCES \${here} DEPS ${deps})\n")
  file(WRITE ${tree}/src/${folder}/${name}.cpp "int ${name}() { return 0; }\n")
endfunction()

# The tree that keeps the rules: the layer under everything, the main window
# above the business.
function(write_tree tree)
  file(REMOVE_RECURSE ${tree})
  file(WRITE ${tree}/CMakeLists.txt
    "cmake_minimum_required(VERSION 3.25)\nproject(layers LANGUAGES CXX)\nfind_package(Qt6 REQUIRED COMPONENTS Widgets PrintSupport)\n"
    "include(${SOURCE_DIR}/cmake/wy.cmake)\ninclude(${SOURCE_DIR}/cmake/layer_check.cmake)\n"
    "add_subdirectory(src)\nadd_subdirectory(tests)\nwy_check_layers_after_build()\n")
  # A core's tests, on the main of a core's tests.
  file(WRITE ${tree}/tests/CMakeLists.txt "add_subdirectory(support)\nadd_subdirectory(reports)\n")
  file(WRITE ${tree}/tests/support/CMakeLists.txt "add_library(wy_core_test_support STATIC core_test_main.cpp)\n")
  file(WRITE ${tree}/tests/support/core_test_main.cpp "int main() { return 0; }\n")
  file(WRITE ${tree}/tests/reports/CMakeLists.txt
    "add_executable(test_reports reports_test.cpp)\n"
    "target_link_libraries(test_reports PRIVATE wy_reports wy_core_test_support)\n")
  file(WRITE ${tree}/tests/reports/reports_test.cpp "int reports_test() { return 0; }\n")
  file(WRITE ${tree}/src/CMakeLists.txt "wy_add_subfolders()\n")
  file(WRITE ${tree}/src/platform/CMakeLists.txt "wy_add_subfolders()\n")
  write_folder(${tree} platform/db "")
  # The layer's parts in folders of their own.
  file(WRITE ${tree}/src/platform/db/CMakeLists.txt
    "file(GLOB_RECURSE here CONFIGURE_DEPENDS *.cpp)\nwy_library(wy_platform_db SOURCES \${here})\n")
  file(WRITE ${tree}/src/platform/db/connection.h "#pragma once\nint connections();\n")
  file(WRITE ${tree}/src/platform/db/engine/core.h "#pragma once\nint fileVersion();\n")
  file(WRITE ${tree}/src/platform/db/sqlite/file.cpp
    "#include \"platform/db/engine/core.h\"\n#include <sqlite3.h>\n"
    "int fileVersion() { return sqlite3_libversion_number(); }\n")
  file(WRITE ${tree}/src/platform/db/connection.cpp
    "#include \"platform/db/connection.h\"\n#include \"platform/db/engine/core.h\"\n"
    "int connections() { return fileVersion() > 0; }\n")
  write_folder(${tree} services "")
  write_folder(${tree} session wy_platform_db)
  file(WRITE ${tree}/src/session/session.cpp "#include \"platform/db/connection.h\"\n")
  write_folder(${tree} schema "")
  write_folder(${tree} expressions "")
  write_folder(${tree} widgets "")
  write_folder(${tree} startup "")
  write_folder(${tree} billprint "")
  # A business folder's core and its windows over it.
  write_folder(${tree} accountsets "")
  file(APPEND ${tree}/src/accountsets/CMakeLists.txt "wy_add_subfolders()\n")
  write_folder(${tree} accountsets/windows wy_accountsets)
  file(WRITE ${tree}/src/accountsets/windows/window.h "#pragma once\n")
  # The schema's key (db::Sql::Written), made by the accountsets' core
  # through a header of its own.
  file(WRITE ${tree}/src/schema/written_schema.h "#pragma once\n")
  file(WRITE ${tree}/src/accountsets/copy.h "#pragma once\n#include \"schema/written_schema.h\"\n")
  file(WRITE ${tree}/src/accountsets/copy.cpp "#include \"accountsets/copy.h\"\n")
  write_folder(${tree} payments wy_session)
  file(WRITE ${tree}/src/payments/frm_jf.h "#pragma once\n")
  write_folder(${tree} reports wy_platform_db)
  write_folder(${tree} mainwindow wy_payments)
  file(WRITE ${tree}/src/mainwindow/frm_main.h "#pragma once\n#include \"payments/frm_jf.h\"\n")
endfunction()

set(failures "")
# Configures (when asked) and builds tree; what it said comes back on one line.
function(build tree configure out_result out_said)
  set(said "")
  set(result 0)
  if(configure)
    execute_process(COMMAND ${CMAKE_COMMAND} -S ${tree} -B ${tree}/build -G Ninja -DCMAKE_MAKE_PROGRAM=${NINJA}
                            -DCMAKE_CXX_COMPILER=${CXX}
      RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    set(said "${out}${err}")
  endif()
  if(result EQUAL 0)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${tree}/build
      RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    string(APPEND said "${out}${err}")
  endif()
  string(REGEX REPLACE "[ \n]+" " " said "${said}")
  set(${out_result} ${result} PARENT_SCOPE)
  set(${out_said} "${said}" PARENT_SCOPE)
endfunction()

function(expect_named said what fragment)
  if(NOT said MATCHES "${fragment}")
    list(APPEND failures "${what}: the build should be refused naming \"${fragment}\": ${said}")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# Kept, the build passes; a rule broken after the configure stops the next
# build, and the check of the test run names it too.
set(kept ${WORK_DIR}/kept)
write_tree(${kept})
build(${kept} TRUE result said)
if(NOT result EQUAL 0 OR NOT said MATCHES "Layer rules hold")
  list(APPEND failures "kept: the build should pass: ${said}")
endif()
file(APPEND ${kept}/src/session/session.cpp "#include <mainwindow/frm_main.h>\n")
set(late "session/CMakeFiles/wy_session\\.dir/session\\.cpp\\.o: session includes src/mainwindow/frm_main\\.h of the higher folder mainwindow")
build(${kept} FALSE result said)
if(result EQUAL 0)
  list(APPEND failures "after the configure: the build should fail: ${said}")
endif()
expect_named("${said}" "after the configure" "${late}")
execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${kept} -DBUILD_DIR=${kept}/build -DNINJA=${NINJA}
                        -P ${SOURCE_DIR}/cmake/check_build.cmake
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX REPLACE "[ \n]+" " " said "${out}${err}")
if(result EQUAL 0)
  list(APPEND failures "the test run's check should fail: ${said}")
endif()
expect_named("${said}" "the test run's check" "${late}")

# Each way around the rules, written into the same tree (its build configures
# again by itself): what it writes, and what the refusal names.
set(tree ${kept})
set(higher "includes src/mainwindow/frm_main\\.h of the higher folder mainwindow")
# A header named through a macro.
file(WRITE ${tree}/src/session/macro_include.cpp "#define H <mainwindow/frm_main.h>\n#include H\n")
list(APPEND ways "macro_include\\.cpp\\.o: session ${higher}")
# A header generated into the build folder that includes a higher one.
file(APPEND ${tree}/src/session/CMakeLists.txt
  "file(WRITE \${CMAKE_CURRENT_BINARY_DIR}/made/made.h \"#include <mainwindow/frm_main.h>\\n\")\n"
  "target_include_directories(wy_session PRIVATE \${CMAKE_CURRENT_BINARY_DIR}/made)\n")
file(WRITE ${tree}/src/session/generated_include.cpp "#include \"made.h\"\n")
list(APPEND ways "generated_include\\.cpp\\.o: session ${higher}")
# An INTERFACE target made in src/CMakeLists.txt that links a higher library.
file(WRITE ${tree}/src/CMakeLists.txt
  "add_library(wy_bridge INTERFACE)\ntarget_link_libraries(wy_bridge INTERFACE wy_mainwindow)\nwy_add_subfolders()\n")
file(APPEND ${tree}/src/services/CMakeLists.txt "target_link_libraries(wy_services PUBLIC wy_bridge)\n")
list(APPEND ways "libwy_services\\.a: services links wy_mainwindow of the higher folder mainwindow")
# A library named by a variable.
file(APPEND ${tree}/src/schema/CMakeLists.txt "set(upper wy_payments)\ntarget_link_libraries(wy_schema PUBLIC \${upper})\n")
list(APPEND ways "libwy_schema\\.a: schema links wy_payments of the higher folder payments")
# A library named by $<TARGET_NAME:…>.
file(APPEND ${tree}/src/expressions/CMakeLists.txt
  "target_link_libraries(wy_expressions PUBLIC $<TARGET_NAME:wy_reports>)\n")
list(APPEND ways "libwy_expressions\\.a: expressions links wy_reports of the higher folder reports")
# A comment inside the directive, before it, and a continued line.
file(WRITE ${tree}/src/widgets/commented_include.cpp "#include /*c*/ <mainwindow/frm_main.h>\n")
list(APPEND ways "commented_include\\.cpp\\.o: widgets ${higher}")
file(WRITE ${tree}/src/widgets/commented_hash.cpp "#/**/include <mainwindow/frm_main.h>\n")
list(APPEND ways "commented_hash\\.cpp\\.o: widgets ${higher}")
file(WRITE ${tree}/src/widgets/continued_line.cpp "#include \\\n<mainwindow/frm_main.h>\n")
list(APPEND ways "continued_line\\.cpp\\.o: widgets ${higher}")
# A digraph, #import and a vertical tab before the directive.
file(WRITE ${tree}/src/widgets/digraph_include.cpp "%:include <mainwindow/frm_main.h>\n")
list(APPEND ways "digraph_include\\.cpp\\.o: widgets ${higher}")
file(WRITE ${tree}/src/widgets/import_directive.cpp "#import <mainwindow/frm_main.h>\n")
list(APPEND ways "import_directive\\.cpp\\.o: widgets ${higher}")
string(ASCII 11 vertical_tab)
file(WRITE ${tree}/src/widgets/vertical_tab.cpp "${vertical_tab}#include <mainwindow/frm_main.h>\n")
list(APPEND ways "vertical_tab\\.cpp\\.o: widgets ${higher}")
# An .inc and an .inl file.
file(WRITE ${tree}/src/startup/rows.inc "#include <mainwindow/frm_main.h>\n")
file(WRITE ${tree}/src/startup/with_inc.cpp "#include \"rows.inc\"\n")
list(APPEND ways "with_inc\\.cpp\\.o: startup ${higher}")
file(WRITE ${tree}/src/startup/rows.inl "#include <mainwindow/frm_main.h>\n")
file(WRITE ${tree}/src/startup/with_inl.cpp "#include \"rows.inl\"\n")
list(APPEND ways "with_inl\\.cpp\\.o: startup ${higher}")
# An engine's header outside the layer.
file(WRITE ${tree}/src/billprint/engine_ext.cpp "#include <sqlite3ext.h>\n")
list(APPEND ways "engine_ext\\.cpp\\.o: includes [^ ]*/sqlite3ext\\.h outside platform/db")
# A public header of the layer that includes an engine's header, whether
# code outside the layer includes it yet or not.
file(WRITE ${tree}/src/platform/db/connection.h "#pragma once\n#include <sqlite3.h>\nint connections();\n")
list(APPEND ways "wy_layer_surface\\.dir/[^ ]*: includes [^ ]*/sqlite3\\.h outside platform/db")
# An include by an absolute path, and an include folder, outside the trees
# whose links lead into src/; a header that is there itself.
set(elsewhere ${WORK_DIR}/elsewhere)
file(REMOVE_RECURSE ${elsewhere})
file(MAKE_DIRECTORY ${elsewhere})
file(CREATE_LINK ${tree}/src/mainwindow ${elsewhere}/upper SYMBOLIC)
file(WRITE ${elsewhere}/plain.h "#pragma once\n")
file(WRITE ${tree}/src/widgets/absolute_include.cpp "#include \"${elsewhere}/upper/frm_main.h\"\n")
list(APPEND ways "absolute_include\\.cpp\\.o: widgets includes src/mainwindow/frm_main\\.h \\(through [^)]*\\) of the higher folder")
file(APPEND ${tree}/src/startup/CMakeLists.txt "target_include_directories(wy_startup PRIVATE ${elsewhere})\n")
file(WRITE ${tree}/src/startup/folder_include.cpp "#include \"upper/frm_main.h\"\n")
list(APPEND ways "folder_include\\.cpp\\.o: startup includes src/mainwindow/frm_main\\.h \\(through [^)]*\\) of the higher folder")
file(WRITE ${tree}/src/startup/plain_include.cpp "#include \"plain.h\"\n")
list(APPEND ways "plain_include\\.cpp\\.o: includes [^ ]*/elsewhere/plain\\.h from outside the source and build trees")
# A higher library by its file, and by $<TARGET_FILE:…>.
file(APPEND ${tree}/src/widgets/CMakeLists.txt
  "target_link_libraries(wy_widgets PUBLIC \${CMAKE_BINARY_DIR}/src/reports/libwy_reports.a)\n")
list(APPEND ways "libwy_widgets\\.a: widgets links wy_reports of the higher folder reports")
file(APPEND ${tree}/src/billprint/CMakeLists.txt "target_link_libraries(wy_billprint PUBLIC $<TARGET_FILE:wy_payments>)\n")
list(APPEND ways "libwy_billprint\\.a: billprint links wy_payments of the higher folder payments")
# A higher library passed on through the property, and named in a link option.
file(APPEND ${tree}/src/session/CMakeLists.txt
  "set_property(TARGET wy_session APPEND PROPERTY INTERFACE_LINK_LIBRARIES wy_payments)\n")
list(APPEND ways "libwy_session\\.a: session links wy_payments of the higher folder payments")
file(APPEND ${tree}/src/startup/CMakeLists.txt "target_link_options(wy_startup INTERFACE $<TARGET_FILE:wy_reports>)\n")
list(APPEND ways "libwy_startup\\.a: startup links wy_reports of the higher folder reports")
file(APPEND ${tree}/src/schema/CMakeLists.txt "target_link_options(wy_schema INTERFACE -lwy_mainwindow)\n")
list(APPEND ways "libwy_schema\\.a: schema links wy_mainwindow of the higher folder mainwindow")
# An engine's header in another part of the layer than its engine's folder.
file(WRITE ${tree}/src/platform/db/engine/keyset_read.cpp "#include <sqlite3.h>\n")
list(APPEND ways "keyset_read\\.cpp\\.o: includes [^ ]*/sqlite3\\.h, which only platform/db/sqlite/ includes")
file(WRITE ${tree}/src/platform/db/dialect/parser.cpp "#include <postgresql/libpq-fe.h>\n")
list(APPEND ways "parser\\.cpp\\.o: includes [^ ]*/libpq-fe\\.h, which only platform/db/postgres/ includes")
file(WRITE ${tree}/src/platform/db/sqlite/server_too.cpp "#include <postgresql/libpq-fe.h>\n")
list(APPEND ways "server_too\\.cpp\\.o: includes [^ ]*/libpq-fe\\.h, which only platform/db/postgres/ includes")
# libmdb's header, written here as the machine may not have it.
file(WRITE ${elsewhere}/mdb/mdbtools.h "#pragma once\n")
file(APPEND ${tree}/src/platform/db/CMakeLists.txt "target_include_directories(wy_platform_db PRIVATE ${elsewhere}/mdb)\n")
file(WRITE ${tree}/src/platform/db/sqlite/jet_too.cpp "#include <mdbtools.h>\n")
list(APPEND ways "jet_too\\.cpp\\.o: includes [^ ]*/mdbtools\\.h, which only platform/db/jet/ includes")

# A core that reaches for a window: Qt Widgets' header and library, its
# own windows' header and library.
file(APPEND ${tree}/src/accountsets/CMakeLists.txt
  "target_link_libraries(wy_accountsets PUBLIC Qt6::Widgets wy_accountsets_windows)\n")
file(WRITE ${tree}/src/accountsets/asks.cpp "#include <QMessageBox>\n")
list(APPEND ways "libwy_accountsets\\.a: the core accountsets links Qt6::Widgets")
list(APPEND ways "asks\\.cpp\\.o: the core accountsets includes [^ ]*/QtWidgets/QMessageBox of Qt Widgets")
list(APPEND ways "libwy_accountsets\\.a: the core accountsets links wy_accountsets_windows of the windows accountsets/windows")
file(WRITE ${tree}/src/accountsets/reach.cpp "#include \"accountsets/windows/window.h\"\n")
list(APPEND ways "reach\\.cpp\\.o: the core accountsets includes src/accountsets/windows/window\\.h of the windows")
# A window that reaches the schema's key through its core's header.
file(WRITE ${tree}/src/accountsets/windows/copy_window.cpp "#include \"accountsets/copy.h\"\n")
list(APPEND ways "windows/CMakeFiles/wy_accountsets_windows\\.dir/copy_window\\.cpp\\.o: includes src/schema/written_schema\\.h, the key of the written kind Schema")
# A core that links Qt Widgets through a floor below it, which links a
# library of Qt's that links Qt Widgets; and that core's tests.
file(APPEND ${tree}/src/platform/db/CMakeLists.txt "target_link_libraries(wy_platform_db PUBLIC Qt6::PrintSupport)\n")
list(APPEND ways "libwy_reports\\.a: the core reports links Qt Widgets through wy_platform_db")
list(APPEND ways "tests/reports/test_reports: a core's tests link Qt Widgets")

build(${tree} FALSE result said)
if(result EQUAL 0)
  list(APPEND failures "ways: the build should fail: ${said}")
endif()
foreach(fragment ${ways})
  expect_named("${said}" "ways" "${fragment}")
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "The check after the build let these pass:\n${text}")
endif()
message(STATUS "Each way around the layer rules fails the build.")
