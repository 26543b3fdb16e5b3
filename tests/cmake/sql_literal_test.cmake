# Only a string literal makes the text of a statement (src/platform/db/sql.h):
# a small source passing literals compiles, and each copy of it that passes
# text built while the program runs, a value spliced in, does not; nor does
# one that hands such a text to an entry point of the layer that takes an Sql.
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
  execute_process(COMMAND ${CXX} ${flags} ${WORK_DIR}/${name}.cpp RESULT_VARIABLE result ERROR_VARIABLE said)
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

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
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
