# vek_RawCall: calls a function the way code from Microsoft's 32-bit compiler does, and reports
# what the callee did to the stack and to the registers it must keep.
#
#   struct RawCall {            offset
#     void* target;             0   function to call
#     void* thisValue;          4   put in ECX (the object of a __thiscall; ignored by cdecl)
#     const uint32_t* args;     8   arguments, first one lowest on the stack
#     uint32_t count;           12  number of 32-bit arguments
#     uint32_t misalign;        16  ESP modulo 16 at the call instruction: 0, 4, 8 or 12
#     uint32_t result;          20  EAX after the call
#     uint32_t popped;          24  bytes of arguments the callee removed (thiscall: all, cdecl: 0)
#     uint32_t preserved;       28  1 when EBX, ESI, EDI and EBP came back unchanged
#     uint32_t framePointer;    32  scratch: EBP before the call
#   };
#   uint32_t vek_RawCall(struct RawCall* call);   (cdecl)

        .set TARGET, 0
        .set THIS, 4
        .set ARGS, 8
        .set COUNT, 12
        .set MISALIGN, 16
        .set RESULT, 20
        .set POPPED, 24
        .set PRESERVED, 28
        .set FRAME, 32
        .set KEPT_EBX, 0x5EB0B0B0
        .set KEPT_ESI, 0x5E51E51E
        .set KEPT_EDI, 0x5ED1ED1E
        .set SCRATCH_EDX, 0xDEADBEEF

        .text
        .globl _vek_RawCall
_vek_RawCall:
        pushl %ebp
        movl %esp, %ebp
        pushl %ebx
        pushl %esi
        pushl %edi
        movl 8(%ebp), %eax
        pushl %eax                      # -16(%ebp): the RawCall
        movl %ebp, FRAME(%eax)

        # A fresh stack area below, aligned as asked, holding the arguments.
        movl COUNT(%eax), %ecx
        leal 64(,%ecx,4), %edx
        movl %esp, %ebx
        subl %edx, %ebx
        andl $-16, %ebx
        addl MISALIGN(%eax), %ebx
        movl %ebx, %esp
        movl ARGS(%eax), %esi
        movl %esp, %edi
        cld
        rep movsl
        movl %esp, POPPED(%eax)         # ESP before the call, kept for the comparison below

        movl $KEPT_EBX, %ebx
        movl $KEPT_ESI, %esi
        movl $KEPT_EDI, %edi
        movl $SCRATCH_EDX, %edx
        movl THIS(%eax), %ecx
        call *TARGET(%eax)

        movl -16(%ebp), %ecx
        movl %eax, RESULT(%ecx)
        movl %esp, %edx
        subl POPPED(%ecx), %edx
        movl %edx, POPPED(%ecx)
        xorl %edx, %edx
        cmpl FRAME(%ecx), %ebp
        jne 1f
        cmpl $KEPT_EBX, %ebx
        jne 1f
        cmpl $KEPT_ESI, %esi
        jne 1f
        cmpl $KEPT_EDI, %edi
        jne 1f
        movl $1, %edx
1:
        movl %edx, PRESERVED(%ecx)

        leal -12(%ebp), %esp
        popl %edi
        popl %esi
        popl %ebx
        popl %ebp
        ret
