# The system-information probe (linked with the foundation library as the
# launcher is) and the stand-in system library that the library-search tests
# plant under system names.
add_executable(lkprobe ${CMAKE_CURRENT_LIST_DIR}/lkprobe.cpp ${CMAKE_CURRENT_LIST_DIR}/lkprobe.rc)
target_link_options(lkprobe PRIVATE -municode)
target_link_libraries(lkprobe PRIVATE lk_foundation)
set_target_properties(lkprobe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)

add_library(planted_version SHARED ${CMAKE_CURRENT_LIST_DIR}/planted_version.cpp)
set_target_properties(planted_version PROPERTIES OUTPUT_NAME version PREFIX ""
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools/planted)

# Built from the loader's source alone: it must import nothing that imports
# VERSION.dll itself.
add_executable(lkloadprobe ${CMAKE_CURRENT_LIST_DIR}/lkloadprobe.cpp ${LK_ROOT}/foundation/library_loader.cpp)
target_include_directories(lkloadprobe PRIVATE ${LK_ROOT})
target_link_options(lkloadprobe PRIVATE -municode)
set_target_properties(lkloadprobe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
