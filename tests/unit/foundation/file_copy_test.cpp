/*
 * Drives lk::copy_file with real files and scripted URLs, and checks the result,
 * lk::last_os_error, the target and the exact sequence of progress reports. A recorder installs
 * itself as the copy callback, stores each report and returns the number that steers the copy: 1
 * goes on, 2 cancels, 4 asks for another attempt. The reports run from the two names (6, 5)
 * through size (7), target created (0) and bytes so far (4) to success (1) or failure (3).
 */
#include "foundation/file_copy.h"

#include <windows.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/file_system.h"
#include "foundation/os_error.h"
#include "tests/unit/foundation/fs_test_folder.h"
#include "tests/unit/foundation/scripted_url_opener.h"
#include "tests/unit/foundation/test_text.h"

namespace {

// A report without a number arrives with all bits set in both halves; it is printed as -1.
constexpr std::uint64_t kNone = ~std::uint64_t(0);

struct event {
  int code;
  std::uint64_t number;
  std::string text;
  bool operator==(const event& o) const { return code == o.code && number == o.number && text == o.text; }
};
// GoogleTest finds this by argument lookup, so it has to stay in the namespace of event; failed
// comparisons then show readable reports.
void PrintTo(const event& e, std::ostream* os) {
  *os << "{" << e.code << ", " << (e.number == kNone ? std::string("-1") : std::to_string(e.number));
  if (!e.text.empty()) *os << ", " << e.text;
  *os << "}";
}

// Records every report and answers as the test says; installed for its
// lifetime. attempt counts the code-0 reports seen so far.
struct recorder {
  std::vector<event> events;
  int attempt = 0;
  std::function<int(int code, std::uint64_t number, int attempt)> answer = [](int, std::uint64_t, int) { return 1; };

  // The callback keeps this object's address, so a recorder must stay where it was made. Recorders
  // must not overlap either: the destructor clears the callback and does not put an earlier one
  // back.
  recorder() { lk::set_copy_callback(&callback, this); }
  ~recorder() { lk::set_copy_callback(nullptr, nullptr); }

  static int callback(void* context, int code, const wchar_t* text, std::uint32_t low, std::uint32_t high) {
    auto* self = static_cast<recorder*>(context);
    // Sizes come as two 32-bit halves: high 1 and low 0 make 4294967296.
    std::uint64_t number = (std::uint64_t(high) << 32) | low;
    self->events.push_back({code, number, text ? u8(text) : std::string()});
    // Counted before the answer is asked for, so code 0 of the first attempt already sees attempt
    // 1, while the size report before it still sees 0.
    if (code == lk::copy_target_created) ++self->attempt;
    return self->answer(code, number, self->attempt);
  }
  // The reports after the two names.
  std::vector<event> after_names() const {
    // Names are reported once per copy, not once per attempt. The size check keeps begin() + 2
    // inside the list when a copy ended early.
    return events.size() < 2 ? events : std::vector<event>(events.begin() + 2, events.end());
  }
};

class FileCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pattern repeats every 26 bytes and 4096 is no multiple of 26 (14 remain), so blocks
    // written twice or in the wrong order change the content.
    for (int i = 0; i < 10000; ++i) content.push_back(char('a' + i % 26));
    fs_test_folder::write(source, content);
  }
  // Must be declared before source and target, whose initializers use it.
  fs_test_folder dir;
  std::string content;
  stringx source = dir / L"src.bin";
  stringx target = dir / L"out\\deeper\\dst.bin";
};

TEST_F(FileCopyTest, WithoutACallbackCopiesAndCreatesTheFolder) {
  ASSERT_TRUE(lk::copy_file(source, target, 4096, false)) << lk::last_os_error;
  EXPECT_EQ(lk::last_os_error, 0);
  EXPECT_EQ(fs_test_folder::read(target), content);
}

TEST_F(FileCopyTest, ReportsNamesSizeBlocksAndTheEnd) {
  recorder r;
  ASSERT_TRUE(lk::copy_file(source, target, 4096, false));
  // Code 4 carries the running total, not the block size: 10000 bytes in blocks of 4096 give 4096,
  // 8192 and, after a last block of 1808, 10000.
  std::vector<event> expected = {{6, kNone, u8(source)}, {5, kNone, u8(target)}, {7, 10000, ""}, {0, kNone, ""},
                                 {4, 4096, ""},         {4, 8192, ""},          {4, 10000, ""}, {1, 10000, ""}};
  EXPECT_EQ(r.events, expected);
}

TEST_F(FileCopyTest, EmptySourceGivesEmptyTargetAndNoProgress) {
  fs_test_folder::write(source, "");
  recorder r;
  ASSERT_TRUE(lk::copy_file(source, target, 0x8000, false));
  EXPECT_EQ(r.after_names(), (std::vector<event>{{7, 0, ""}, {0, kNone, ""}, {1, 0, ""}}));
  EXPECT_TRUE(fs_test_folder::is_file(target));
  EXPECT_EQ(fs_test_folder::read(target), "");
}

TEST_F(FileCopyTest, SkipAtTargetCreatedLeavesAnEmptyTarget) {
  // The old target can only be written if its folder is there; elsewhere copy_file makes the
  // folder itself.
  lk::create_directory_tree(target.path_directory());
  fs_test_folder::write(target, "old content");
  recorder r;
  r.answer = [](int code, std::uint64_t, int) { return code == 0 ? 2 : 1; };
  EXPECT_FALSE(lk::copy_file(source, target, 4096, false));
  EXPECT_EQ(lk::last_os_error, ERROR_CANCELLED);
  // A skip at code 0 ends the copy without a failure report (3), unlike a cancel at code 4. The
  // old content is already gone by then.
  EXPECT_EQ(r.after_names(), (std::vector<event>{{7, 10000, ""}, {0, kNone, ""}}));
  EXPECT_EQ(fs_test_folder::read(target), "");
}

TEST_F(FileCopyTest, CancelDuringProgressEndsTheAttemptAsFailed) {
  recorder r;
  r.answer = [](int code, std::uint64_t, int) { return code == 4 ? 2 : 1; };
  EXPECT_FALSE(lk::copy_file(source, target, 4096, false));
  EXPECT_EQ(lk::last_os_error, ERROR_CANCELLED);
  EXPECT_EQ(r.after_names(), (std::vector<event>{{7, 10000, ""}, {0, kNone, ""}, {4, 4096, ""}, {3, 4096, ""}}));
}

TEST_F(FileCopyTest, CopyAgainStartsOverWithAFreshTotal) {
  recorder r;
  // Attempt 1 is cancelled at its second block and retried; attempt 2
  // succeeds and is copied once more; attempt 3 ends it.
  r.answer = [](int code, std::uint64_t number, int attempt) {
    if (attempt == 1 && code == 4 && number == 8192) return 2;
    // Answer 4 restarts after a failure as well as after a success. Attempt 3 falls through to 1
    // and ends the copy.
    if (attempt <= 2 && (code == 3 || code == 1)) return 4;
    return 1;
  };
  ASSERT_TRUE(lk::copy_file(source, target, 4096, false)) << lk::last_os_error;
  EXPECT_EQ(lk::last_os_error, 0);
  EXPECT_EQ(fs_test_folder::read(target), content);
  std::vector<event> attempt = {{7, 10000, ""}, {0, kNone, ""}, {4, 4096, ""}, {4, 8192, ""}, {4, 10000, ""}, {1, 10000, ""}};
  std::vector<event> expected = {{7, 10000, ""}, {0, kNone, ""}, {4, 4096, ""}, {4, 8192, ""}, {3, 8192, ""}};
  expected.insert(expected.end(), attempt.begin(), attempt.end());
  expected.insert(expected.end(), attempt.begin(), attempt.end());
  EXPECT_EQ(r.after_names(), expected);
}

TEST_F(FileCopyTest, RetryAfterAFailedAttemptCanEndInFailure) {
  recorder r;
  int retries = 0;
  r.answer = [&](int code, std::uint64_t, int) {
    if (code == 4) return 2;
    // The first two failures are answered with 4 and the third with 1, which makes three attempts
    // in all.
    if (code == 3 && retries < 2) return ++retries, 4;
    return 1;
  };
  EXPECT_FALSE(lk::copy_file(source, target, 4096, false));
  EXPECT_EQ(lk::last_os_error, ERROR_CANCELLED);
  EXPECT_EQ(r.attempt, 3);
}

TEST_F(FileCopyTest, BadSourcesAndTargetsFailWithTheirError) {
  CreateDirectoryW((dir / L"folder").c_str(), nullptr);
  fs_test_folder::write(dir / L"file.txt", "x");
  // An error of 0 means that the exact code is left open: the copy must fail with some nonzero
  // cause.
  const struct { stringx from, to; long error; const char* what; } cases[] = {
      {dir / L"missing.bin", dir / L"t1.bin", ERROR_FILE_NOT_FOUND, "missing source"},
      {dir / L"folder", dir / L"t2.bin", ERROR_ACCESS_DENIED, "source is a folder"},
      {source, dir / L"folder", ERROR_ACCESS_DENIED, "target is a folder"},
      {source, dir / L"file.txt\\t3.bin", ERROR_ALREADY_EXISTS, "a file where the target folder should be"},
      {source, dir / L"bad<name>.bin", ERROR_INVALID_NAME, "refused characters"},
      {source, dir.path() + stringx(300, L'n'), 0, "name too long"},
      {source, stringx(L"Q:\\no\\drive.bin"), 0, "missing drive"},
      {source, source, ERROR_SHARING_VIOLATION, "copy onto itself"},
  };
  for (const auto& c : cases) {
    recorder r;
    EXPECT_FALSE(lk::copy_file(c.from, c.to, 4096, false)) << c.what;
    if (c.error) EXPECT_EQ(lk::last_os_error, c.error) << c.what;
    else EXPECT_NE(lk::last_os_error, 0) << c.what;
    // Code 1 announces success, so a failed copy may not send it.
    for (const event& e : r.events) EXPECT_NE(e.code, 1) << c.what;
  }
  // The refusal has to come before the target is emptied, because here the target is the source.
  EXPECT_EQ(fs_test_folder::read(source), content) << "the source survives a copy onto itself";
}

TEST_F(FileCopyTest, SourceLockedByAWriterIsRefused) {
  // Share mode 0 shuts out every other open, so the handle must stay open until the copy has been
  // tried.
  HANDLE writer = CreateFileW(source.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(lk::copy_file(source, target, 4096, false));
  EXPECT_EQ(lk::last_os_error, ERROR_SHARING_VIOLATION);
  CloseHandle(writer);
}

TEST_F(FileCopyTest, PreserveTimesCarriesTheSourceTimes) {
  // The third field is the day of the week, which the conversion ignores: this is 3 February 2001,
  // 04:05:06.
  SYSTEMTIME when = {2001, 2, 0, 3, 4, 5, 6, 0};
  FILETIME stamp;
  SystemTimeToFileTime(&when, &stamp);
  HANDLE h = CreateFileW(source.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &stamp));
  CloseHandle(h);

  auto last_write = [](const stringx& path) {
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    return (std::uint64_t(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
  };
  std::uint64_t expected = (std::uint64_t(stamp.dwHighDateTime) << 32) | stamp.dwLowDateTime;
  ASSERT_TRUE(lk::copy_file(source, target, 4096, true));
  EXPECT_EQ(last_write(target), expected);
  stringx plain = dir / L"plain.bin";
  ASSERT_TRUE(lk::copy_file(source, plain, 4096, false));
  EXPECT_NE(last_write(plain), expected);
}

TEST_F(FileCopyTest, UrlSourcesAreReadThroughTheOpener) {
  {
    // Without an opener a URL source is refused, so this check must run before the scope below
    // installs one.
    lk::set_url_opener(nullptr);
    EXPECT_FALSE(lk::copy_file(L"http://127.0.0.1/a.cab", target, 4096, false));
    EXPECT_EQ(lk::last_os_error, ERROR_NOT_SUPPORTED);
  }
  scripted_opener_scope opener;
  scripted_url::current = {0, 0, content};
  recorder r;
  // The scripted server reports no time: preserving times is dropped, the copy succeeds.
  ASSERT_TRUE(lk::copy_file(L"http://127.0.0.1/a.cab", target, 4096, true)) << lk::last_os_error;
  EXPECT_EQ(fs_test_folder::read(target), content);
  EXPECT_EQ(r.events.back(), (event{1, 10000, ""}));

  // The fourth value is the code a read throws. One block gets through first, which is why the
  // failure report carries 4096.
  scripted_url::current = {0, 0, content, 12002};
  r.events.clear();
  EXPECT_FALSE(lk::copy_file(L"http://127.0.0.1/a.cab", target, 4096, false));
  EXPECT_EQ(lk::last_os_error, 12002) << "a read that throws fails the attempt with its code";
  EXPECT_EQ(r.events.back(), (event{3, 4096, ""}));

  // The cast makes the value negative in a 32-bit long, so the expectation below needs the same
  // cast.
  scripted_url::current = {0, long(0x800AD554), ""};
  EXPECT_FALSE(lk::copy_file(L"http://127.0.0.1/a.cab", target, 4096, false));
  EXPECT_EQ(lk::last_os_error, long(0x800AD554)) << "an open that throws ends the copy";
}

TEST_F(FileCopyTest, ACallbackThatThrowsNeverEscapes) {
  recorder r;
  r.answer = [](int code, std::uint64_t, int) -> int {
    if (code == 4) throw std::runtime_error("callback failed");
    return 1;
  };
  // An exception that got through copy_file would end the test here as a failure; it has to turn
  // into false and a nonzero error.
  EXPECT_FALSE(lk::copy_file(source, target, 4096, false));
  EXPECT_NE(lk::last_os_error, 0);
}

}  // namespace
