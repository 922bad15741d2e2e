# Pure parts of the system information: the table of Windows releases and
# the walk of a version resource's block.
list(APPEND LK_HOST_SOURCES
  foundation/windows_version_table.cpp
  foundation/version_block.cpp
)
list(APPEND LK_HOST_TESTS
  tests/unit/foundation/windows_version_table_test.cpp
  tests/unit/foundation/version_block_test.cpp
)
list(APPEND LK_FUZZERS version_block=tests/fuzz/version_block_fuzz.cpp)
