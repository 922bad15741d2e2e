# Media sources: the payload table reader, source names and zpath, and the
# executable-image measure shared with the package tool.
list(APPEND LK_HOST_SOURCES
  transfer/payload_table.cpp
  transfer/source_names.cpp
  transfer/zpath.cpp
)
list(APPEND LK_HOST_TESTS
  tests/unit/transfer/payload_table_test.cpp
  tests/unit/transfer/source_names_test.cpp
  tests/unit/transfer/pe_image_end_test.cpp
)
list(APPEND LK_FUZZERS payload=tests/fuzz/payload_fuzz.cpp)
