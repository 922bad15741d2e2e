# The download benchmark's clients: the launcher's web copy (lk::copy_file
# through lk::http_file) and the plain asynchronous WinINet loop it is
# measured against.
add_executable(lkfetch ${CMAKE_CURRENT_LIST_DIR}/lkfetch.cpp)
target_link_options(lkfetch PRIVATE -municode)
target_link_libraries(lkfetch PRIVATE lk_transfer)
add_executable(wininet_loop ${CMAKE_CURRENT_LIST_DIR}/wininet_loop.cpp)
target_link_options(wininet_loop PRIVATE -municode)
target_link_libraries(wininet_loop PRIVATE wininet)
set_target_properties(lkfetch wininet_loop PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
