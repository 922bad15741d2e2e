# Small DLLs for the prerequisite condition tests: one with a version
# resource (4.5.2.7), one without. They lie beside the unit tests.
add_library(lkprq_versioned SHARED ${CMAKE_CURRENT_SOURCE_DIR}/prq/versioned.c ${CMAKE_CURRENT_SOURCE_DIR}/prq/versioned.rc)
add_library(lkprq_unversioned SHARED ${CMAKE_CURRENT_SOURCE_DIR}/prq/versioned.c)
foreach(dll lkprq_versioned lkprq_unversioned)
  set_target_properties(${dll} PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
endforeach()

# A probe that loads one .prq file and reports its conditions in its exit
# code (bit 0 conditions_met, bit 1 conditions_present_and_met), for the
# end-to-end tests that change the reported Windows version per program.
add_executable(lkprqprobe ${CMAKE_CURRENT_SOURCE_DIR}/prq/lkprqprobe.cpp)
target_link_options(lkprqprobe PRIVATE -municode)
target_link_libraries(lkprqprobe PRIVATE lk_prerequisites)
set_target_properties(lkprqprobe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
