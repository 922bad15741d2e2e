# Dialogs: the template copy with the language's font and mirroring.
list(APPEND LK_HOST_SOURCES
  ui/dialog_template.cpp
)
list(APPEND LK_HOST_TESTS
  tests/unit/ui/dialog_template_test.cpp
)
