# Pure parts of the system information: the table of Windows releases.
list(APPEND LK_HOST_SOURCES
  foundation/windows_version_table.cpp
)
list(APPEND LK_HOST_TESTS
  tests/unit/foundation/windows_version_table_test.cpp
)
