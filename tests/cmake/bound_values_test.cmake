# The check of bound values (cmake/check_bound_values.cmake) refuses each
# form of a value spliced into a statement: a small tree of bound statements
# and messages that quote passes, and each copy of it with one splice is
# refused, naming the file, the line and the form.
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
    "sql += u\" FROM \"_s + db::bracketedName(table) + u\" WHERE n > 0\"_s; // not FixQuote(code)\n")
endfunction()

set(failures "")
include(${CMAKE_CURRENT_LIST_DIR}/check_expectations.cmake)

write_tree(${WORK_DIR}/kept)
expect_check(${check} ${WORK_DIR}/kept holds "")

# Each case: its name, the line written after the tree's own lines in the
# cashier's file (line 6), and the form the refusal names (no semicolon: the
# cases are a list).
set(cases
  "fix_quote|return u\"用户编号='\"_s + services::FixQuote(code) + u'\\''|calls a quote helper"
  "quoted_text|sql += u\" WHERE 用户编号=\"_s + services::quotedText(code)|calls a quote helper"
  "apostrophe_after_equals|sql += u\" WHERE 用户编号='\"_s + code + u\"'\"_s|joins a value to an apostrophe"
  "apostrophe_after_like|sql += u\" AND 用户名称 LIKE '\"_s + pattern + u\"'\"_s|joins a value to an apostrophe"
  "apostrophe_in_a_list|sql += u\" IN ('\"_s + codes.join(u\"','\"_s) + u\"')\"_s|joins a value to an apostrophe"
  "apostrophe_alone|return u'\\'' + text + u'\\''|joins a value to an apostrophe"
  "apostrophe_alone_as_text|return u\"'\"_s + date.toString() + u\"'\"_s|joins a value to an apostrophe"
  "quoted_mark|rows.open(u\"SELECT * FROM MM楼座 WHERE 区号='%1'\"_s.arg(area), connection)|quotes a mark"
  "mark_after_equals|connection.execute(u\"UPDATE MMAisSet SET FCurrYear = %1\"_s.arg(year))|writes a mark in a value's place"
  "mark_after_comparison|u\"SELECT MAX(FPeriod) FROM IC交费 WHERE FPeriod > %1\"_s.arg(low)|writes a mark in a value's place"
  "mark_in_a_list|u\"DELETE FROM 交费 WHERE 用户编号 IN (%1)\"_s.arg(codes)|writes a mark in a value's place"
  "mark_after_like|u\"Select * From MM用户 Where 用户名称 Like %1\"_s.arg(pattern)|writes a mark in a value's place"
)
foreach(case ${cases})
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 name)
  list(GET parts 1 line)
  list(GET parts 2 form)
  write_tree(${WORK_DIR}/${name})
  file(APPEND ${WORK_DIR}/${name}/src/payments/cashier_bill.cpp "${line}\n")
  expect_check(${check} ${WORK_DIR}/${name} broken "src/payments/cashier_bill\\.cpp:6: ${form}")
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
