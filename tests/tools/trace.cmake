# lktrace.exe: writes traces with the launcher's trace code for the decoder's
# end-to-end tests.
add_executable(lktrace lktrace.cpp)
target_link_options(lktrace PRIVATE -municode)
target_link_libraries(lktrace PRIVATE lk_reporting)
set_target_properties(lktrace PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
