# Script mode: makes the delay-load library of one system library, as an
# import library is made, one object per function, so that the linker takes
# only what is called and a name that another library also offers costs
# nothing unless it is used. Each object holds the function's thunk, its
# import slot (first pointing at the thunk's binding path) and its name.
#   cmake -DLIB=comctl32 -DIMPLIB=.../libcomctl32.a -DOUT=.../liblk_delay_comctl32.a
#         -DNM=... -DAS=... -DAR=... -P delay_thunks.cmake
execute_process(COMMAND ${NM} ${IMPLIB} OUTPUT_VARIABLE symbols ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[0-9a-f]+ T _[A-Za-z0-9_@]+" thunks "${symbols}")
list(TRANSFORM thunks REPLACE "^[0-9a-f]+ T _" "")
list(REMOVE_DUPLICATES thunks)

set(work ${OUT}.d)
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})

# The library's record: its file name and, once loaded, its module.
file(WRITE ${work}/library.s
  "  .section .data$lkdl_${LIB},\"w\"\n  .balign 4\n  .globl lkdl_${LIB}_library\n"
  "lkdl_${LIB}_library: .long dll_name, 0\n"
  "  .section .rdata$lkdl_${LIB},\"dr\"\ndll_name: .asciz \"${LIB}.dll\"\n")
set(objects ${work}/library.o)
execute_process(COMMAND ${AS} ${work}/library.s -o ${work}/library.o COMMAND_ERROR_IS_FATAL ANY)

set(i 0)
foreach(sym IN LISTS thunks)
  string(REGEX REPLACE "@[0-9]+$" "" name "${sym}")
  # The binding path keeps ecx and edx, binds the slot, then jumps through
  # it; the plain symbol serves direct calls.
  file(WRITE ${work}/${i}.s
    "  .section .text$lkdl_${LIB},\"xr\"\n  .globl _${sym}\n"
    "_${sym}: jmp *__imp__${sym}\n"
    "bind: pushl %ecx\n  pushl %edx\n  pushl $fn_name\n  pushl $__imp__${sym}\n"
    "  pushl $lkdl_${LIB}_library\n  call _lk_delay_bind\n  addl $12, %esp\n"
    "  popl %edx\n  popl %ecx\n  jmp *__imp__${sym}\n"
    "  .section .data$lkdl_${LIB},\"w\"\n  .balign 4\n  .globl __imp__${sym}\n"
    "__imp__${sym}: .long bind\n"
    "  .section .rdata$lkdl_${LIB},\"dr\"\nfn_name: .asciz \"${name}\"\n")
  execute_process(COMMAND ${AS} ${work}/${i}.s -o ${work}/${i}.o COMMAND_ERROR_IS_FATAL ANY)
  list(APPEND objects ${work}/${i}.o)
  math(EXPR i "${i} + 1")
endforeach()

file(REMOVE ${OUT})
execute_process(COMMAND ${AR} rcs ${OUT} ${objects} COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE ${work})
