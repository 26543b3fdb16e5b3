# wy_check_layers_after_build(): the build ends by checking what it really
# included and linked against the layer rules (cmake/check_build.cmake), so
# that a rule broken after the configure (which reads the sources,
# cmake/check_includes.cmake) stops the build too. Called last in the top
# CMakeLists.txt, once every target exists.

function(wy_check_layers_after_build)
  if(NOT CMAKE_GENERATOR STREQUAL "Ninja")
    message(WARNING "The layer rules are checked after the build only with Ninja, not ${CMAKE_GENERATOR}")
    return()
  endif()
  # The public headers of platform/db as code outside the layer sees them:
  # whatever they bring in is checked as that code's.
  file(GLOB public_headers RELATIVE ${PROJECT_SOURCE_DIR}/src CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/platform/db/*.h)
  set(text "")
  foreach(header ${public_headers})
    string(APPEND text "#include \"${header}\"\n")
  endforeach()
  set(surface ${CMAKE_BINARY_DIR}/layer_surface/platform_db_surface.cpp)
  file(CONFIGURE OUTPUT ${surface} CONTENT "${text}")
  add_library(wy_layer_surface OBJECT ${surface})
  target_link_libraries(wy_layer_surface PRIVATE wy_platform_db)
  set_target_properties(wy_layer_surface PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)

  # What each library names to link, as the configure generates it: a library
  # named by its file or by $<TARGET_FILE:…>, by what it passes on to those
  # that link it or by a link option is no edge of the build graph.
  wy_targets_of_type(${PROJECT_SOURCE_DIR} "^(STATIC|SHARED|MODULE|INTERFACE)_LIBRARY$" libraries)
  foreach(library ${libraries})
    get_target_property(type ${library} TYPE)
    get_target_property(folder ${library} BINARY_DIR)
    set(links "$<TARGET_PROPERTY:${library},INTERFACE_LINK_LIBRARIES>")
    set(options "$<TARGET_PROPERTY:${library},INTERFACE_LINK_OPTIONS>")
    if(type STREQUAL "INTERFACE_LIBRARY")
      set(made "")
    else()
      set(made "$<TARGET_FILE:${library}>")
      string(APPEND links ";$<TARGET_PROPERTY:${library},LINK_LIBRARIES>")
      string(APPEND options ";$<TARGET_PROPERTY:${library},LINK_OPTIONS>;$<TARGET_PROPERTY:${library},STATIC_LIBRARY_OPTIONS>")
    endif()
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/layer_links/${library}.txt
      CONTENT "target=${library}\nfolder=${folder}\nfile=${made}\nlink=$<JOIN:${links},\nlink=>\noption=$<JOIN:${options},\noption=>\n")
  endforeach()

  wy_built_targets(${PROJECT_SOURCE_DIR} targets)

  # What each library of src/ links however far down, as CMake's link graph
  # gives it to a program: a probe program linking the library alone, never
  # built, whose link line build.ninja holds (Qt's own libraries and what they
  # link included).
  set(probe_source ${CMAKE_BINARY_DIR}/layer_probes/probe.cpp)
  file(CONFIGURE OUTPUT ${probe_source} CONTENT "int main() { return 0; }\n")
  wy_targets_of_type(${PROJECT_SOURCE_DIR}/src "^STATIC_LIBRARY$" src_libraries)
  foreach(library ${src_libraries})
    add_executable(wy_link_probe_${library} EXCLUDE_FROM_ALL ${probe_source})
    target_link_libraries(wy_link_probe_${library} PRIVATE ${library})
    set_target_properties(wy_link_probe_${library} PROPERTIES AUTOMOC OFF UNITY_BUILD OFF)
  endforeach()

  set(stamp ${CMAKE_BINARY_DIR}/layer_rules_checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DBUILD_DIR=${CMAKE_BINARY_DIR}
            -DNINJA=${CMAKE_MAKE_PROGRAM} -DSTAMP=${stamp} -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check_build.cmake
    DEPENDS ${targets} $<TARGET_OBJECTS:wy_layer_surface> ${CMAKE_BINARY_DIR}/build.ninja
            ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/check_build.cmake ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/layer_rules.cmake
    COMMENT "Checking what the build included and links against the layer rules"
    VERBATIM)
  add_custom_target(layer_rules ALL DEPENDS ${stamp})
endfunction()
