# lkextract: the product's payload extractor as a command (benchmarks, checks).
add_executable(lkextract lkextract.cpp)
target_link_options(lkextract PRIVATE -municode)
target_link_libraries(lkextract PRIVATE lk_transfer)
set_target_properties(lkextract PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
