# Host build: the pure code natively, under AddressSanitizer and UBSan.
# wchar_t is 16 bits wide as on Windows; pure code therefore never calls the C
# library's wide-character functions, which assume 32 bits here.
set(LK_SAN -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
add_compile_options(-g -O1 -fshort-wchar -Wall -Wextra -Wno-unused-parameter ${LK_SAN})
add_compile_definitions(LK_HOST=1)
add_link_options(${LK_SAN})

list(TRANSFORM LK_HOST_SOURCES PREPEND ${LK_ROOT}/)
add_library(lk_host STATIC ${LK_HOST_SOURCES})
target_include_directories(lk_host PUBLIC ${LK_ROOT})
# The library carries the fuzzers' coverage counters, so that each fuzz target
# is guided by the code it reaches and not only by its own file. The tests
# link it too: the sanitizer runtime provides the counters' callbacks.
target_compile_options(lk_host PRIVATE -fsanitize=fuzzer-no-link)

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

enable_testing()
list(TRANSFORM LK_HOST_TESTS PREPEND ${LK_ROOT}/)
add_executable(host_tests ${LK_HOST_TESTS})
target_link_libraries(host_tests PRIVATE lk_host gtest gtest_main)
target_compile_definitions(host_tests PRIVATE LK_SOURCE_DIR=L"${LK_ROOT}")
add_test(NAME host_tests COMMAND host_tests --gtest_brief=1)

# Fuzz targets (libFuzzer): each entry is name=source.
foreach(entry IN LISTS LK_FUZZERS)
  string(REPLACE "=" ";" parts ${entry})
  list(GET parts 0 fname)
  list(GET parts 1 fsrc)
  add_executable(fuzz_${fname} ${LK_ROOT}/${fsrc})
  target_compile_options(fuzz_${fname} PRIVATE -fsanitize=fuzzer)
  target_link_options(fuzz_${fname} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(fuzz_${fname} PRIVATE lk_host)
endforeach()

add_subdirectory(${LK_ROOT}/tools ${CMAKE_BINARY_DIR}/tools-build)
