# Source lists. Every subsystem folder is one static library made of all its
# .cpp files; files ending in _host.cpp exist only for the host build.
set(LK_SUBSYSTEMS foundation transfer reporting prerequisites ui launcher)

# Pure code (no Win32 call inside) that the host build compiles and tests
# under sanitizers. Each subsystem adds its pure files here.
set(LK_HOST_SOURCES
  foundation/platform_host.cpp
  foundation/stringx.cpp
  foundation/string_path.cpp
  foundation/os_error.cpp
  foundation/string_format.cpp
)
set(LK_HOST_TESTS
  tests/unit/foundation/stringx_test.cpp
  tests/unit/foundation/string_path_test.cpp
)
# Fuzz targets: name=source, built by the host build with libFuzzer.
set(LK_FUZZERS
)
