list(APPEND LK_HOST_SOURCES
  launcher/option_parser.cpp
)
list(APPEND LK_HOST_TESTS
  tests/unit/launcher/option_parser_test.cpp
  tests/unit/launcher/recovery_test.cpp
)
