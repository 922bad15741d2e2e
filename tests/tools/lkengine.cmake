# The stand-in LKSetup.dll of the launcher's end-to-end tests.
add_library(lkengine SHARED ${CMAKE_CURRENT_LIST_DIR}/lkengine.cpp)
target_include_directories(lkengine PRIVATE ${LK_ROOT})
set_target_properties(lkengine PROPERTIES OUTPUT_NAME LKSetup PREFIX ""
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools/engine)
