# The include rules that keep the layers apart (cmake/layer_rules.cmake), read
# from the sources as written, and the link graph their CMakeLists.txt state:
#   cmake -DSOURCE_DIR=<repository> -P cmake/check_includes.cmake
# The configure runs it (a broken rule stops it), and so does the test run;
# what the compiler really included and what each target really links are
# checked after every build (cmake/check_build.cmake).
# An include is read as the compiler finds it, in either form ("…" or <…>),
# its directive however spelt (#include, #import, #include_next, the digraph
# %:, any blank before it), its comments and line continuations taken out: beside the including file
# first for "…", then under src/ (and tests/ for a test), its path normalised,
# so that <…> or ../ does not step around a rule; none by an absolute path,
# nor an include folder written out or named but through the trees' own
# variables (a property, a compiler option or another variable may lead
# anywhere). A
# header named through a macro cannot be read before the build, so the
# sources write theirs out. A library is named however it is linked: its
# target, $<TARGET_FILE:…> or its file, in whatever command or variable: a
# folder's CMakeLists.txt names only libraries it may link.
# Nothing in src/ writes to standard error but through Qt's log; no source of
# src/ outside an engine's own folder names that engine's statements,
# catalogue, calls or hidden columns (the seam, engine/, not even its name).
cmake_policy(SET CMP0057 NEW) # if(... IN_LIST ...) in script mode
include(${CMAKE_CURRENT_LIST_DIR}/layer_rules.cmake)

# The path under the repository of the header an include names, as the
# compiler finds it; empty for a header from outside the repository.
function(resolve_include file header quoted out)
  set(bases "")
  if(quoted)
    get_filename_component(beside "${file}" DIRECTORY)
    list(APPEND bases "${beside}")
  endif()
  list(APPEND bases src)
  if(file MATCHES "^tests/")
    list(APPEND bases tests)
  endif()
  foreach(base ${bases})
    cmake_path(APPEND base "${header}" OUTPUT_VARIABLE candidate)
    cmake_path(NORMAL_PATH candidate)
    if(NOT candidate MATCHES "^\\.\\./" AND EXISTS "${SOURCE_DIR}/${candidate}")
      set(${out} "${candidate}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

set(failures "")
# The class headers of Qt Widgets (<QWidget>, <QMessageBox>, …), from Qt's
# own folder: QT_WIDGETS_DIR, else where the system keeps it.
if(NOT QT_WIDGETS_DIR)
  file(GLOB QT_WIDGETS_DIR LIST_DIRECTORIES true /usr/include/qt6/QtWidgets /usr/include/*/qt6/QtWidgets)
endif()
if(NOT QT_WIDGETS_DIR)
  message(FATAL_ERROR "Qt Widgets' headers not found: name their folder with -DQT_WIDGETS_DIR=<folder>")
endif()
list(GET QT_WIDGETS_DIR 0 widgets_folder)
file(GLOB qt_widgets_names RELATIVE ${widgets_folder} ${widgets_folder}/Q*)
file(GLOB public_db_headers ${SOURCE_DIR}/src/platform/db/*.h)
foreach(header ${public_db_headers})
  file(STRINGS ${header} sqlite_names REGEX "sqlite3|PGconn|PGresult")
  if(sqlite_names)
    list(APPEND failures "${header}: a public header of platform/db names an engine's types; move it to engine/")
  endif()
endforeach()

# The program says what it must through Qt's log (qWarning, qCritical), which
# a message handler may send elsewhere, never straight to standard error.
set(standard_error "std::(cerr|clog)|[^A-Za-z0-9_]stderr[^A-Za-z0-9_]|STDERR_FILENO|[^A-Za-z0-9_:.>](perror|printf|puts)\\(|qDebug")
set(source_kinds h hpp cpp cc cxx c inc inl ipp tcc)
# The blanks the preprocessor allows before and inside a directive, and the
# directives that read a header.
string(ASCII 11 vertical_tab)
string(ASCII 12 form_feed)
set(blank "[ \t${vertical_tab}${form_feed}]")
set(reads_header "(include_next|include|import)")
set(patterns "")
foreach(top src tests tools bench)
  foreach(kind ${source_kinds})
    list(APPEND patterns ${SOURCE_DIR}/${top}/*.${kind})
  endforeach()
endforeach()
file(GLOB_RECURSE sources RELATIVE ${SOURCE_DIR} ${patterns})
foreach(file ${sources})
  if(file MATCHES "^src/(.*)$")
    folder_of("${CMAKE_MATCH_1}" own)
    rank_of("${own}" own_rank)
    if(own_rank STREQUAL "")
      list(APPEND failures "${file}: folder ${own} has no rank in cmake/layer_rules.cmake")
      continue()
    endif()
  endif()
  file(READ ${SOURCE_DIR}/${file} text)
  # A written kind's key is defined in its own header alone.
  string(REGEX REPLACE "//[^\n]*" "" code "${text}")
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " code "${code}")
  string(REGEX MATCHALL "${written_key_defined}" definitions "${code}")
  foreach(definition ${definitions})
    string(REGEX MATCH "${written_key_defined}" definition "${definition}")
    set(kind "${CMAKE_MATCH_2}")
    list(FIND written_keys ${kind} at)
    math(EXPR at "${at} + 1")
    list(GET written_keys ${at} header)
    if(NOT file STREQUAL header)
      list(APPEND failures "${file}: defines the key of the written kind ${kind}, which only ${header} defines")
    endif()
  endforeach()
  if(file MATCHES "^src/")
    string(REGEX REPLACE "//[^\n]*" "" code "${text}")
    if(code MATCHES "${standard_error}")
      list(APPEND failures "${file}: writes to standard error (${CMAKE_MATCH_0}); the program says things through Qt's log")
    endif()
  endif()
  if(file MATCHES "^src/" AND NOT file MATCHES "${engine_folders}")
    string(REGEX REPLACE "//[^\n]*" "" code "${text}")
    string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " code "${code}")
    # The includes are the include rules' to judge; #pragma is the compiler's.
    string(REGEX REPLACE "(^|\n)${blank}*(#|%:)${blank}*(${reads_header}|pragma)[^\n]*" "\\1" code "${code}")
    if(file MATCHES "^src/platform/db/engine/" AND code MATCHES "${engine_words}")
      list(APPEND failures "${file}: the seam names an engine's own word (${CMAKE_MATCH_0}): ask the engine instead")
    elseif(code MATCHES "${engine_own_words}")
      list(APPEND failures "${file}: names an engine's own word (${CMAKE_MATCH_0}) outside that engine's folder: ask the engine instead")
    endif()
  endif()
  if(NOT text MATCHES "#|%:")
    continue()
  endif()
  # The preprocessor joins continued lines and reads a comment as a blank.
  string(REPLACE "\\\n" "" text "${text}")
  string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" " " text "${text}")
  string(REGEX MATCHALL "(^|\n)${blank}*(#|%:)${blank}*${reads_header}[^\n]*" includes "${text}")
  foreach(line ${includes})
    if(NOT line MATCHES "${reads_header}${blank}*([<\"])([^>\"]+)[>\"]")
      list(APPEND failures "${file}: names a header through a macro; write the header out")
      continue()
    endif()
    set(opening "${CMAKE_MATCH_2}")
    set(header "${CMAKE_MATCH_3}")
    if(IS_ABSOLUTE "${header}")
      # It may lead anywhere, a link into src/ too.
      list(APPEND failures "${file}: includes ${header} by an absolute path")
      continue()
    endif()
    if(opening STREQUAL "<")
      resolve_include("${file}" "${header}" FALSE path)
    else()
      resolve_include("${file}" "${header}" TRUE path)
    endif()
    if(path STREQUAL "")
      set(path "${header}")
    endif()
    if(file MATCHES "^src/platform/db/[^/]+\\.h$"
       AND (path MATCHES "${sqlite_headers}|${libpq_headers}" OR path MATCHES "^src/platform/db/[^/]+/"))
      list(APPEND failures "${file}: a public header of platform/db includes ${header}, which only the layer sees")
    endif()
    check_include("${file}" "${path}" "${header}")
  endforeach()
endforeach()

# The libraries each folder's CMakeLists.txt makes and links: first which
# folder makes each library, then what each one links.
file(GLOB_RECURSE folder_lists RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*/CMakeLists.txt ${SOURCE_DIR}/src/*.cmake)
foreach(list_file ${folder_lists})
  folder_of("${list_file}" folder)
  file(READ ${SOURCE_DIR}/src/${list_file} text)
  string(REGEX REPLACE "#[^\n]*" "" text "${text}")
  string(REGEX MATCHALL "wy_library\\([ \t\n]*[A-Za-z0-9_]+" made "${text}")
  foreach(call ${made})
    string(REGEX REPLACE "^wy_library\\([ \t\n]*" "" library "${call}")
    set(folder_of_${library} "${folder}")
  endforeach()
endforeach()
# A library is named by its target, by $<TARGET_FILE:…> or by its file
# (lib<name>.a, -l<name>), whatever the words around it: in any command, a property
# (LINK_LIBRARIES), a link option or a variable, every library a folder's
# CMakeLists.txt names is one it links.
# An include folder is the source tree's or the build's, named through their
# own variables: a path written out, another variable, a property or a
# compiler option may lead anywhere.
set(tree_variables "CMAKE_CURRENT_SOURCE_DIR|CMAKE_CURRENT_BINARY_DIR|PROJECT_SOURCE_DIR|PROJECT_BINARY_DIR|CMAKE_SOURCE_DIR|CMAKE_BINARY_DIR")
set(include_options "-(I|isystem|iquote|idirafter|imacros|include|iprefix|iwithprefix|iwithprefixbefore|isysroot|-include-directory|-include)")
foreach(list_file ${folder_lists})
  folder_of("${list_file}" own)
  file(READ ${SOURCE_DIR}/src/${list_file} text)
  string(REGEX REPLACE "#[^\n]*" "" text "${text}")
  if(own IN_LIST split_folders AND text MATCHES "Qt6?::Widgets")
    list(APPEND failures "src/${list_file}: the core ${own} links Qt6::Widgets")
  endif()
  string(REGEX MATCHALL "[A-Za-z0-9_]+" words "${text}")
  list(REMOVE_DUPLICATES words)
  foreach(word ${words})
    # Its file (libwy_x.a) or a linker's option (-lwy_x) names it too.
    string(REGEX REPLACE "^l(ib)?(wy_)" "\\2" library "${word}")
    if(NOT DEFINED folder_of_${library})
      continue()  # Qt, a system library, a command, a keyword
    endif()
    check_link("src/${list_file}" "${own}" "${library}" "${folder_of_${library}}")
  endforeach()
  # What a link names through a variable cannot be read here.
  string(REGEX MATCHALL "(target_link_libraries|target_link_options|link_libraries|add_link_options|set_property|set_target_properties|wy_library)\\([^)]*\\)" calls "${text}")
  foreach(call ${calls})
    if(call MATCHES "^wy_library")
      string(REGEX REPLACE "^.*[ \t\n]DEPS[ \t\n]" "" call "${call}")
    elseif(call MATCHES "^set_" AND NOT call MATCHES "LINK")
      continue()
    endif()
    string(REGEX MATCHALL "[^ \t\n()\"]+" words "${call}")
    foreach(word ${words})
      string(REGEX REPLACE "\\$\\{(${tree_variables})\\}" "" bare "${word}")
      if(bare MATCHES "\\$(ENV)?\\{")
        list(APPEND failures "src/${list_file}: names the library ${word} through a variable: name it by its target")
      endif()
    endforeach()
  endforeach()
  if(text MATCHES "INCLUDE_DIRECTORIES")
    list(APPEND failures "src/${list_file}: sets include folders through a property; name them with target_include_directories")
  endif()
  string(REGEX MATCHALL "[^ \t\n()\"]+" words "${text}")
  foreach(word ${words})
    if(word MATCHES "(^|[:;,<>])${include_options}")
      list(APPEND failures "src/${list_file}: names an include folder through the compiler option ${word}")
    endif()
  endforeach()
  string(REGEX MATCHALL "include_directories\\([^)]*\\)" calls "${text}")
  foreach(call ${calls})
    string(REGEX MATCHALL "[^ \t\n()\"]+" words "${call}")
    foreach(word ${words})
      string(REGEX REPLACE "\\$\\{(${tree_variables})\\}" "" bare "${word}")
      if(word MATCHES "(^|:)/|(^|/)\\.\\.(/|>|$)")
        list(APPEND failures "src/${list_file}: names the include folder ${word}, outside the source and build trees")
      elseif(bare MATCHES "\\$(ENV)?\\{")
        list(APPEND failures "src/${list_file}: names the include folder ${word} through a variable other than the trees' own")
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n" text)
  message(FATAL_ERROR "Include rules broken:\n${text}")
endif()
message(STATUS "Include rules hold.")
