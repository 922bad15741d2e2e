# What keeps setup.exe small: the product's own throw helpers replace the
# C++ library's (foundation/std_throw.cpp; pulled in by name so the
# library's never join them), and so does its lookup of unwind entries
# (foundation/unwind_lookup.cpp), std::terminate aborts without the demangler
# (launcher/main.cpp), and the win32 thread model (the toolchain file) keeps
# winpthread out. The linker map beside setup.exe feeds the size report of
# scripts/bench.sh. ASLR and the relocations stay (the linker's defaults).
target_link_options(lk_foundation INTERFACE -Wl,--undefined=__ZSt19__throw_logic_errorPKc -Wl,--undefined=__Unwind_Find_FDE)
target_link_options(setup PRIVATE -Wl,-Map=${CMAKE_BINARY_DIR}/bin/setup.map)

# setup.exe links the runtime of the compiler's win32 thread model: the
# product starts its threads through the Win32 API, and the posix runtime
# would bring winpthread along. Both runtimes come from one compiler build
# and compile the same code; only GoogleTest, in the tests, needs the posix
# model's std::mutex, so everything else keeps it.
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-libgcc-file-name OUTPUT_VARIABLE LK_LIBGCC OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(LK_RUNTIME_DIR ${LK_LIBGCC} DIRECTORY)
string(REGEX REPLACE "-posix$" "-win32" LK_WIN32_RUNTIME_DIR ${LK_RUNTIME_DIR})
if(NOT LK_WIN32_RUNTIME_DIR STREQUAL LK_RUNTIME_DIR AND EXISTS ${LK_WIN32_RUNTIME_DIR}/libstdc++.a)
  target_link_options(setup PRIVATE -B${LK_WIN32_RUNTIME_DIR}/ -no-pthread)
endif()

# The PE linker keeps every unwind table whole, and with it every function
# it describes: the link step drops the unwind entries of the code nothing
# calls first (cmake/gc_link.py), so that --gc-sections can remove it. The
# unit test programs are linked the same way, so the tests throw and catch
# through tables made as setup.exe's are.
find_program(LK_PYTHON python3 HINTS /usr/bin REQUIRED)
set(LK_OBJDUMP "${CMAKE_OBJDUMP}")
if(NOT LK_OBJDUMP)
  set(LK_OBJDUMP none)  # no disassembler: the unwind entries of call-free code stay
endif()
function(lk_link_without_dead_code target)
  set_target_properties(${target} PROPERTIES
    CXX_LINKER_LAUNCHER "${LK_PYTHON};${LK_ROOT}/cmake/gc_link.py;${CMAKE_BINARY_DIR}/gc-link/${target};${LK_OBJDUMP}"
    LINK_DEPENDS "${LK_ROOT}/cmake/gc_link.py;${LK_ROOT}/cmake/pe_unwind.py;${LK_ROOT}/cmake/unwind_entries.py;${LK_ROOT}/cmake/cfa_program.py")
endfunction()
lk_link_without_dead_code(setup)

# Arguments are pushed, not stored into a frame reserved for them (the
# shorter code), on the 4-byte stack alignment that Win32 guarantees. The
# compiler stores arguments only so that it can probe the stack; probing is
# needed only by frames of a page or more, so the product has none (a build
# error), except in the files listed, which keep their probes.
# The optimiser's private copies of inline functions with their parameters
# rewritten (IPA-SRA) are made in every file that calls them, so the linker
# can no longer keep one shared copy: they are left out. The product asks no
# object for its type (no typeid, no dynamic_cast), so it carries no type
# information beyond what its exceptions need. A function declared inline is
# copied into its callers only when it is very short: the larger ones of
# the headers (the string's, the containers') are called instead.
set(LK_LARGE_FRAME_SOURCES ui/gif_reader.cpp)
foreach(target IN LISTS LK_LIBS ITEMS setup)
  target_compile_options(${target} PRIVATE -mno-accumulate-outgoing-args -mno-stack-arg-probe
    -mpreferred-stack-boundary=2 -Werror=frame-larger-than=3800 -fno-ipa-sra -fno-rtti
    --param=max-inline-insns-single=8)
endforeach()
set_source_files_properties(${LK_LARGE_FRAME_SOURCES} PROPERTIES
  COMPILE_OPTIONS "-maccumulate-outgoing-args;-mstack-arg-probe;-Wno-frame-larger-than")
