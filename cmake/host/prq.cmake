list(APPEND LK_HOST_SOURCES
  prerequisites/sax_parser.cpp
  prerequisites/condition_rules.cpp
  prerequisites/os_condition.cpp
)
list(APPEND LK_HOST_TESTS
  tests/unit/prerequisites/sax_parser_test.cpp
  tests/unit/prerequisites/condition_rules_test.cpp
  tests/unit/prerequisites/os_condition_test.cpp
)
list(APPEND LK_FUZZERS
  sax=tests/fuzz/sax_fuzz.cpp
  prq=tests/fuzz/prq_fuzz.cpp
)
list(APPEND LK_HOST_SOURCES
  prerequisites/msi_command_line.cpp
  prerequisites/msi_progress_model.cpp
  prerequisites/restart_rules.cpp
)
list(APPEND LK_HOST_TESTS
  tests/unit/prerequisites/msi_command_line_test.cpp
  tests/unit/prerequisites/msi_progress_model_test.cpp
  tests/unit/prerequisites/restart_rules_test.cpp
)
