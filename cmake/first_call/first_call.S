/* The path every function of a library loaded at its first call takes until
 * the library is loaded (first_call.cmake): the caller's argument registers
 * are kept while wy_first_call_resolve loads the library and answers the
 * function, to which the call then goes on as if made to it directly.
 * On entry: %r10 the library, %r11 the function's index, the return address
 * on top of the stack. Neither register carries an argument of a C call. */
    .text
    .p2align 4
    .globl wy_first_call_common
    .hidden wy_first_call_common
    .type wy_first_call_common, @function
wy_first_call_common:
    pushq %rbp
    movq %rsp, %rbp
    pushq %rdi
    pushq %rsi
    pushq %rdx
    pushq %rcx
    pushq %r8
    pushq %r9
    pushq %rax /* a call with variable arguments counts its vector registers in %al */
    subq $136, %rsp /* the eight vector registers, the stack aligned for the call */
    movdqu %xmm0, 0(%rsp)
    movdqu %xmm1, 16(%rsp)
    movdqu %xmm2, 32(%rsp)
    movdqu %xmm3, 48(%rsp)
    movdqu %xmm4, 64(%rsp)
    movdqu %xmm5, 80(%rsp)
    movdqu %xmm6, 96(%rsp)
    movdqu %xmm7, 112(%rsp)
    movq %r10, %rdi
    movq %r11, %rsi
    call wy_first_call_resolve
    movq %rax, %r11
    movdqu 0(%rsp), %xmm0
    movdqu 16(%rsp), %xmm1
    movdqu 32(%rsp), %xmm2
    movdqu 48(%rsp), %xmm3
    movdqu 64(%rsp), %xmm4
    movdqu 80(%rsp), %xmm5
    movdqu 96(%rsp), %xmm6
    movdqu 112(%rsp), %xmm7
    addq $136, %rsp
    popq %rax
    popq %r9
    popq %r8
    popq %rcx
    popq %rdx
    popq %rsi
    popq %rdi
    popq %rbp
    jmp *%r11
    .size wy_first_call_common, .-wy_first_call_common

    .section .note.GNU-stack,"",@progbits
