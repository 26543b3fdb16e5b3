# The check of bound values (cmake/check_bound_values.cmake) refuses each
# form of a value spliced into a statement: a small tree of bound statements,
# messages that quote and readers of quoted texts passes, and each copy of it
# with one splice (in src/ or tools/, in any C++ file) is refused, naming the
# file, the line and the form.
#   cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch folder> -P tests/cmake/bound_values_test.cmake
set(check ${SOURCE_DIR}/cmake/check_bound_values.cmake)

# The tree that binds its values: statements with marks, names in brackets,
# messages that quote a name, the allowed quote helpers; every entry of the
# allow-list is there.
function(write_tree tree)
  file(REMOVE_RECURSE ${tree})
  file(STRINGS ${check} entries REGEX "^  \"src/[^|]+\\|")
  foreach(entry ${entries})
    string(REGEX REPLACE "^  \"([^|]+)\\|.*$" "\\1" path "${entry}")
    file(WRITE ${tree}/${path} "QString quoted = u\"'\"_s + FixQuote(text) + u\"'\"_s;\n")
  endforeach()
  file(WRITE ${tree}/src/payments/cashier_bill.cpp
    "rows.open(u\"SELECT * FROM 交费 WHERE 用户编号=? AND [a]]b] = ?\"_s, connection, {code, period});\n"
    "steps.run(step, u\"Update 交费 Set 审核='Y' Where 期间=?\"_s, {period});\n"
    "fail(u\"计算收费项目'\"_s + name + u\"'出错！\"_s);\n"
    "fail(u\"the target '%1' is neither a file nor a server\"_s.arg(target));\n"
    "sql += u\" FROM \"_s + db::bracketedName(table) + u\" WHERE n > 0\"_s; // not FixQuote(code)\n"
    "sql += u\" WHERE 印.FPeriod=\"_s + db::bracketedName(column);\n"
    "if (c == u'\\'' || text[at] != QLatin1Char('\\'')) reading = true;\n"
    "rows.open(u\"SELECT %1 FROM 交费 WHERE 期间 BETWEEN ? AND ?\"_s.arg(db::bracketedName(column)), connection, {low, high});\n"
    "fail(u\"第%1期\"_s.arg(QString::number(period)));\n")
endfunction()

set(failures "")
include(${CMAKE_CURRENT_LIST_DIR}/check_expectations.cmake)

write_tree(${WORK_DIR}/kept)
expect_check(${check} ${WORK_DIR}/kept holds "")

# Each case: its name, the lines written after the tree's own lines in the
# cashier's file (from line 10), the form the refusal names (no semicolon: the
# cases are a list) and the line it names.
set(cases
  "fix_quote|return u\"用户编号='\"_s + services::FixQuote(code) + u'\\''|calls a quote helper|10"
  "quoted_text|sql += u\" WHERE 用户编号=\"_s + services::quotedText(code)|calls a quote helper|10"
  "apostrophe_after_equals|sql += u\" WHERE 用户编号='\"_s + code + u\"'\"_s|joins a value to an apostrophe|10"
  "apostrophe_after_like|sql += u\" AND 用户名称 LIKE '\"_s + pattern + u\"'\"_s|joins a value to an apostrophe|10"
  "apostrophe_in_a_list|sql += u\" IN ('\"_s + codes.join(u\"','\"_s) + u\"')\"_s|joins a value to an apostrophe|10"
  "apostrophe_alone|return u'\\'' + text + u'\\''|joins a value to an apostrophe|10"
  "apostrophe_alone_as_text|return u\"'\"_s + date.toString() + u\"'\"_s|joins a value to an apostrophe|10"
  "quoted_mark|rows.open(u\"SELECT * FROM MM楼座 WHERE 区号='%1'\"_s.arg(area), connection)|quotes a mark|10"
  "mark_after_equals|connection.execute(u\"UPDATE MMAisSet SET FCurrYear = %1\"_s.arg(year))|writes a mark in a value's place|10"
  "mark_after_comparison|u\"SELECT MAX(FPeriod) FROM IC交费 WHERE FPeriod > %1\"_s.arg(low)|writes a mark in a value's place|10"
  "mark_in_a_list|u\"DELETE FROM 交费 WHERE 用户编号 IN (%1)\"_s.arg(codes)|writes a mark in a value's place|10"
  "mark_after_like|u\"Select * From MM用户 Where 用户名称 Like %1\"_s.arg(pattern)|writes a mark in a value's place|10"

  "number_joined|sql += u\" WHERE 期间=\"_s + QString::number(period)|writes a number into the text|10"
  "arg_on_a_line_of_its_own|connection.execute(u\"DELETE FROM 交费 WHERE 用户编号 = \"
    u\"%1\"_s.arg(code))|writes a mark in a value's place|11"
  "quoted_mark_on_a_line_of_its_own|connection.execute(u\"DELETE FROM 交费 WHERE 用户编号 = \"_s
    + u\"'%1'\"_s.arg(code))|quotes a mark|11"
  "between|u\"SELECT * FROM 交费 WHERE 期间 BETWEEN %1 AND %2\"_s.arg(low).arg(high)|writes a mark in a value's place|10"
  "like_within_percents|u\"SELECT * FROM MM用户 WHERE 用户名称 LIKE '%%1%'\"_s.arg(name)|quotes a mark|10"
  "qchar_apostrophe|sql += u\" WHERE 用户编号=\"_s + QChar(u'\\'') + code + QChar(u'\\'')|writes an apostrophe alone|10"
  "latin1_apostrophe|sql += u\" WHERE 用户编号=\"_s + QLatin1Char('\\'') + code + QLatin1Char('\\'')|writes an apostrophe alone|10"
  "apostrophe_in_a_variable|const QString quote = u\"'\"_s|writes an apostrophe alone|10"
  "apostrophe_by_number|const QChar quote(39)|writes an apostrophe alone|10"
  "asprintf|steps.run(step, QString::asprintf(\"DELETE FROM 交费 WHERE 期间=%d\", period))|formats a value into the text|10"
  "escaped_apostrophe|sql += u\" WHERE 用户编号=\\x27\"_s + code + u\"\\x27\"_s|writes an apostrophe alone|10"
  "string_builder|const QString sql = u\"DELETE FROM 交费 WHERE 用户编号=\"_s % code|joins a value with %|10"
  "value_after_a_comparison|rows.open(u\"SELECT * FROM MM打印样式 WHERE 状态=\"_s + inUse + u\" ORDER BY 行号\"_s, connection)|joins a value after a comparison|10"
  "closing_apostrophe|sql += u\" WHERE 用户编号='\"_s.append(code) + u\"' AND 期间=?\"_s|closes a quote after a value|10"
)
foreach(case ${cases})
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 line)
  list(GET parts 2 form)
  list(GET parts 3 number)
  write_tree(${WORK_DIR}/${name})
  file(APPEND ${WORK_DIR}/${name}/src/payments/cashier_bill.cpp "${line}\n")
  expect_check(${check} ${WORK_DIR}/${name} broken "src/payments/cashier_bill\\.cpp:${number}: ${form}")
endforeach()

# The tools and every kind of C++ file are read too.
foreach(path tools/sqlshell/sql_history.cpp src/payments/cashier_rows.inl src/payments/cashier_rows.hpp)
  string(MAKE_C_IDENTIFIER ${path} name)
  write_tree(${WORK_DIR}/${name})
  file(WRITE ${WORK_DIR}/${name}/${path} "\nsql += u\" WHERE 期间=\"_s + QString::number(period);\n")
  string(REPLACE "." "\\." pattern ${path})
  expect_check(${check} ${WORK_DIR}/${name} broken "${pattern}:2: writes a number into the text")
endforeach()

# An allowed file that is gone is named, so that the list stays true.
write_tree(${WORK_DIR}/allowed_gone)
file(REMOVE ${WORK_DIR}/allowed_gone/src/payments/windows/frm_jf.cpp)
expect_check(${check} ${WORK_DIR}/allowed_gone broken "allows src/payments/windows/frm_jf\\.cpp, which is gone")

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "The check of bound values let these pass:\n${text}")
endif()
message(STATUS "Each form of a spliced value is refused.")
