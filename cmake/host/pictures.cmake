# Pictures and skins: the GIF reader and decoder, the bitmap checks, image
# descriptors and placement, and the skin package and description readers
# (all outside input or pure arithmetic).
list(APPEND LK_HOST_SOURCES
  ui/gif_decoder.cpp
  ui/gif_reader.cpp
  ui/gif_bitmap.cpp
  ui/packed_dib.cpp
  ui/image_descriptor.cpp
  ui/image_layout.cpp
  ui/splash_palette.cpp
  ui/skin_package.cpp
  ui/skin_values.cpp
  ui/skin_profile_text.cpp
  ui/skin_description.cpp
)
list(APPEND LK_HOST_TESTS
  tests/unit/ui/gif_reader_test.cpp
  tests/unit/ui/packed_dib_test.cpp
  tests/unit/ui/image_descriptor_test.cpp
  tests/unit/ui/image_layout_test.cpp
  tests/unit/ui/skin_package_test.cpp
  tests/unit/ui/skin_description_test.cpp
)
list(APPEND LK_FUZZERS gif=tests/fuzz/gif_fuzz.cpp skin=tests/fuzz/skin_fuzz.cpp)
