# Dialogs: the template copy with the language's font and mirroring.
list(APPEND LK_HOST_SOURCES
  ui/dialog_template.cpp
)
list(APPEND LK_HOST_TESTS
  tests/unit/ui/dialog_template_test.cpp
)
# The error-report address.
list(APPEND LK_HOST_SOURCES
  reporting/dialogs/report_url.cpp
)
list(APPEND LK_HOST_TESTS
  tests/unit/reporting/dialogs/report_url_test.cpp
)
