# The GUI driver, the hook library it places in the threads whose fonts it
# reads, and its own test dialog.
add_executable(lkgui ${CMAKE_CURRENT_LIST_DIR}/lkgui.cpp ${CMAKE_CURRENT_LIST_DIR}/lkgui_input.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lkgui_query.cpp)
target_include_directories(lkgui PRIVATE ${LK_ROOT})
target_link_options(lkgui PRIVATE -municode)
target_link_libraries(lkgui PRIVATE user32 gdi32 comctl32)

add_library(lkgui_hook SHARED ${CMAKE_CURRENT_LIST_DIR}/lkgui_hook.cpp)
target_include_directories(lkgui_hook PRIVATE ${LK_ROOT})
target_link_libraries(lkgui_hook PRIVATE user32 gdi32)
# The driver looks the hook up by its plain name.
target_link_options(lkgui_hook PRIVATE -Wl,--kill-at)
set_target_properties(lkgui_hook PROPERTIES PREFIX "")
add_dependencies(lkgui lkgui_hook)

add_executable(lkdialog WIN32 ${CMAKE_CURRENT_LIST_DIR}/lkdialog.cpp ${CMAKE_CURRENT_LIST_DIR}/lkdialog.rc)
target_include_directories(lkdialog PRIVATE ${LK_ROOT})
target_link_options(lkdialog PRIVATE -municode -mwindows)
target_link_libraries(lkdialog PRIVATE user32 comctl32 shell32)

set_target_properties(lkgui lkgui_hook lkdialog PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
