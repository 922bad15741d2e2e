# The clean-up probe links the product's libraries as the launcher does.
add_executable(lkcleanup ${CMAKE_CURRENT_LIST_DIR}/lkcleanup.cpp)
target_link_options(lkcleanup PRIVATE -municode)
target_link_libraries(lkcleanup PRIVATE lk_foundation)
set_target_properties(lkcleanup PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
