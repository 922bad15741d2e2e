list(APPEND LK_HOST_SOURCES
  foundation/inifile.cpp
  foundation/inifile_text.cpp
  foundation/inifile_codec.cpp
  foundation/inifile_io_host.cpp
)
list(APPEND LK_HOST_TESTS
  tests/unit/foundation/vector_map_test.cpp
  tests/unit/foundation/inifile_test.cpp
  tests/unit/foundation/inifile_codec_test.cpp
)
list(APPEND LK_FUZZERS ini=tests/fuzz/ini_fuzz.cpp)
