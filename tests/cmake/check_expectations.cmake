# What a check of the sources (a cmake -P script taking SOURCE_DIR) says of a
# small tree: expect_check(<check> <tree> holds "") or
# expect_check(<check> <tree> broken <fragment>), the fragment a regular
# expression the refusal must match. What is not so is added to failures.
function(expect_check check tree outcome fragment)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${check}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \n]+" " " said "${out}${err}")
  if(outcome STREQUAL "holds" AND NOT result EQUAL 0)
    list(APPEND failures "${tree}: the check should pass: ${said}")
  elseif(outcome STREQUAL "broken" AND (result EQUAL 0 OR NOT said MATCHES "${fragment}"))
    list(APPEND failures "${tree}: should be refused naming \"${fragment}\": ${said}")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()
