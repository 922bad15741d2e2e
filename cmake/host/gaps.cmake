# Host tests that close gaps in the pure code's coverage: damaged executable
# headers measured inside exactly-sized buffers.
list(APPEND LK_HOST_TESTS
  tests/unit/transfer/pe_image_end_gaps_test.cpp
)
