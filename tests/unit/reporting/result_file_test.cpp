/*
 * Calls the result file writer and checks what reaches the disk: where the file goes, which bytes
 * it holds, and when none is written. Apart from the placement test, which only compares names,
 * the tests take the facts of one failed silent run, change a few fields, let write_result_file
 * act and read the outcome back from a scratch folder of their own. Tests that create a new file
 * share one expected text; the test of an existing file spells out its own in UTF-16.
 */
#include "reporting/result_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/unit/foundation/scratch_folder.h"
#include "tests/unit/foundation/test_text.h"

namespace {

// The error text keeps its inner line break, so its second line stands in the file without a key
// of its own.
const char new_file_for_5001[] =
    "[Larkspan Silent]\r\nFile=Log File\r\nVersion=v7.00\r\n\r\n"
    "[ResponseResult]\r\nResultCode=-5001\r\n\r\n"
    "[ExtendedError]\r\nErrorInfo=Setup failed.\r\nError 0x80070005: access denied\r\n";

// An empty f2 leaves the choice of place to the folder fields, which the caller then fills in.
lk::result_file_facts failed_silent_run(const stringx& f2) {
  lk::result_file_facts facts;
  facts.silent = true;
  facts.engine_log_option = f2;
  facts.result_code = -5001;
  facts.error_info = L"Setup failed.\r\nError 0x80070005: access denied";
  return facts;
}

// UTF-16 big-endian bytes with their mark, as another tool may leave the file.
std::string utf16be(const wchar_t* text) {
  std::string out("\xFE\xFF", 2);
  for (const wchar_t* p = text; *p; ++p) {
    // High byte first: 0x00C9 becomes the bytes 00 C9.
    out.push_back(char(unsigned(*p) >> 8));
    out.push_back(char(unsigned(*p) & 0xFF));
  }
  return out;
}

TEST(ResultFileTest, NewFileHoldsTheFourEntriesInAnsi) {
  scratch_folder root(L"result");
  stringx log = root / L"out.log";
  lk::write_result_file(failed_silent_run(log));
  EXPECT_EQ(scratch_folder::read_file(log), new_file_for_5001);
}

TEST(ResultFileTest, NothingIsWrittenOutsideASilentRun) {
  scratch_folder root(L"resultloud");
  lk::result_file_facts facts = failed_silent_run(root / L"out.log");
  facts.silent = false;
  // With a source folder set too, both places could take a file, so only the silent flag accounts
  // for neither appearing.
  facts.source_folder = root.path();
  lk::write_result_file(facts);
  EXPECT_FALSE(scratch_folder::exists(root / L"out.log"));
  EXPECT_FALSE(scratch_folder::exists(root / L"setup.log"));
}

TEST(ResultFileTest, UnwritablePlaceIsSilentlySkipped) {
  scratch_folder root(L"resultmissing");
  stringx log = root / L"no-such-folder\\setup.log";
  lk::write_result_file(failed_silent_run(log));
  EXPECT_FALSE(scratch_folder::exists(log));
}

TEST(ResultFileTest, PlacementFollowsTheOptionThenTheSource) {
  wchar_t temp[MAX_PATH + 1] = {0};
  GetTempPathW(MAX_PATH, temp);
  stringx temp_log = stringx(temp).add_backslash() + L"setup.log";
  struct placement {
    const char* what;
    const wchar_t* f2;
    bool from_internet;
    const wchar_t* source;
    stringx expected;
  };
  // The first row also sets from_internet and a source, so it shows that f2 wins over both. The
  // third source already ends in a backslash and must not gain another.
  const placement cases[] = {
      {"f2 is used unchanged", L"D:\\logs\\result.txt", true, L"C:\\pkg", L"D:\\logs\\result.txt"},
      {"beside the package", L"", false, L"C:\\pkg", L"C:\\pkg\\setup.log"},
      {"one backslash only", L"", false, L"\\\\server\\share\\pkg\\", L"\\\\server\\share\\pkg\\setup.log"},
      {"an internet package writes to the temporary folder", L"", true, L"http://127.0.0.1/pkg", temp_log},
  };
  for (const placement& c : cases) {
    lk::result_file_facts facts;
    facts.engine_log_option = c.f2;
    facts.from_internet = c.from_internet;
    facts.source_folder = c.source;
    EXPECT_EQ(lk::result_file_name(facts), c.expected) << c.what << ": " << u8(lk::result_file_name(facts));
  }
}

TEST(ResultFileTest, SourceFolderGetsSetupLog) {
  scratch_folder root(L"resultsource");
  lk::result_file_facts facts = failed_silent_run(L"");
  facts.source_folder = root.path();
  lk::write_result_file(facts);
  EXPECT_EQ(scratch_folder::read_file(root / L"setup.log"), new_file_for_5001);
}

// Where the file's place cannot take it, it goes beside the launcher that
// was started; a place named by f2 is the only one the caller looks at.
TEST(ResultFileTest, AFullPlaceSendsTheFileBesideTheStartedLauncher) {
  scratch_folder root(L"resultfallback");
  ASSERT_TRUE(scratch_folder::make_folder(root / L"started"));
  const struct {
    const char* what;
    const wchar_t* f2;
    bool fallback_written;
  } cases[] = {{"the package's folder is unwritable", L"", true}, {"f2 names an unwritable place", L"f2", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The table's f2 text is only a flag; the path itself is built here because the scratch folder
    // is known only at run time.
    lk::result_file_facts facts = failed_silent_run(*c.f2 ? root / L"no-such-folder\\f2.log" : stringx());
    facts.source_folder = root / L"no-such-folder";
    facts.fallback_folder = root / L"started";
    lk::write_result_file(facts);
    EXPECT_EQ(test_files::read_bytes(root / L"started\\setup.log", "<none>"),
              c.fallback_written ? new_file_for_5001 : "<none>");
    // Both rows share this folder; a file left by the first would make the second fail.
    DeleteFileW((root / L"started\\setup.log").c_str());
  }
}

TEST(ResultFileTest, ExistingUtf16BigEndianFileKeepsItsSectionsOrderAndEncoding) {
  scratch_folder root(L"resultbe");
  stringx log = root / L"setup.log";
  ASSERT_TRUE(scratch_folder::write_file(log, utf16be(
      L"; written by an earlier step\r\n"
      L"[Application]\r\nName=Larkspan \x00C9diteur\r\n"
      L"[ResponseResult]\r\nResultCode=0\r\nReboot=No\r\n")));
  lk::result_file_facts facts = failed_silent_run(log);
  // As a signed number this is 2147753984 - 4294967296 = -2147213312, the decimal text expected
  // below.
  facts.result_code = std::int32_t(0x80042000u);
  facts.error_info = L"Cancelled";
  lk::write_result_file(facts);
  // The leading comment line is dropped, ResultCode is replaced in place with Reboot kept after
  // it, and the sections that were absent follow at the end.
  EXPECT_EQ(scratch_folder::read_file(log), utf16be(
      L"[Application]\r\nName=Larkspan \x00C9diteur\r\n\r\n"
      L"[ResponseResult]\r\nResultCode=-2147213312\r\nReboot=No\r\n\r\n"
      L"[Larkspan Silent]\r\nFile=Log File\r\nVersion=v7.00\r\n\r\n"
      L"[ExtendedError]\r\nErrorInfo=Cancelled\r\n"));
}

}  // namespace
