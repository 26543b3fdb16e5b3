# Libraries that only some of the work needs (the server, printing, older
# books, spreadsheets, a backup's seal, passwords) are loaded at the first
# call into them, not at every start. Loading them and the libraries they
# bring (Kerberos, LDAP, TLS, …) with the program took about as long as
# everything else before its login window.
#
# wy_load_at_first_call(<imported target> <name>): the target's library
# lib<name>.so is linked through a table of its own (first_call/stubs.cmake),
# whose entries load it at the first call and then go straight to it. The
# library keeps its own hardening: it is bound whole when it loads, and the
# table is read-only but for that moment. Elsewhere than on x86-64 the library
# is linked as it is.
set(WY_FIRST_CALL_DIR ${CMAKE_CURRENT_LIST_DIR}/first_call)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
  enable_language(ASM)
endif()

function(wy_load_at_first_call target name)
  if(NOT CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64)$")
    return()
  endif()
  if(NOT TARGET wy_first_call)
    add_library(wy_first_call STATIC ${WY_FIRST_CALL_DIR}/first_call.S ${WY_FIRST_CALL_DIR}/first_call.cpp)
    target_link_libraries(wy_first_call PUBLIC ${CMAKE_DL_LIBS})
  endif()
  get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
  set(library "")
  foreach(link ${links})
    if(link MATCHES "/lib${name}\\.so$")
      set(library ${link})
    endif()
  endforeach()
  if(NOT library)
    message(FATAL_ERROR "${target} links no lib${name}.so: ${links}")
  endif()
  set(table ${CMAKE_BINARY_DIR}/first_call/${name}.S)
  add_custom_command(OUTPUT ${table}
    COMMAND ${CMAKE_COMMAND} -DLIBRARY=${library} -DNAME=${name} -DNM=${CMAKE_NM} -DOBJDUMP=${CMAKE_OBJDUMP}
            -DOUT=${table} -P ${WY_FIRST_CALL_DIR}/stubs.cmake
    DEPENDS ${library} ${WY_FIRST_CALL_DIR}/stubs.cmake
    VERBATIM)
  # No link shows the package its need: the package names it (packaging/CMakeLists.txt), at the version built against.
  find_program(WY_DPKG_QUERY dpkg-query)
  if(WY_DPKG_QUERY)
    file(REAL_PATH ${library} installed)
    execute_process(COMMAND ${WY_DPKG_QUERY} -S ${installed} OUTPUT_VARIABLE owner OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE unowned ERROR_QUIET)
    string(REGEX REPLACE "[:,].*" "" package "${owner}")
    if(unowned OR NOT package)
      message(FATAL_ERROR "No package holds ${installed}")
    endif()
    execute_process(COMMAND ${WY_DPKG_QUERY} -W -f=\${Version} ${package} OUTPUT_VARIABLE version
                    COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX REPLACE "-[^-]*$" "" version "${version}") # the upstream version: a rebuild of it serves too
    set_property(GLOBAL APPEND PROPERTY WY_FIRST_CALL_PACKAGES "${package} (>= ${version})")
  endif()
  add_library(wy_first_call_${name} STATIC ${table})
  target_link_libraries(wy_first_call_${name} PUBLIC wy_first_call)
  list(TRANSFORM links REPLACE "^${library}$" wy_first_call_${name})
  set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES "${links}")
endfunction()
