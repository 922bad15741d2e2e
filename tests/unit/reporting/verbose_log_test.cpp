// The verbose log under Wine: the registry switch (REG_DWORD 1 only, read
// once), the log's folder, the line format, the byte-order mark and the
// caller's last error.
#include "reporting/verbose_log.h"

#include <gtest/gtest.h>

#include "foundation/os_error.h"
#include "reporting/verbose_log_line.h"
#include "tests/unit/foundation/test_text.h"
#include "tests/unit/reporting/report_sandbox.h"

namespace {

using lk_test::exists;
using lk_test::read_bytes;

// The tests put both settings, DoVerboseLogging and VerboseLogPath, under this key of the private
// HKEY_CURRENT_USER.
const wchar_t kKey[] = L"SOFTWARE\\Larkspan\\23.0\\Professional";

// UTF-16 LE bytes of an ASCII text.
std::string utf16(const std::string& ascii) {
  std::string out;
  for (char c : ascii) {
    out.push_back(c);
    out.push_back('\0');
  }
  return out;
}

class VerboseLogTest : public ::testing::Test {
 protected:
  // The log remembers its switch for the whole process, and all tests here may share one process.
  // Without a reset on both sides, a test would run with the setting an earlier one had left.
  void SetUp() override { lk::reset_verbose_log_for_testing(); }
  void TearDown() override { lk::reset_verbose_log_for_testing(); }
  void log_to_folder() { hkcu_.set_string(kKey, L"VerboseLogPath", dir_.path()); }
  stringx log_file() const { return dir_.file(L"Larkspan.log"); }

  lk_test::private_hkcu hkcu_;
  lk_test::temp_folder dir_;
};

TEST_F(VerboseLogTest, LineFormatInAnEnglishSystemLocale) {
  // The expected lines hold the date order and the AM and PM marks of an English locale, so they
  // cannot match under another language.
  if (PRIMARYLANGID(LANGIDFROMLCID(GetSystemDefaultLCID())) != LANG_ENGLISH)
    GTEST_SKIP() << "system locale is not English";
  SYSTEMTIME t = {};
  t.wYear = 2024;
  t.wMonth = 3;
  t.wDay = 7;
  t.wDayOfWeek = 4;
  t.wHour = 21;
  t.wMinute = 5;
  t.wSecond = 1;
  // Hour 21 becomes 09 with PM, while month and day carry no leading zero. Of the source path only
  // the last folder and the file name remain.
  EXPECT_EQ(u8(lk::verbose_log_line(t, L"Prerequisites returning 0", L"src\\prerequisites\\prq_manager.cpp", 42)),
            "3-7-2024[09:05:01 PM]: Prerequisites returning 0  --  File: prerequisites\\prq_manager.cpp, Line: 42\r\n");
  t.wHour = 9;
  EXPECT_EQ(u8(lk::verbose_log_line(t, L"m", L"a.cpp", 1)), "3-7-2024[09:05:01 AM]: m  --  File: a.cpp, Line: 1\r\n");
}

TEST_F(VerboseLogTest, SourceLabelKeepsFolderAndFile) {
  // The label keeps at most one folder before the file name, and forward slashes come out as
  // backslashes. A bare name stays as it is, and a leading backslash with no folder before it is
  // kept.
  const struct { const wchar_t* label; const char* tail; } cases[] = {
      {L"src\\prerequisites\\prq_file.cpp", "prerequisites\\prq_file.cpp"},
      {L"/work/repo/prerequisites/prq_file.cpp", "prerequisites\\prq_file.cpp"},
      {L"prerequisites\\prq_file.cpp", "prerequisites\\prq_file.cpp"},
      {L"prq_file.cpp", "prq_file.cpp"},
      {L"\\prq_file.cpp", "\\prq_file.cpp"},
      {L"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(u8(lk::source_label_tail(c.label)), c.tail) << u8(c.label);
}

TEST_F(VerboseLogTest, OnlyDwordOneSwitchesTheLogOn) {
  const struct { const char* name; DWORD type; DWORD number; const wchar_t* text; bool on; } cases[] = {
      {"REG_DWORD 1", REG_DWORD, 1, nullptr, true},
      {"REG_DWORD 2", REG_DWORD, 2, nullptr, false},
      {"REG_DWORD 0", REG_DWORD, 0, nullptr, false},
      {"REG_SZ \"1\"", REG_SZ, 0, L"1", false},
      {"missing", REG_NONE, 0, nullptr, false},
  };
  for (const auto& c : cases) {
    // Each row has to look like a new process: the reset forgets the switch read for the row
    // before, and the deletion removes the log which the first row leaves behind and which would
    // make the later rows look switched on.
    lk::reset_verbose_log_for_testing();
    DeleteFileW(log_file().c_str());
    log_to_folder();
    // The rows share one key, so the old value goes first. For REG_NONE neither line below
    // applies, and the value stays missing.
    hkcu_.delete_value(kKey, L"DoVerboseLogging");
    if (c.type == REG_DWORD) hkcu_.set_dword(kKey, L"DoVerboseLogging", c.number);
    if (c.type == REG_SZ) hkcu_.set_string(kKey, L"DoVerboseLogging", c.text);
    lk::verbose_log(L"hello", L"x\\y.cpp", 7);
    EXPECT_EQ(exists(log_file()), c.on) << c.name;
  }
}

TEST_F(VerboseLogTest, EmptyFileGetsTheMarkAndLinesAreAppended) {
  log_to_folder();
  hkcu_.set_dword(kKey, L"DoVerboseLogging", 1);
  SetLastError(4321);
  lk::verbose_log(L"first", L"prerequisites/prq_exec.cpp", 10);
  // The macro fills in this file and the line by itself. The expected text stops before the
  // number, so that moving this call does not break the test.
  LK_VERBOSE_LOG_FORMAT(L"Prerequisite process exited with return code %d (%s)", 3010, L"restart");
  EXPECT_EQ(GetLastError(), 4321u);
  std::string bytes = read_bytes(log_file());
  ASSERT_GE(bytes.size(), 2u);
  EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
  std::string tail = "]: first  --  File: prerequisites\\prq_exec.cpp, Line: 10\r\n";
  EXPECT_NE(bytes.find(utf16(tail)), std::string::npos);
  std::string second = "]: Prerequisite process exited with return code 3010 (restart)  --  File: reporting\\verbose_log_test.cpp, Line: ";
  EXPECT_NE(bytes.find(utf16(second)), std::string::npos);
  // The search begins after the mark at the front, so it finds only a second one written with the
  // later line.
  EXPECT_EQ(bytes.find("\xFF\xFE", 2), std::string::npos) << "one mark only";
  EXPECT_EQ(bytes.substr(bytes.size() - 4), utf16("\r\n"));
}

TEST_F(VerboseLogTest, FileWithoutMarkIsAppendedAsItIs) {
  log_to_folder();
  hkcu_.set_dword(kKey, L"DoVerboseLogging", 1);
  HANDLE h = CreateFileW(log_file().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  DWORD written = 0;
  // Six bytes are "old" in UTF-16 without a mark, as a file begun by something else might look.
  WriteFile(h, "o\0l\0d\0", 6, &written, nullptr);
  CloseHandle(h);
  lk::verbose_log(L"new", L"a\\b.cpp", 1);
  std::string bytes = read_bytes(log_file());
  // The length is passed explicitly because the text holds zero bytes and would otherwise end
  // after the "o".
  EXPECT_EQ(bytes.substr(0, 6), std::string("o\0l\0d\0", 6));
  EXPECT_EQ(bytes.find("\xFF\xFE"), std::string::npos);
  EXPECT_NE(bytes.find(utf16("]: new  --  File: a\\b.cpp, Line: 1\r\n")), std::string::npos);
}

TEST_F(VerboseLogTest, SwitchIsReadOncePerProcess) {
  log_to_folder();
  hkcu_.set_dword(kKey, L"DoVerboseLogging", 1);
  lk::verbose_log(L"one", L"a\\b.cpp", 1);
  // The first message has already fixed the switch, so this change must not silence the second
  // one.
  hkcu_.set_dword(kKey, L"DoVerboseLogging", 0);
  lk::verbose_log(L"two", L"a\\b.cpp", 2);
  std::string bytes = read_bytes(log_file());
  EXPECT_NE(bytes.find(utf16("]: two  ")), std::string::npos) << "the switch changed after the first message";
  // The old log has to go, or the last check would find it instead of noticing that "three" was
  // not written.
  DeleteFileW(log_file().c_str());
  lk::reset_verbose_log_for_testing();  // as in the next process
  lk::verbose_log(L"three", L"a\\b.cpp", 3);
  EXPECT_FALSE(exists(log_file()));
}

TEST_F(VerboseLogTest, WithoutAPathTheLogLiesBesideTheProgram) {
  hkcu_.set_dword(kKey, L"DoVerboseLogging", 1);
  wchar_t exe[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  stringx beside = stringx(exe).path_directory().append_path(L"Larkspan.log");
  // This log lies in the program's own folder, outside the temporary one, so a leftover from an
  // earlier run must not be taken for this one's.
  DeleteFileW(beside.c_str());
  lk::verbose_log(L"beside", L"a\\b.cpp", 5);
  std::string bytes = read_bytes(beside);
  // The deletion comes before the check, so nothing stays behind even when the check fails.
  DeleteFileW(beside.c_str());
  EXPECT_NE(bytes.find(utf16("]: beside  --  File: a\\b.cpp, Line: 5\r\n")), std::string::npos) << u8(beside);
}

TEST_F(VerboseLogTest, UnwritableLogIsIgnored) {
  // The parent folder does not exist. The log may neither create it, as the last check shows, nor
  // report the failure to its caller.
  hkcu_.set_string(kKey, L"VerboseLogPath", dir_.file(L"missing\\folder"));
  hkcu_.set_dword(kKey, L"DoVerboseLogging", 1);
  SetLastError(77);
  lk::last_os_error = 88;
  lk::verbose_log(L"lost", L"a\\b.cpp", 1);
  LK_VERBOSE_LOG(L"lost too");
  // Both error values must survive two failed writes, one through the function and one through the
  // macro.
  EXPECT_EQ(GetLastError(), 77u);
  EXPECT_EQ(lk::last_os_error, 88);
  EXPECT_FALSE(exists(dir_.file(L"missing")));
}

}  // namespace
