# Only a string literal makes the text of a statement (src/platform/db/sql.h):
# a small source passing literals compiles, and each copy of it that passes
# text built while the program runs, a value spliced in, does not, nor an
# array filled while it runs, whatever its storage; nor does one that hands
# such a text to an entry point of the layer that takes an Sql. A text the
# program composes comes in under its kind's key, which a source of src/ makes
# only with its kind's header, and never a test's.
#   cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch folder> -DCXX=<compiler>
#         -DINCLUDES=<Qt Core's include folders> -P tests/cmake/sql_literal_test.cmake
set(flags -std=c++20 -fPIC -fsyntax-only -I${SOURCE_DIR}/src)
foreach(folder ${INCLUDES})
  list(APPEND flags -I${folder})
endforeach()

set(failures "")
set(headers "#include \"platform/db/sql.h\"\nnamespace wy::db { class Connection; }\n")
# Compiles the source written for name; a failure noted unless the outcome (holds or refused) is met.
# A macro, so that the failure lands in the calling function's list.
macro(judge_compile name outcome)
  execute_process(COMMAND ${CXX} ${flags} ${ARGN} ${WORK_DIR}/${name}.cpp RESULT_VARIABLE result ERROR_VARIABLE said)
  if("${outcome}" STREQUAL "holds" AND NOT result EQUAL 0)
    list(APPEND failures "${name}: should compile: ${said}")
  elseif("${outcome}" STREQUAL "refused" AND result EQUAL 0)
    list(APPEND failures "${name}: should not compile")
  endif()
endmacro()

# Compiles the call with the statement given, after the headers; outcome holds or refused.
function(expect_compile name before statement outcome)
  file(WRITE ${WORK_DIR}/${name}.cpp
    "${headers}using namespace Qt::StringLiterals;\n"
    "int run(const wy::db::Sql& sql) { return int(sql.text().size()); }\n"
    "int statement(long long period, const QString& code, wy::db::Connection& connection) {\n"
    "  (void)connection;\n  ${before}\n  return run(${statement});\n}\n")
  judge_compile(${name} ${outcome})
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# The same through the connection's own entry points, which take only an Sql.
function(expect_connection_compile name statement outcome)
  file(WRITE ${WORK_DIR}/${name}.cpp
    "#include \"platform/db/bound_statement.h\"\n#include \"platform/db/connection.h\"\n"
    "using namespace Qt::StringLiterals;\n"
    "bool statement(wy::db::Connection& connection, long long period, const QString& code) {\n"
    "  (void)period, (void)code;\n  return ${statement}.isError();\n}\n")
  judge_compile(${name} ${outcome})
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# A whole source, after sql.h; further arguments are the compiler's.
function(expect_source name text outcome)
  file(WRITE ${WORK_DIR}/${name}.cpp "#include \"platform/db/sql.h\"\n${text}")
  judge_compile(${name} ${outcome} ${ARGN})
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
# Qt's string, which every source reads first, compiled once: the compiler
# finds its precompiled form beside the header (clang's .pch, GCC's .gch), or
# reads the header where it cannot use it.
file(WRITE ${WORK_DIR}/qt_string.h "#include <QString>\n")
execute_process(COMMAND ${CXX} --version OUTPUT_VARIABLE version)
set(precompiled gch)
if(version MATCHES "clang")
  set(precompiled pch)
endif()
list(REMOVE_ITEM flags -fsyntax-only)
execute_process(COMMAND ${CXX} ${flags} -x c++-header ${WORK_DIR}/qt_string.h -o ${WORK_DIR}/qt_string.h.${precompiled})
list(APPEND flags -fsyntax-only -include ${WORK_DIR}/qt_string.h)
expect_compile(literal "(void)period, (void)code;" "u\"SELECT * FROM MM用户 WHERE 用户编号 = ?\"" holds)
expect_compile(joined_literals "(void)period, (void)code;" "u\"SELECT * FROM MM用户 \" \"WHERE 用户编号 = ?\"" holds)
expect_compile(joined_with_plus "(void)period, (void)code;"
  "wy::db::Sql(u\"SELECT * FROM MM用户\") + u\" WHERE 用户编号 = ?\"" holds)
expect_compile(narrow_literal "(void)period, (void)code;" "\"SELECT * FROM MM用户 WHERE 用户编号 = ?\"" holds)
expect_compile(a_name "(void)period;" "wy::db::Sql(u\"DROP VIEW \") + wy::db::Sql::name(code)" holds)
expect_compile(narrow_text_and_value "(void)period;" "\"SELECT * FROM MM用户 WHERE 用户编号 = \" + code" refused)
expect_compile(joined_with_a_value "(void)period;" "wy::db::Sql(u\"SELECT * FROM MM用户 WHERE 用户编号 = \") + code" refused)
expect_compile(text_and_value "(void)period;" "u\"SELECT * FROM MM用户 WHERE 用户编号 = '\"_s + code + u\"'\"_s" refused)
expect_compile(number "(void)code;" "u\"SELECT * FROM 交费 WHERE 期间 = \"_s + QString::number(period)" refused)
expect_compile(text_of_a_value "(void)period;" "code" refused)
expect_compile(pointer "(void)period, (void)code; const char16_t* text = u\"SELECT 1\";" "text" refused)
# The entry points themselves: a literal opens, a text built while running does not.
set(headers "#include \"platform/db/forward_reader.h\"\n#include \"platform/db/recordset.h\"\n"
  "#include \"platform/db/sql_fragment.h\"\n#include \"platform/db/write_steps.h\"\n")
string(CONCAT headers ${headers})
set(code_only "(void)period;")
expect_compile(recordset_opens_a_literal "${code_only} wy::db::Recordset rows; (void)rows.open(u\"SELECT 1\", connection);"
  "u\"\"" holds)
expect_compile(recordset_open "${code_only} wy::db::Recordset rows; (void)rows.open(code, connection);" "u\"\"" refused)
expect_compile(forward_reader_open "${code_only} wy::db::ForwardReader rows; (void)rows.open(code, connection);" "u\"\""
  refused)
expect_compile(write_steps_run
  "${code_only} wy::db::WriteSteps steps(connection, code); (void)steps.run(code, u\"DELETE FROM t WHERE k = \"_s + code);"
  "u\"\"" refused)
expect_compile(fragment_text "${code_only} wy::db::SqlFragment where(u\"k = \"_s + code);" "where.text" refused)
# A keyset cursor's findings and narrowed reads: fragments of literals, their values bound.
set(bound_value "wy::db::SqlFragment found(u\"SELECT k FROM t\"); found.bind(u\" WHERE a = \", code);")
expect_compile(recordset_findings_and_narrowed_of_literals
  "${code_only} ${bound_value} wy::db::Recordset rows; (void)rows.readRows({}, found, {});
   (void)rows.requeryApart({{found, found}}, {}, {});" "u\"\"" holds)
expect_compile(recordset_finding_rows
  "${code_only} wy::db::Recordset::Finding finding{u\"SELECT k FROM t WHERE a = \"_s + code, {}};" "u\"\"" refused)
expect_compile(recordset_finding_once_written
  "${code_only} ${bound_value} wy::db::Recordset::Finding finding{found, u\"SELECT k FROM t WHERE a = \"_s + code};"
  "u\"\"" refused)
expect_compile(recordset_read_rows
  "${code_only} wy::db::Recordset rows; (void)rows.readRows({}, u\"SELECT k FROM t WHERE a = \"_s + code, {});"
  "u\"\"" refused)
expect_compile(array_filled_while_running
  "(void)code; char16_t text[] = u\"SELECT 0\"; text[7] = char16_t(u'0' + period % 10);" "text" refused)
# An array of static storage has an address the compiler knows, but the
# characters it holds are written while the program runs: its text is read
# as the program compiles, and so refused.
set(typed "int run(const wy::db::Sql& sql) { return int(sql.text().size()); }\n")
expect_source(namespace_array "char16_t text[64] = u\"SELECT 1\";\n${typed}
int statement(const QString& code) {\n  code.toWCharArray(reinterpret_cast<wchar_t*>(text));\n  return run(text);\n}\n"
  refused)
expect_source(copied_by_strncpy "#include <cstring>\nchar text[64];\n${typed}
int statement(const char* typed) {\n  std::strncpy(text, typed, sizeof text - 1);\n  return run(text);\n}\n" refused)
expect_source(function_local_static "#include <cstring>\n${typed}
int statement(const char* typed) {\n  static char text[64];\n  std::strncpy(text, typed, sizeof text - 1);\n  return run(text);\n}\n"
  refused)
expect_source(class_template_static_member
  "${typed}template <typename T> struct Typed { static char16_t text[16]; };
template <typename T> char16_t Typed<T>::text[16] = u\"SELECT 1\";
int statement(char16_t digit) {\n  Typed<int>::text[7] = digit;\n  return run(Typed<int>::text);\n}\n" refused)
expect_source(const_array "const char16_t text[] = u\"SELECT 1\";\n${typed}int statement() { return run(text); }\n" refused)
expect_source(unterminated_constant "constexpr char16_t text[] = {u'S', u'E'};\n${typed}int statement() { return run(text); }\n"
  refused)
# A constant is what the compiler reads: a literal by a name of its own.
expect_source(constant_array "constexpr char16_t text[] = u\"SELECT 1\";\n${typed}int statement() { return run(text); }\n"
  holds)
expect_connection_compile(execute_array_filled_while_running
  "[&] { static char16_t typed[64]; code.toWCharArray(reinterpret_cast<wchar_t*>(typed)); return connection.execute(typed); }()"
  refused)

# A text composed while the program runs: under a kind's key, made where its
# header is included (which header a folder may include is the include
# rules' to say: cmake/layer_rules.cmake); without it, or under a kind of
# one's own, it does not compile, and a source of src/ does not find a test's.
set(composed "${typed}int statement(const QString& code) { return run(wy::db::Sql::asWritten(code, ")
expect_source(schema_key_made "#include \"schema/written_schema.h\"\n${composed}wy::db::Sql::Written::Schema{})); }\n"
  holds)
expect_source(schema_key_without_its_header "${composed}wy::db::Sql::Written::Schema{})); }\n" refused)
expect_source(test_key_from_the_program
  "#include \"support/written_test_plant.h\"\n${composed}wy::db::Sql::Written::TestPlant{})); }\n" refused)
expect_source(test_key_in_a_test
  "#include \"support/written_test_plant.h\"\n${composed}wy::db::Sql::Written::TestPlant{})); }\n" holds
  -I${SOURCE_DIR}/tests)
expect_source(kind_of_its_own "struct Mine {};\n${composed}Mine{})); }\n" refused)
expect_source(key_by_reference_unmade
  "${composed}*static_cast<const wy::db::Sql::Written::Schema*>(nullptr))); }\n" refused)
expect_connection_compile(execute_literal "connection.execute(u\"DELETE FROM 交费 WHERE 期间 = 0\")" holds)
expect_connection_compile(execute_text "connection.execute(u\"DELETE FROM 交费 WHERE 用户编号 = '\"_s + code + u\"'\"_s)"
  refused)
expect_connection_compile(bound_with_a_number
  "wy::db::executeBound(connection, u\"DELETE FROM 交费 WHERE 期间 = \"_s + QString::number(period), {})" refused)

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "The text of a statement took what it should refuse:\n${text}")
endif()
message(STATUS "Only literals make the text of a statement.")
