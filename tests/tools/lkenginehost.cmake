# The host of the reference engine's pages (a frame like the launcher's
# wizard frame, the engine's steps in the launcher's order).
add_executable(lkenginehost WIN32 ${CMAKE_CURRENT_LIST_DIR}/lkenginehost.cpp ${CMAKE_CURRENT_LIST_DIR}/lkenginehost.rc)
target_include_directories(lkenginehost PRIVATE ${LK_ROOT})
target_link_options(lkenginehost PRIVATE -municode -mwindows)
target_link_libraries(lkenginehost PRIVATE ole32 oleaut32 user32 shell32)
set_target_properties(lkenginehost PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
