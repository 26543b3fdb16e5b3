# Writes the table of a library loaded at its first call (first_call.cmake):
# one entry per function the library exports, named as the function, that
# goes through its slot; each slot goes at first to the path that loads the
# library (first_call.S), and holds the function itself once it is loaded.
#   cmake -DLIBRARY=<file> -DNAME=<name> -DNM=<nm> -DOBJDUMP=<objdump> -DOUT=<file.S> -P stubs.cmake
execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE headers COMMAND_ERROR_IS_FATAL ANY)
if(NOT headers MATCHES "SONAME +([^ \n]+)")
  message(FATAL_ERROR "${LIBRARY} names no SONAME")
endif()
set(soname "${CMAKE_MATCH_1}")
execute_process(COMMAND ${NM} -D --defined-only --format=posix ${LIBRARY} OUTPUT_VARIABLE symbols
                COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[^\n]+" symbols "${symbols}")
set(functions "")
foreach(symbol ${symbols})
  # "name type value size": a function (T, W or i); a name with one "@" is an older version, not the one linked.
  if(symbol MATCHES "^([A-Za-z_][A-Za-z0-9_]*)(@@[^ ]+)? [TWi] ")
    list(APPEND functions "${CMAKE_MATCH_1}")
  endif()
endforeach()
list(REMOVE_DUPLICATES functions)
list(LENGTH functions count)
if(count EQUAL 0)
  message(FATAL_ERROR "${LIBRARY} exports no function")
endif()
math(EXPR slot_bytes "(${count} * 8 + 4095) / 4096 * 4096")
math(EXPR padding "${slot_bytes} - ${count} * 8")

set(prefix "wy_first_call_${NAME}")
set(entries "")
set(pending "")
set(slots "")
set(names "")
set(index 0)
foreach(function ${functions})
  string(APPEND entries "    .p2align 3\n    .globl ${function}\n    .hidden ${function}\n"
         "    .type ${function}, @function\n${function}:\n    jmp *${prefix}_slots+${index}*8(%rip)\n"
         "    .size ${function}, .-${function}\n")
  string(APPEND pending ".Lpending_${index}:\n    movl $${index}, %r11d\n    jmp .Lload\n")
  string(APPEND slots "    .quad .Lpending_${index}\n")
  string(APPEND names "    .asciz \"${function}\"\n")
  math(EXPR index "${index} + 1")
endforeach()

file(WRITE ${OUT} "/* Generated from ${LIBRARY} by stubs.cmake. */
    .text
${entries}
${pending}.Lload:
    leaq ${prefix}_library(%rip), %r10
    jmp wy_first_call_common
${prefix}_protect:
    leaq ${prefix}_library(%rip), %rdi
    jmp wy_first_call_protect

    .section .rodata
.Lsoname:
    .asciz \"${soname}\"
.Lnames:
${names}
    .data
    .p2align 3
${prefix}_library:
    .quad .Lsoname
    .quad .Lnames
    .quad ${prefix}_slots
    .quad ${count}
    .quad ${slot_bytes}
    .quad 0

    .section .data.${prefix},\"aw\"
    .p2align 12
${prefix}_slots:
${slots}    .zero ${padding}

    .section .init_array,\"aw\"
    .p2align 3
    .quad ${prefix}_protect

    .section .note.GNU-stack,\"\",@progbits
")
