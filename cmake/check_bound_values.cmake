# Values enter statements bound to their "?" marks, never spliced into the
# text: no source of src/ or tools/ (every C++ file: .h, .cpp, .inl, …) writes
# a value into SQL in any of the forms below, save the files of the
# allow-list, each with its reason (a text built for the person to see or to
# store, a quoting that is not SQL's, a reading of quoted texts).
#   cmake -DSOURCE_DIR=<repository> [-DSTAMP=<file>] -P cmake/check_bound_values.cmake
# The build runs it (a failure fails the build; STAMP is touched when it
# holds), the test run runs it again, and tests/cmake/bound_values_test.cmake
# shows that it refuses each form.
# Anywhere in a file:
#   - a call of a quote helper (FixQuote, quotedText, sqlLiteral, withLiterals);
#   - an apostrophe that opens a text literal of SQL, joined to a value with
#     "+": a literal ending in "='", "('", ",'", " LIKE '" or only "'";
#   - an apostrophe standing alone as a text or a character ("'", u'\'',
#     QChar(u'\''), QLatin1Char('\''), QChar(39), \x27, \u0027, \047),
#     not compared with: the makings of a quoted value, kept in a variable
#     or not.
# In a statement of SQL (one C++ statement, from one ";", "{" or "}" to the
# next, whose texts hold a word of SQL: SELECT, WHERE, SET, …), its texts
# read as one (joined over "+" and lines):
#   - a quoted mark ('%1', '%%1%');
#   - a mark in a value's place (=%1, <> %1, LIKE %1, IN (%1), BETWEEN %1);
#   - a number written into the text (QString::number, std::to_string);
#   - a value formatted in (asprintf, sprintf, std::format);
#   - a value joined with QStringBuilder's "%";
#   - a value joined after a comparison ("… 期间=\"_s + period"; a name the
#     layer quotes, db::bracketedName, may follow: it is a column);
#   - a text joined to a value that closes a quote ("+ u\"' …\"").
# Comments (//) are left out.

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
  "src/platform/db/dialect/sql_text.cpp|the dialect's own quoting of a text constant of the statement it translates"
  "src/platform/db/dialect/tokenizer.cpp|the dialect's reading of quoted texts, and its errors naming the text at fault as Access words them"
  "src/platform/db/dialect/parser.cpp|the dialect's errors naming the word at fault as Access words them"
  "src/platform/db/dialect/expression_translation.cpp|the dialect's errors naming the name at fault as Access words them"
  "src/platform/db/dialect/call_translation.cpp|the dialect's errors naming the name at fault as Access words them"
  "src/platform/db/dialect/column_resolution.cpp|the dialect's errors naming the name at fault as Access words them"
  "src/platform/db/dialect/statement_translation.cpp|the dialect's errors naming the name at fault as Access words them"
  "src/platform/db/dialect/select_translation.cpp|the dialect's TOP n, a number of the statement's own text, written as LIMIT n"
  "src/platform/db/sqlite/sqlite_engine.cpp|the set's version, a number of the program, where a PRAGMA takes no mark"
  "src/platform/db/sqlite/database_copy.cpp|the file's mark, a constant of the program, where a PRAGMA takes no mark"
  "src/platform/db/sqlite/sqlite_open.cpp|a new file's mark, a constant of the program, where a PRAGMA takes no mark"
  "src/platform/db/postgres/server_catalogue.cpp|a view set aside forgotten in the server's block that drops a view, which takes no marks: its name quoted by the layer (quoteText)"
  "src/platform/db/postgres/postgres_target.cpp|the server's own statements of a copy, in blocks that take no marks: a view's name as the server's text, quoted by the layer (quoteText)"
  "src/platform/db/postgres/server_login.cpp|libpq's own quoting of a login setting, not SQL"
  "src/platform/db/postgres/statement_text.cpp|the reading of a statement's quoted texts, to find its marks"
  "src/platform/db/postgres/access_functions.cpp|the version of the program's own functions, a constant of the program, as the body of the function that answers it"
  "src/platform/db/postgres/cursor_rows.cpp|the batch size, a constant of the program, where FETCH takes no mark"
  "src/platform/db/engine/key_order.cpp|the numbers of the marks it writes (?1, ?2), no values"
  "src/session/server_location.cpp|the reading of a quoted setting of the server file, not SQL"
  "src/expressions/cast_sql_functions.cpp|the expression translator's output: the format mask of a decimals count, which the person's expression names"
)

set(sql_words "(PRAGMA|LIMIT|FETCH|SELECT|Select|select|INSERT|Insert|insert|UPDATE|Update|update|DELETE|Delete|WHERE|Where|where|VALUES|Values|values|SET|Set|FROM|From|BETWEEN|Between|LIKE|Like)")
set(quote_helper "(^|[^A-Za-z0-9_])(FixQuote|quotedText|sqlLiteral|withLiterals)[ \t]*\\(")
set(lone_apostrophe "[uUL8]*\"'\"|'\\\\''|\\\\x0*27|\\\\u0027|\\\\U00000027|\\\\047|(QChar|QLatin1Char|char16_t|char)[ \t]*[A-Za-z0-9_]*[ \t]*[({][ \t]*(0x27|39)[ \t]*[)}]")
set(opening_apostrophe "((=|<>|<|>|\\(|,|[ \t][Ll][Ii][Kk][Ee])[ \t]*'\"(_s)?|u?\"'\"(_s)?|u'\\\\''|\"'\")[ \t]*\\+")
set(compared_joined "(=|<>|<|>|[ \t][Ll][Ii][Kk][Ee]|[ \t][Ii][Nn][ \t]*\\(|[ \t][Bb][Ee][Tt][Ww][Ee][Ee][Nn])[ \t]*\"(_s|_L1)?[ \t]*\\+")
set(closing_apostrophe "\\+[ \t]*(u8|u|U|L)?\"'")
set(value_mark "(=|<>|<|>|[ \t][Ll][Ii][Kk][Ee]|[ \t][Ii][Nn][ \t]*\\(|[ \t][Bb][Ee][Tt][Ww][Ee][Ee][Nn])[ \t]*%[0-9]")
set(number_written "(QString|QByteArray)::number[ \t]*\\(|(^|[^A-Za-z0-9_])to_string[ \t]*\\(")
set(formatted "(^|[^A-Za-z0-9_])(asprintf|vasprintf|sprintf|snprintf|format|vformat)[ \t]*\\(")
set(literal "(u8|u|U|L)?\"([^\"\\\\]|\\\\.)*\"")

string(ASCII 1 semicolon)
string(ASCII 2 opening_bracket)
string(ASCII 3 closing_bracket)
set(builder_join "(\"(_s|_L1)?|\\))[ \t]*%[ \t]*[A-Za-z_:(]|[A-Za-z0-9_)${closing_bracket}][ \t]+%[ \t]*(u8|u|U|L)?\"")
set(allowed_files "")
foreach(entry ${allowed})
  string(REGEX REPLACE "\\|.*$" "" path "${entry}")
  list(APPEND allowed_files "${path}")
endforeach()

set(patterns "")
foreach(folder src tools)
  foreach(extension h hh hpp hxx cpp cc cxx c inl ipp tpp)
    list(APPEND patterns ${SOURCE_DIR}/${folder}/*.${extension})
  endforeach()
endforeach()
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${patterns})
list(SORT sources)

# The line of the statement that holds a form: reports it.
macro(refuse number form)
  list(APPEND failures "${file}:${number}: ${form}: bind the value to a \"?\" instead")
endmacro()

# Checks one C++ statement of SQL, its lines in unit_lines (numbered from
# unit_first), its texts joined in unit_texts.
macro(check_unit)
  if(unit_texts MATCHES "(^|[^A-Za-z])${sql_words}([^A-Za-z]|$)")
    set(unit_forms "")
    string(REGEX MATCHALL "'[^']*'" unit_quoted "${unit_texts}")
    if(unit_quoted MATCHES "%[0-9]")
      list(APPEND unit_forms "quotes a mark|%[0-9]")
    endif()
    if(unit_texts MATCHES "${value_mark}")
      list(APPEND unit_forms "writes a mark in a value's place|%[0-9]")
    endif()
    set(unit_number ${unit_first})
    foreach(unit_line IN LISTS unit_lines)
      string(SUBSTRING "${unit_line}" 1 -1 unit_line)
      foreach(unit_form IN LISTS unit_forms)
        string(REGEX REPLACE "\\|.*$" "" unit_name "${unit_form}")
        string(REGEX REPLACE "^[^|]*\\|" "" unit_pattern "${unit_form}")
        if(unit_line MATCHES "${unit_pattern}")
          refuse(${unit_number} "${unit_name}")
          list(REMOVE_ITEM unit_forms "${unit_form}")
        endif()
      endforeach()
      # What is left once its texts are set aside.
      string(REGEX REPLACE "${literal}" "\"\"" unit_code "${unit_line}")
      # A name the layer quotes may follow a comparison: it is a column.
      string(REGEX REPLACE "\"(_s)?[ \t]*\\+[ \t]*(db::)?bracketedName[ \t]*\\(" "\" bracketedName(" unit_named "${unit_line}")
      if(unit_code MATCHES "${number_written}")
        refuse(${unit_number} "writes a number into the text")
      elseif(unit_code MATCHES "${formatted}")
        refuse(${unit_number} "formats a value into the text")
      elseif(unit_named MATCHES "${compared_joined}")
        refuse(${unit_number} "joins a value after a comparison")
      elseif(unit_line MATCHES "${builder_join}")
        refuse(${unit_number} "joins a value with %")
      elseif(unit_line MATCHES "${closing_apostrophe}")
        refuse(${unit_number} "closes a quote after a value")
      endif()
      math(EXPR unit_number "${unit_number} + 1")
    endforeach()
  endif()
endmacro()

set(failures "")
foreach(file ${sources})
  if(file IN_LIST allowed_files)
    continue()
  endif()
  file(READ ${SOURCE_DIR}/${file} text)
  # One list item a line: what CMake's lists read as separators or brackets
  # is set aside first.
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REPLACE "[" "${opening_bracket}" text "${text}")
  string(REPLACE "]" "${closing_bracket}" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(number 0)
  set(unit_lines "")
  set(unit_texts "")
  set(unit_first 1)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    string(REGEX REPLACE "//.*$" "" code "${line}")
    # An apostrophe compared with is a quoted text read, not one written.
    set(apostrophe "[uUL8]*('\\\\''|\"'\")")
    string(REGEX REPLACE "(==|!=)[ \t]*[A-Za-z0-9_]*[ \t]*[(]?[ \t]*${apostrophe}" "==" compared "${code}")
    string(REGEX REPLACE "${apostrophe}[ \t]*[)]?[ \t]*(==|!=)" "==" compared "${compared}")
    if(code MATCHES "${quote_helper}")
      refuse(${number} "calls a quote helper")
    elseif(code MATCHES "${opening_apostrophe}")
      refuse(${number} "joins a value to an apostrophe")
    elseif(compared MATCHES "${lone_apostrophe}")
      refuse(${number} "writes an apostrophe alone")
    endif()
    if(unit_lines STREQUAL "")
      set(unit_first ${number})
    endif()
    # Each line marked, so that an empty one stays an item of the list.
    list(APPEND unit_lines "|${code}")
    string(REGEX MATCHALL "${literal}" texts "${code}")
    foreach(piece IN LISTS texts)
      string(REGEX REPLACE "^(u8|u|U|L)?\"(.*)\"$" "\\2" piece "${piece}")
      string(APPEND unit_texts "${piece}")
    endforeach()
    string(APPEND unit_texts " ")
    if(code MATCHES "[${semicolon}{}]")
      check_unit()
      set(unit_lines "")
      set(unit_texts "")
    endif()
  endforeach()
  check_unit()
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
if(STAMP)
  file(TOUCH ${STAMP})
endif()
message(STATUS "Values are bound.")
