# The download benchmark's client: lk::http_file as the launcher uses it.
add_executable(lkfetch ${CMAKE_CURRENT_LIST_DIR}/lkfetch.cpp)
target_link_options(lkfetch PRIVATE -municode)
target_link_libraries(lkfetch PRIVATE lk_transfer)
set_target_properties(lkfetch PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
