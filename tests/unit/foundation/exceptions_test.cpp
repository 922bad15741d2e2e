/*
 * Checks the exceptions that carry a Windows error code: where the code comes from, how copies
 * share the message, and how a type with several bases is caught.
 */
#include "foundation/exceptions.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "tests/unit/foundation/test_text.h"

namespace {

TEST(ExceptionsTest, MessageIsFormattedOnceAndSharedByCopies) {
  lk::win32_exception e(ERROR_FILE_NOT_FOUND);
  lk::win32_exception copy = e;
  EXPECT_NE(u8(e.message()), "");
  EXPECT_EQ(e.message(), copy.message()) << "copies share one text";
  EXPECT_EQ(u8(lk::win32_exception(0).message()), "") << "code 0 is never formatted";
}

TEST(ExceptionsTest, DefaultCodeIsTheThreadsLastError) {
  // No code is passed below, so nothing that changes the last error may come in between.
  SetLastError(ERROR_ACCESS_DENIED);
  lk::file_exception e(stringx(L"C:\\x.txt"));
  EXPECT_EQ(e.code(), ERROR_ACCESS_DENIED);
  EXPECT_EQ(e.file_name(), L"c:\\X.TXT");
}

TEST(ExceptionsTest, InternetFileExceptionHasOneSharedBase) {
  try {
    // With two separate win32_exception bases the conversion would be ambiguous and the handler
    // below would not match.
    throw lk::internet_file_exception(stringx(L"http://h/f"), lk::internet_exception(12007));
  } catch (const lk::win32_exception& e) {
    EXPECT_EQ(e.code(), 12007);
    const auto* f = dynamic_cast<const lk::file_exception*>(&e);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->file_name(), L"http://h/f");
    EXPECT_NE(dynamic_cast<const lk::internet_exception*>(&e), nullptr);
  }
}

}  // namespace
