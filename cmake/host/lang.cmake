# Languages and texts: the template filling of the string table, the
# language matching and choice rules, and the installed-instance decisions.
list(APPEND LK_HOST_SOURCES
  ui/text_format.cpp
  launcher/language_choice.cpp
  launcher/installed_instances.cpp
)
list(APPEND LK_HOST_TESTS
  tests/unit/ui/text_format_test.cpp
  tests/unit/launcher/language_choice_test.cpp
  tests/unit/launcher/installed_instances_test.cpp
)
list(APPEND LK_FUZZERS text_format=tests/fuzz/text_format_fuzz.cpp)
