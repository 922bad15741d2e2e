// Each thread's exception record: a thread inside a catch keeps its own
// exception while another thread throws and catches, and a throw and catch
// leave the thread's last error as it was.
#include <windows.h>

#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>
#include <string>

namespace {

DWORD WINAPI throw_and_catch_many(void*) {
  for (int i = 0; i < 200; ++i) {
    try {
      throw std::runtime_error("other thread");
    } catch (const std::exception&) {
    }
  }
  return std::current_exception() ? 1 : 0;
}

TEST(ExceptionGlobalsTest, EachThreadKeepsItsOwnCaughtException) {
  try {
    throw std::logic_error("this thread");
  } catch (const std::logic_error&) {
    HANDLE other = CreateThread(nullptr, 0, throw_and_catch_many, nullptr, 0, nullptr);
    ASSERT_NE(other, nullptr);
    WaitForSingleObject(other, INFINITE);
    DWORD code = 99;
    GetExitCodeThread(other, &code);
    CloseHandle(other);
    EXPECT_EQ(code, 0u) << "the other thread still held an exception after its catches";
    try {
      std::rethrow_exception(std::current_exception());
    } catch (const std::logic_error& again) {
      EXPECT_EQ(std::string(again.what()), "this thread");
    }
  }
  EXPECT_FALSE(std::current_exception());
}

TEST(ExceptionGlobalsTest, ThrowAndCatchKeepTheLastError) {
  SetLastError(ERROR_SHARING_VIOLATION);
  try {
    throw std::runtime_error("failed");
  } catch (const std::exception&) {
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
  }
}

}  // namespace
