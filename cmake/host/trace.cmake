# Trace file and verbose log: the record format is pure (shared with the
# package tool's decoder); the writers are Win32, with host stand-ins so that
# pure callers link.
list(APPEND LK_HOST_SOURCES
  reporting/trace_entries.cpp
  reporting/trace_host.cpp
  reporting/verbose_log_host.cpp
)
list(APPEND LK_HOST_TESTS
  tests/unit/reporting/trace_format_test.cpp
)
list(APPEND LK_FUZZERS
  trace_reader=tests/fuzz/trace_reader_fuzz.cpp
)
