list(APPEND LK_HOST_SOURCES
  transfer/http_rules.cpp
)
list(APPEND LK_HOST_TESTS
  tests/unit/transfer/http_rules_test.cpp
)
list(APPEND LK_FUZZERS http_rules=tests/fuzz/http_rules_fuzz.cpp)
