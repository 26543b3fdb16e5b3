# Values enter statements bound to their "?" marks, never spliced into the
# text: no source of src/ writes a value into SQL in any of the forms below,
# save the files of the allow-list, each with its reason (a text built for the
# person to see or to store, a quoting that is not SQL's, a constant of the
# program or of a report definition's own SQL).
#   cmake -DSOURCE_DIR=<repository> -P cmake/check_bound_values.cmake
# The test run runs it, and tests/cmake/bound_values_test.cmake shows that it
# refuses each form.
#   - a call of a quote helper (FixQuote, quotedText, sqlLiteral, withLiterals);
#   - an apostrophe that opens a text literal of SQL, joined to a value with
#     "+": a literal ending in "='", "('", ",'", " LIKE '" or only "'";
#   - a quoted mark ('%1') on a line of a statement;
#   - a mark in a value's place (=%1, <> %1, LIKE %1, IN (%1) ) on a line of a
#     statement, as QString::arg writes a value in.
# A line of a statement is one with a word of SQL (SELECT, WHERE, SET, …),
# written as statements write them; comments are left out.

cmake_policy(SET CMP0057 NEW) # if(... IN_LIST ...) in script mode

# path|reason
set(allowed
  "src/services/text_helpers.h|the quote helpers themselves"
  "src/services/text_helpers.cpp|the quote helpers themselves"
  "src/reports/report_query.cpp|a report definition's text constant in its SELECT list, where a bound value has no type on a server, and the program's own date formats"
  "src/reports/group_rule.cpp|a grouping rule's text as the designer shows and stores it (its value runs bound)"
  "src/accountsets/fee_expression_sql.cpp|the format masks of the set's decimals settings, which the dialect reads as written"
  "src/platform/db/connection_string.cpp|libpq's own quoting of a connection setting, not SQL"
  "src/platform/db/postgres/postgres_session.cpp|the program's own date, as the session setting the engine reads"
  "src/platform/db/sqlite/sqlite_catalogue.cpp|the catalogue's read of the schema's own objects, by SQLite's quoting"
  "src/payments/windows/frm_jf.cpp|a find criterion handed to the fee entry window, which reads it into bound terms"
)

set(sql_words "(SELECT|Select|select|INSERT|Insert|insert|UPDATE|Update|update|DELETE|Delete|WHERE|Where|where|VALUES|Values|values|SET|Set|FROM|From)")
set(quote_helper "(^|[^A-Za-z0-9_])(FixQuote|quotedText|sqlLiteral|withLiterals)[ \t]*\\(")
set(opening_apostrophe "((=|<>|<|>|\\(|,|[ \t][Ll][Ii][Kk][Ee])[ \t]*'\"(_s)?|u?\"'\"(_s)?|u'\\\\''|\"'\")[ \t]*\\+")
set(quoted_mark "'%[0-9]+'")
set(value_mark "(=|<>|<|>|[ \t][Ll][Ii][Kk][Ee]|[ \t][Ii][Nn][ \t]*\\()[ \t]*%[0-9]")

string(ASCII 1 semicolon)
string(ASCII 2 opening_bracket)
string(ASCII 3 closing_bracket)
set(allowed_files "")
foreach(entry ${allowed})
  string(REGEX REPLACE "\\|.*$" "" path "${entry}")
  list(APPEND allowed_files "${path}")
endforeach()

file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp)
set(failures "")
foreach(file ${sources})
  if(file IN_LIST allowed_files)
    continue()
  endif()
  file(READ ${SOURCE_DIR}/${file} text)
  if(NOT text MATCHES "${quote_helper}|${opening_apostrophe}|${quoted_mark}|${value_mark}")
    continue()
  endif()
  # One list item a line: what CMake's lists read as separators or brackets
  # is set aside first.
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REPLACE "[" "${opening_bracket}" text "${text}")
  string(REPLACE "]" "${closing_bracket}" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(REGEX REPLACE "//.*$" "" code "${line}")
    set(form "")
    if(code MATCHES "${quote_helper}")
      set(form "calls a quote helper")
    elseif(code MATCHES "${opening_apostrophe}")
      set(form "joins a value to an apostrophe")
    elseif(code MATCHES "(^|[^A-Za-z])${sql_words}([^A-Za-z]|$)")
      if(code MATCHES "${quoted_mark}")
        set(form "quotes a mark")
      elseif(code MATCHES "${value_mark}")
        set(form "writes a mark in a value's place")
      endif()
    endif()
    if(form)
      list(APPEND failures "${file}:${number}: ${form}: bind the value to a \"?\" instead")
    endif()
  endforeach()
endforeach()
# An entry of the allow-list names a file there is.
foreach(path ${allowed_files})
  if(NOT EXISTS ${SOURCE_DIR}/${path})
    list(APPEND failures "cmake/check_bound_values.cmake: allows ${path}, which is gone")
  endif()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "Values spliced into statements:\n${text}")
endif()
message(STATUS "Values are bound.")
