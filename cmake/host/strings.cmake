list(APPEND LK_HOST_SOURCES
  foundation/platform_host.cpp
  foundation/stringx.cpp
  foundation/string_format.cpp
  foundation/number_format.cpp
  foundation/string_path.cpp
  foundation/os_error.cpp
)
list(APPEND LK_HOST_TESTS
  tests/unit/foundation/stringx_test.cpp
  tests/unit/foundation/number_format_test.cpp
  tests/unit/foundation/string_path_test.cpp
  tests/unit/foundation/url_user_info_test.cpp
)
