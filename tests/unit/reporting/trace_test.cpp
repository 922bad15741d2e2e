// The trace file under Wine: the registry switch, the header of a new file,
// entries appended across runs, line breaks and the record limit, a file
// that cannot be opened, concurrent writers, and the event entries.
#include "reporting/trace.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "foundation/os_error.h"
#include "reporting/trace_format.h"
#include "reporting/trace_session.h"
#include "tests/unit/foundation/test_text.h"
#include "tests/unit/reporting/report_sandbox.h"

namespace {

using lk_test::exists;
using lk_test::read_bytes;

// The trace's logical text; fails the test when the file does not decode.
std::string decoded(const stringx& file) {
  // The check does not stop the test, so the records in front of any damage are still returned and
  // show up in the caller's failure message.
  std::string bytes = read_bytes(file), text, error;
  EXPECT_TRUE(lk::trace_format::decode_text(bytes.data(), bytes.size(), text, error)) << error;
  return text;
}

std::size_t count_of(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  // The search resumes one character after each hit, so overlapping hits count: "aa" is found
  // twice in "aaa".
  for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

// GoogleTest builds a new fixture object for each test, so each one begins with its own registry
// and folder and with the trace key unset. A test that wants a trace calls switch_on before it
// starts the session.
class TraceTest : public ::testing::Test {
 protected:
  // Switches the trace on with "FileNamePath" = file (or without the value).
  void switch_on(const stringx* file) { hkcu_.set_string(L"LKlogit", file ? L"FileNamePath" : nullptr, file ? *file : stringx()); }

  lk_test::private_hkcu hkcu_;
  lk_test::temp_folder dir_;
};

TEST_F(TraceTest, WithoutTheKeyNothingIsWritten) {
  lk::trace_session session;
  session.start();
  EXPECT_FALSE(session.enabled());
  // An entry on a session that stayed off has to be harmless, since callers need not ask enabled()
  // first.
  session.entry(L"Cat", L"Sub", L"x");
  EXPECT_FALSE(exists(session.file_name()));
}

TEST_F(TraceTest, NewFileGetsTheHeaderOnce) {
  stringx file = dir_.file(L"trace.bin");
  switch_on(&file);
  // Two sessions, one after the other on the same file, stand for two runs of the program; the
  // second finds the file there and may only append.
  for (int run = 1; run <= 2; ++run) {
    lk::trace_session session;
    session.start();
    ASSERT_TRUE(session.enabled());
    EXPECT_EQ(session.file_name(), file);
    session.entry(L"Run", L"Entry", L"number=%d", run);
  }
  std::string text = decoded(file);
  wchar_t exe[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  const std::string head = "FormatVersion=00000112\r\n\r\n";
  ASSERT_EQ(text.compare(0, head.size(), head), 0) << text;
  std::size_t started = text.find("TraceStarted: ");
  ASSERT_NE(started, std::string::npos) << text;
  // "mm/dd/yyyy hh:mm:ss", two digits everywhere but the year.
  std::string stamp = text.substr(started + 14, 19);
  EXPECT_TRUE(stamp[2] == '/' && stamp[5] == '/' && stamp[10] == ' ' && stamp[13] == ':' && stamp[16] == ':') << stamp;
  // The title row and both entries are matched as one piece, which also proves that the second
  // session put nothing between them.
  EXPECT_NE(text.find("\r\nSetupExe: " + u8(exe) + "\r\nSetupExeVersion: 0.0.0.0\r\n\r\nTraceData:\r\n"
                      "Category|SubCategory|Details\r\nRun|Entry|number=1\r\nRun|Entry|number=2\r\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(count_of(text, "FormatVersion="), 1u) << text;
  // The notice is one line followed by an empty line.
  std::size_t notice_end = text.find("\r\n\r\n", head.size());
  // The 4 steps over the two line breaks at notice_end. A notice of several paragraphs would put
  // TraceStarted further on and fail here.
  EXPECT_EQ(text.find("TraceStarted"), notice_end + 4) << text;
}

TEST_F(TraceTest, DefaultNameIsOnTheDesktop) {
  // The private HKEY_CURRENT_USER names its own desktop folder, so the test
  // never writes to the real user's desktop (Wine links it to the home folder).
  stringx desktop = dir_.file(L"Desktop");
  ASSERT_TRUE(CreateDirectoryW(desktop.c_str(), nullptr));
  hkcu_.set_string(L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders", L"Desktop", desktop);
  switch_on(nullptr);
  lk::trace_session session;
  session.start();
  // Without a configured name the process id becomes part of it, so processes running at the same
  // time do not share a default file.
  stringx expected = stringx::formatted(L"%s\\setuptrace%lu.bin", desktop.c_str(), GetCurrentProcessId());
  EXPECT_EQ(session.file_name(), expected);
  session.entry(L"A", L"B", L"c");
  std::string text = decoded(expected);
  EXPECT_EQ(text.compare(0, 14, "FormatVersion="), 0) << text;
  EXPECT_NE(text.find("|SubCategory|Details\r\nA|B|c\r\n"), std::string::npos) << text;
}

TEST_F(TraceTest, DeletedFileComesBackWithoutHeader) {
  stringx file = dir_.file(L"trace.bin");
  switch_on(&file);
  lk::trace_session session;
  session.start();
  session.entry(L"Before", L"Delete", L"1");
  // The deletion comes while the session is still running, so this also requires that the session
  // does not block it with an open handle.
  ASSERT_TRUE(DeleteFileW(file.c_str()));
  session.entry(L"After", L"Delete", L"2");
  // The second entry creates the file again with its own line alone; neither the header nor the
  // earlier entry is repeated.
  EXPECT_EQ(decoded(file), "After|Delete|2\r\n");
}

TEST_F(TraceTest, DetailsBecomeOneLine) {
  stringx file = dir_.file(L"lines.bin");
  CloseHandle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));  // no header
  switch_on(&file);
  lk::trace_session session;
  session.start();
  const struct { const wchar_t* details; const char* line; } cases[] = {
      {L"a\r\nb\r\n", "a_b"}, {L"x\n\r", "x_"},      {L"\r\n", ""},         {L"a\rb", "a_b"},
      {L"a\n\nb", "a__b"},    {L"a\r\n\r\n", "a_"},  {L"t\tab", "t\tab"},   {L"", ""},
      {L"a\r\r\nb", "a__b"}, {L"a\r\n\nb", "a__b"}, {L"a\n\r\nb", "a__b"},
  };
  std::string expected;
  for (const auto& c : cases) {
    session.entry(L"C", L"S", L"%s", c.details);
    expected += std::string("C|S|") + c.line + "\r\n";
  }
  EXPECT_EQ(decoded(file), expected);
}

TEST_F(TraceTest, RecordsAreCutAt16384Bytes) {
  stringx file = dir_.file(L"long.bin");
  CloseHandle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  switch_on(&file);
  lk::trace_session session;
  session.start();
  // The first text fits the limit exactly and the second is one character over it, so both are
  // stored with 16384 bytes.
  session.write_record(stringx(16384, L'e').c_str());
  session.write_record(stringx(16385, L'l').c_str());
  session.entry(L"C", L"S", L"%s", stringx(20000, L'd').c_str());
  std::string bytes = read_bytes(file);
  lk::trace_format::record_reader reader(bytes.data(), bytes.size());
  lk::trace_format::record r;
  // An entry takes two records: the prefix "C|S|" with 4 bytes, then the details. The 20000
  // letters are cut to 16381 so that, with the line break, they make 16383. The '|' fill marks the
  // prefix, whose content is not one repeated letter.
  const struct { std::size_t length; char fill; } expected[] = {{16384, 'e'}, {16384, 'l'}, {4, '|'}, {16383, 'd'}};
  for (const auto& e : expected) {
    ASSERT_EQ(reader.next(r), lk::trace_format::read_status::ok) << reader.error();
    EXPECT_EQ(r.payload.size(), e.length);
    if (e.fill != '|') {
      EXPECT_EQ(r.payload.substr(0, 16381), std::string(16381, e.fill));
    }
  }
  // The record variable still holds the last one read, the details; the cut must leave their line
  // break intact.
  EXPECT_EQ(r.payload.substr(16381), "\r\n");
  EXPECT_EQ(reader.next(r), lk::trace_format::read_status::end);
}

TEST_F(TraceTest, UnopenableFileDropsEntriesUntilItCanBeOpened) {
  stringx file = dir_.file(L"busy.bin");
  // A folder under the trace's name makes opening the file fail until it is removed.
  ASSERT_TRUE(CreateDirectoryW(file.c_str(), nullptr));
  switch_on(&file);
  lk::trace_session session;
  session.start();
  // Tracing may run between a failing call and the code that asks for its error, so an entry has
  // to leave both error values as they were, even when its own open fails. The numbers are
  // arbitrary marks.
  SetLastError(1234);
  lk::last_os_error = 5678;
  session.entry(L"Lost", L"Folder", L"1");
  // This check comes before any other system call, which could change the thread's last error by
  // itself.
  EXPECT_EQ(GetLastError(), 1234u);
  EXPECT_EQ(lk::last_os_error, 5678);
  ASSERT_TRUE(RemoveDirectoryW(file.c_str()));
  session.entry(L"Kept", L"File", L"2");
  // The lost entry is not kept for later: once the file can be created, it holds only the new
  // line.
  EXPECT_EQ(decoded(file), "Kept|File|2\r\n");
}

TEST_F(TraceTest, DetailsThatCannotBeFormattedLeaveTheExceptionRecord) {
  stringx file = dir_.file(L"throw.bin");
  CloseHandle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  switch_on(&file);
  lk::trace_session session;
  session.start();
  // A field width beyond any string's size makes the formatting throw.
  session.entry(L"Too", L"Wide", L"%*s", 2000000000, L"x");
  session.entry(L"Next", L"Entry", L"fine");
  // The failed entry keeps its category and subcategory, with a fixed text in place of the
  // details, and the next entry is written as usual.
  EXPECT_EQ(decoded(file), "Too|Wide|LKException|LKTracingInternal_TraceEx\r\nNext|Entry|fine\r\n");
}

TEST_F(TraceTest, TextIsStoredInTheThreadAnsiCodePage) {
  stringx file = dir_.file(L"ansi.bin");
  CloseHandle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  switch_on(&file);
  lk::trace_session session;
  session.start();
  session.entry(L"C", L"S", L"%s", L"caf\u00e9 \u4e2d");
  // The expected bytes are converted at run time because they depend on the thread's code page. A
  // Western page such as 1252 has no place for U+4E2D; whatever the conversion makes of it must
  // match on both sides.
  std::vector<char> ansi = stringx(L"C|S|caf\u00e9 \u4e2d\r\n").to_bytes(CP_THREAD_ACP);
  EXPECT_EQ(decoded(file), std::string(ansi.begin(), ansi.end()));
}

TEST_F(TraceTest, ThreadsNeverTearRecords) {
  stringx file = dir_.file(L"threads.bin");
  CloseHandle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  switch_on(&file);
  lk::trace_session session;
  session.start();
  const int kThreads = 4, kRecords = 100;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&session, t] {
      // Each record is seven characters, such as "T2-045;": the thread, then its running number.
      // The format keeps that width for up to ten threads of a thousand records.
      for (int i = 0; i < kRecords; ++i) session.write_record(stringx::formatted(L"T%d-%03d;", t, i).c_str());
    });
  // The threads use the session by reference, and the file is complete only after the last of them
  // has ended.
  for (auto& th : threads) th.join();
  std::string bytes = read_bytes(file);
  lk::trace_format::record_reader reader(bytes.data(), bytes.size());
  lk::trace_format::record r;
  // Holds the number due next from each thread. The order between threads is left open; only the
  // order within one is checked.
  std::vector<int> next(kThreads, 0);
  int count = 0;
  while (reader.next(r) == lk::trace_format::read_status::ok) {
    ASSERT_EQ(r.payload.size(), 7u) << r.payload;
    int t = r.payload[1] - '0';
    ASSERT_TRUE(t >= 0 && t < kThreads) << r.payload;
    // In "T2-045;" the three digits from position 3 give 45, which must be the next number due
    // from thread 2.
    EXPECT_EQ(std::stoi(r.payload.substr(3, 3)), next[t]++) << "records of one thread stay in order";
    ++count;
  }
  EXPECT_TRUE(reader.error().empty()) << reader.error();
  // The order check cannot notice a thread whose last records are missing; the total can.
  EXPECT_EQ(count, kThreads * kRecords);
}

// The event entries go through the process-wide trace, started once here.
TEST_F(TraceTest, EventEntriesWriteTheirLinesAndNeverAPassword) {
  stringx file = dir_.file(L"events.bin");
  CloseHandle(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  switch_on(&file);
  lk::start_tracing();
  ASSERT_TRUE(lk::tracing_enabled());
  lk::trace::exe_process_begin(L"setup.exe");
  lk::trace::copy_disk1_file_begin(L"D:\\setup.ini", L"C:\\T\\setup.ini");
  lk::trace::copy_disk1_file_end(0, L"D:\\setup.ini", L"C:\\T\\setup.ini");
  // A nonzero code turns the line into a failure with the code in hex. Copied=1 appears there as
  // well, so it does not tell success from failure.
  lk::trace::copy_disk1_file_end(long(0x80070005), L"D:\\a", L"C:\\T\\a");
  // User names are written as they are, while a password becomes eight asterisks. Both passwords
  // here have nine characters, so the mask does not give away the length. An empty password leaves
  // its field empty, as the request without secrets shows.
  lk::trace::cab_open_request with_secrets;
  with_secrets.header_path = L"C:\\T\\data1.hdr";
  with_secrets.user = L"alice";
  with_secrets.password = L"S3cret!pw";
  with_secrets.proxy_user = L"bob";
  with_secrets.proxy_password = L"Pr0xyPass";
  lk::trace::open_cab_begin(with_secrets);
  lk::trace::open_cab_end(0, with_secrets);
  lk::trace::cab_open_request none;
  none.header_path = L"C:\\T\\data1.hdr";
  lk::trace::open_cab_end(long(0x80004005), none);
  // What the clean-up list's deletion hook writes, per kind.
  lk::trace::deleter_delete(lk::cleanup_list::file_entry, L"C:\\T\\a");
  lk::trace::deleter_delete(lk::cleanup_list::folder_entry, L"C:\\T");
  lk::trace::unhandled_exception(-5003, 0xC0000005, L"Access violation");
  // The caller supplies category and subcategory here, and "%d%%" with 50 must come out as "50%".
  LKTracingInternal_TraceEx(L"Own", L"Entry", L"%d%%", 50);
  std::string text = decoded(file);
  // The whole file is compared at once, so a changed order or an extra line fails too.
  EXPECT_EQ(text,
            "LKSetupInit|EXEProcessBegin|EXE=setup.exe\r\n"
            "LKSetupDLLOp|CopyDisk1FileToTempBegin|SourceFile=D:\\setup.ini\tTargetFile=C:\\T\\setup.ini\r\n"
            "LKSetupDLLOp|CopyDisk1FileToTempEnd|Result=Success\tCopied=1\tSourceFile=D:\\setup.ini\tTargetFile=C:\\T\\setup.ini\r\n"
            "LKSetupDLLOp|CopyDisk1FileToTempEnd|Result=Failure\t\tError=0x80070005\tCopied=1\tSourceFile=D:\\a\tTargetFile=C:\\T\\a\r\n"
            "LKSetupDLLOp|OpenCABBegin|HeaderPathFile=C:\\T\\data1.hdr\tUser=alice\tPassword=********\tProxyUser=bob\tProxyPassword=********\r\n"
            "LKSetupDLLOp|OpenCABEnd|Result=Success\tHeaderPathFile=C:\\T\\data1.hdr\tUser=alice\tPassword=********\tProxyUser=bob\tProxyPassword=********\r\n"
            "LKSetupDLLOp|OpenCABEnd|Result=Failure\t\tError=0x80004005\tHeaderPathFile=C:\\T\\data1.hdr\tUser=\tPassword=\tProxyUser=\tProxyPassword=\r\n"
            "LKSetupDLLOp|DeleterDeleteFile|File=C:\\T\\a\r\n"
            "LKSetupDLLOp|DeleterDeleteFolder|Folder=C:\\T\r\n"
            "LKSetupDLLOp|UnhandledException|ErrorCode=-5003\tException=0xc0000005\tErrorInformation=Access violation\r\n"
            "Own|Entry|50%\r\n");
  // These searches do not depend on the long text above: if a password slipped into the expected
  // lines during an edit, the test would still fail.
  EXPECT_EQ(text.find("S3cret"), std::string::npos);
  EXPECT_EQ(text.find("Pr0xy"), std::string::npos);
}

}  // namespace
