# The package tool's readers of outside input: the package description and
# the text forms of a decoded trace (the tool itself is built in tools/).
list(APPEND LK_HOST_SOURCES
  tools/lkpack/package_description.cpp
  tools/lkpack/trace_text.cpp
)
list(APPEND LK_HOST_TESTS
  tests/unit/tools/package_description_test.cpp
)
list(APPEND LK_FUZZERS
  package_description=tests/fuzz/package_description_fuzz.cpp
  trace_decode=tests/fuzz/trace_decode_fuzz.cpp
)
