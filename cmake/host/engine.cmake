# The reference engine's readers of package input that do not need Windows:
# the value rules of the package header.
list(APPEND LK_HOST_SOURCES
  engine/package_header_rules.cpp
)
list(APPEND LK_HOST_TESTS
  tests/unit/engine/package_header_rules_test.cpp
)
list(APPEND LK_FUZZERS package_header=tests/fuzz/package_header_fuzz.cpp)
