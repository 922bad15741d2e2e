# The digest benchmark's program: the launcher's file digest on one file.
add_executable(lkdigest ${CMAKE_CURRENT_LIST_DIR}/lkdigest.cpp)
target_link_options(lkdigest PRIVATE -municode)
target_link_libraries(lkdigest PRIVATE lk_foundation)
set_target_properties(lkdigest PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
