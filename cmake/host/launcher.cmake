# The command line and setup.ini: the tokenizer and option passes, the
# package-settings reader, and the recovery scopes.
list(APPEND LK_HOST_SOURCES
  launcher/option_parser.cpp
  launcher/options.cpp
  launcher/package_settings.cpp
)
list(APPEND LK_HOST_TESTS
  tests/unit/launcher/option_parser_test.cpp
  tests/unit/launcher/recovery_test.cpp
)
list(APPEND LK_FUZZERS
  options=tests/fuzz/options_fuzz.cpp
  setup_ini=tests/fuzz/setup_ini_fuzz.cpp
)
