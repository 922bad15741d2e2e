list(APPEND LK_HOST_SOURCES
  transfer/progress_calculator.cpp
  transfer/engine_transfer_texts.cpp
)
list(APPEND LK_HOST_TESTS
  tests/unit/transfer/progress_calculator_test.cpp
  tests/unit/transfer/engine_transfer_texts_test.cpp
)
