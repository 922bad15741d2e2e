// inifilex with real files in a private temporary folder: errors of the
// open and the create, the encodings a file is read in and written back in,
// and the one-call readers.
#include "foundation/inifile.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/unit/foundation/bad_names.h"
#include "tests/unit/foundation/inifile_dump.h"
#include "tests/unit/foundation/scripted_url_opener.h"
#include "tests/unit/foundation/test_text.h"
#include "tests/unit/test_files.h"

namespace {

#define BYTES(lit) std::string(lit, sizeof(lit) - 1)

// Gives each test an empty folder of its own and deletes it afterwards. Clean-up is flat: TearDown
// deletes files only, so a test that makes a subfolder in dir_ has to remove it itself, or the
// final RemoveDirectoryW finds the folder not empty.
class IniFileIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    // The test framework builds a new fixture object for each test, so the counter is static to
    // keep the folder names apart.
    static int counter = 0;
    dir_ = stringx(temp) + stringx::formatted(L"lkini-%lu-%d\\", GetCurrentProcessId(), ++counter);
    // A fatal failure in SetUp keeps the test body from running without its folder.
    ASSERT_TRUE(CreateDirectoryW(dir_.c_str(), nullptr)) << GetLastError();
  }
  void TearDown() override {
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW((dir_ + L"*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
      do DeleteFileW((dir_ + found.cFileName).c_str());
      while (FindNextFileW(h, &found));
      FindClose(h);
    }
    RemoveDirectoryW(dir_.c_str());
  }

  stringx path(const wchar_t* name) const { return dir_ + name; }

  // ASSERT_TRUE returns from this helper only; the calling test goes on and is marked as failed.
  void write(const stringx& name, const std::string& bytes) const {
    ASSERT_TRUE(test_files::write_bytes(name, bytes)) << u8(name);
  }

  // The whole file, or "<missing>".
  std::string read(const stringx& name) const { return test_files::read_bytes(name); }

  stringx dir_;
};

TEST_F(IniFileIoTest, MissingFileFailsWithError2AndSaveCreatesIt) {
  inifilex ini;
  const stringx name = path(L"setup.log");
  // The failed load still keeps the file name, which is what lets the save further down create the
  // file without being told where. Reads on the empty model give back their defaults.
  EXPECT_FALSE(ini.load(name, L"=", false));
  EXPECT_EQ(ini.last_error(), 2);
  EXPECT_EQ(u8(ini.file_name()), u8(name));
  EXPECT_EQ(ini.get_int(L"Status", L"Code", 7), 7);
  EXPECT_TRUE(ini.get_bool(L"Status", L"Done", true));
  EXPECT_EQ(ini.code_page(), -1);

  ini.set_string(L"ResponseResult", L"ResultCode", L"0");
  EXPECT_TRUE(ini.save(0, 0, false));
  EXPECT_EQ(ini.last_error(), 0);
  EXPECT_FALSE(ini.is_dirty());
  EXPECT_EQ(read(name), "[ResponseResult]\r\nResultCode=0\r\n");

  inifilex in_missing_folder;
  // A missing parent folder gives 3, where a missing file in an existing folder gave 2.
  EXPECT_FALSE(in_missing_folder.load(path(L"no\\such\\x.ini"), L"=", false));
  EXPECT_EQ(in_missing_folder.last_error(), 3);
}

// An http(s) name is read through the installed URL opener; without one it
// fails cleanly, and other names never reach it.
TEST_F(IniFileIoTest, HttpNamesAreReadThroughTheUrlOpener) {
  const stringx url(L"HTTP://127.0.0.1/setup.ini");
  {
    inifilex ini;
    EXPECT_FALSE(ini.load(url, L"=", false));
    EXPECT_EQ(ini.last_error(), ERROR_NOT_SUPPORTED) << "no opener installed";
  }
  // Installed only now, because the block above needs the state without an opener.
  scripted_opener_scope opener;
  // An empty body is a successful load of an empty model. Both error fields end up in last_error()
  // in the same way, whichever of them the script sets.
  struct Case {
    scripted_url script;
    int error;
    const char* product;
  } cases[] = {
      {{0, 0, "\xEF\xBB\xBF[Startup]\r\nProduct=Web\r\n"}, 0, "Web"},
      {{0, 0, ""}, 0, ""},
      {{12007, 0, ""}, 12007, ""},
      {{0, 12029, ""}, 12029, ""},
  };
  for (const Case& c : cases) {
    scripted_url::current = c.script;
    inifilex ini;
    EXPECT_EQ(ini.load(url, L"=", false), c.error == 0) << c.error;
    EXPECT_EQ(ini.last_error(), c.error);
    EXPECT_EQ(u8(ini.get_string(L"Startup", L"Product", L"")), c.product);
  }
  // The script would succeed if it were asked, so the failed ftp load shows that the opener was
  // not used.
  scripted_url::current = {0, 0, "[Startup]\r\nProduct=Web\r\n"};
  inifilex ftp;
  EXPECT_FALSE(ftp.load(L"ftp://127.0.0.1/setup.ini", L"=", false)) << "ftp is taken as a local path";
  inifilex out;
  out.set_string(L"S", L"k", L"v");
  EXPECT_FALSE(out.save_as(url, 0, 0, false)) << "a URL is never written";
}

TEST_F(IniFileIoTest, UncreatableFileLeavesModelAndDirtyFlag) {
  inifilex ini;
  ini.set_string(L"S", L"k", L"v");
  const stringx name = path(L"no-folder\\out.ini");
  EXPECT_FALSE(ini.save_as(name, 0, 0, false));
  EXPECT_EQ(ini.last_error(), 3);
  EXPECT_EQ(u8(ini.failed_file()), u8(name));
  // The flag stays set after a failed save, so the caller can still tell that the changes are not
  // on disk.
  EXPECT_TRUE(ini.is_dirty());
  EXPECT_EQ(dump_ini(ini), "[S]{k}={v}");

  // A folder where the file should be: access denied.
  ASSERT_TRUE(CreateDirectoryW(path(L"taken.ini").c_str(), nullptr));
  EXPECT_FALSE(ini.save_as(path(L"taken.ini"), 0, 0, false));
  EXPECT_EQ(ini.last_error(), 5);
  // TearDown would not remove this folder.
  RemoveDirectoryW(path(L"taken.ini").c_str());
}

TEST_F(IniFileIoTest, Utf16BigEndianRoundTripsWithItsMark) {
  // "[S]\r\nName=Grüße €\r\n" in UTF-16 BE after FE FF.
  const std::string original = BYTES(
      "\xFE\xFF\0[\0S\0]\0\r\0\n\0N\0a\0m\0e\0=\0G\0r\0\xFC\0\xDF\0e\0 \x20\xAC\0\r\0\n");
  const stringx name = path(L"be.ini");
  write(name, original);
  inifilex ini;
  ASSERT_TRUE(ini.load(name, L"=", false));
  EXPECT_EQ(ini.code_page(), 1201);
  EXPECT_TRUE(ini.bom());
  // The section and key are asked for in another case than the file has. The literal is split
  // before the "e" because a hex escape takes in every hex digit that follows, and \x9Fe would be
  // one character.
  EXPECT_EQ(u8(ini.get_string(L"s", L"NAME", L"")), "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC");
  // With no flags the save uses the code page and mark found by the load, so an unchanged model
  // gives back the same bytes.
  EXPECT_TRUE(ini.save(0, 0, false));
  EXPECT_EQ(read(name), original);

  ini.set_string(L"S", L"k", L"1");
  EXPECT_TRUE(ini.save(0, 0, false));
  // The new entry goes to the end as k=1 with two bytes per character. The split literal keeps \0
  // and 1 from being read as the octal escape \01.
  EXPECT_EQ(read(name), original + BYTES("\0k\0=\0" "1\0\r\0\n"));
}

TEST_F(IniFileIoTest, FileWithoutMarkIsWrittenBackInAnsi) {
  const std::string original = "[S]\r\nName=Gr\xFC\xDF" "e\r\n";  // Windows-1252
  const stringx name = path(L"ansi.ini");
  write(name, original);
  inifilex ini;
  ASSERT_TRUE(ini.load(name, L"=", false));
  // 0 is the ANSI code page of the system, so the text expected below needs a machine whose ANSI
  // code page maps FC and DF as Windows-1252 does.
  EXPECT_EQ(ini.code_page(), 0);
  EXPECT_FALSE(ini.bom());
  EXPECT_EQ(u8(ini.get_string(L"S", L"Name", L"")), "Gr\xC3\xBC\xC3\x9F" "e");
  EXPECT_TRUE(ini.save(0, 1200, true));  // without save_use_encoding the arguments are ignored
  EXPECT_EQ(read(name), original);
}

TEST_F(IniFileIoTest, SaveCanChangeTheEncoding) {
  const stringx name = path(L"in.ini");
  write(name, "[S]\r\nk=\xE9\r\n");
  inifilex ini;
  ASSERT_TRUE(ini.load(name, L"=", false));
  const stringx out = path(L"out.ini");
  // One model is written four times to the same file. Its é is E9 in ANSI, E9 00 in code page 1200
  // and C3 A9 in UTF-8.
  const struct { int code_page; bool bom; std::string bytes; } cases[] = {
      {1200, true, BYTES("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0\xE9\0\r\0\n\0")},
      {65001, true, BYTES("\xEF\xBB\xBF[S]\r\nk=\xC3\xA9\r\n")},
      {65001, false, BYTES("[S]\r\nk=\xC3\xA9\r\n")},
      {0, true, BYTES("[S]\r\nk=\xE9\r\n")},  // no mark for the ANSI code page
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(ini.save_as(out, inifilex::save_use_encoding, c.code_page, c.bom));
    EXPECT_EQ(read(out), c.bytes) << c.code_page << " " << c.bom;
    inifilex back;  // a file without a mark needs its code page chosen
    back.set_code_page(c.code_page);
    ASSERT_TRUE(back.load(out, L"=", false));
    EXPECT_EQ(u8(back.get_string(L"S", L"k", L"")), "\xC3\xA9") << c.code_page;
  }
  // save_as also makes its target the model's file name, so a later plain save would go to out.ini
  // and not to in.ini.
  EXPECT_EQ(u8(ini.file_name()), u8(out));
}

TEST_F(IniFileIoTest, ChosenCodePageAppliesOnlyToFilesWithoutMark) {
  const stringx plain = path(L"plain.ini"), marked = path(L"marked.ini");
  write(plain, "[S]\r\nk=\xC3\xA9\r\n");
  write(marked, BYTES("\xFF\xFE[\0S\0]\0\n\0k\0=\0\xE9\0"));
  inifilex ini;
  ini.set_code_page(65001);
  ASSERT_TRUE(ini.load(plain, L"=", false));
  EXPECT_EQ(ini.code_page(), 65001);
  EXPECT_FALSE(ini.bom());
  EXPECT_EQ(u8(ini.get_string(L"S", L"k", L"")), "\xC3\xA9");
  // The same object loads a second file. The mark overrides the chosen 65001, and code_page() then
  // reports 1200, no longer the choice.
  ASSERT_TRUE(ini.load(marked, L"=", false));
  EXPECT_EQ(ini.code_page(), 1200);
  EXPECT_TRUE(ini.bom());
  EXPECT_EQ(u8(ini.get_string(L"S", L"k", L"")), "\xC3\xA9");
}

TEST_F(IniFileIoTest, BadContentFailsTheLoadButKeepsWhatWasRead) {
  // In the first file, reading stops at the header without "]", so x=2 is not read. In the second,
  // the entry before any section stops it at once, and even [A] is missing from the model.
  const struct { const char* name; std::string bytes; const char* model; } cases[] = {
      {"header.ini", BYTES("[A]\r\nk=1\r\n[B\r\nx=2\r\n"), "[A]{k}={1}"},
      {"orphan.ini", BYTES("k=1\r\n[A]\r\n"), ""},
  };
  for (const auto& c : cases) {
    // In a wide Microsoft format string, %S takes a narrow string.
    const stringx name = path(stringx::formatted(L"%S", c.name).c_str());
    write(name, c.bytes);
    inifilex ini;
    // Set beforehand because a successful parse clears the flag; after a failed one it must still
    // be set.
    ini.set_dirty(true);
    EXPECT_FALSE(ini.load(name, L"=", false)) << c.name;
    // Zero with a false result tells bad content from a file that could not be read.
    EXPECT_EQ(ini.last_error(), 0) << c.name;
    EXPECT_EQ(dump_ini(ini), c.model) << c.name;
    EXPECT_TRUE(ini.is_dirty()) << c.name;
  }
}

TEST_F(IniFileIoTest, OddAndEmptyFilesLoad) {
  // In odd.ini the final line feed lacks its second byte. The lone byte is dropped, and the entry
  // k=v ends with the text instead.
  const struct { const char* name; std::string bytes; const char* model; int code_page; } cases[] = {
      {"empty.ini", "", "", 0},
      {"mark.ini", BYTES("\xFE\xFF"), "", 1201},
      {"odd.ini", BYTES("\xFF\xFE[\0S\0]\0\n\0k\0=\0v\0\n"), "[S]{k}={v}", 1200},
      {"zero.ini", BYTES("[S]\nk=a\0b\n"), "", 0},
  };
  for (const auto& c : cases) {
    const stringx name = path(stringx::formatted(L"%S", c.name).c_str());
    write(name, c.bytes);
    inifilex ini;
    EXPECT_TRUE(ini.load(name, L"=", false)) << c.name;
    EXPECT_EQ(ini.code_page(), c.code_page) << c.name;
    // An empty model string means that the dump is not compared. The value in zero.ini holds a
    // zero, at which a plain C string would end, so that file is loaded again below and checked by
    // length.
    if (*c.model) {
      EXPECT_EQ(dump_ini(ini), c.model) << c.name;
    }
  }
  inifilex zero;
  ASSERT_TRUE(zero.load(path(L"zero.ini"), L"=", false));
  EXPECT_EQ(zero.get_string(L"S", L"k", L"").size(), 3u);
  EXPECT_TRUE(zero.save(0, 0, false));
  // The inner zero survives the save, while the bare line feeds become CR LF.
  EXPECT_EQ(read(path(L"zero.ini")), BYTES("[S]\r\nk=a\0b\r\n"));
}

TEST_F(IniFileIoTest, EmptyModelWritesOnlyTheMark) {
  inifilex ini;
  // With save_skip_empty an empty model counts as saved although no file appears. Without the flag
  // the file is created with no bytes, or with just the three bytes of the UTF-8 mark.
  EXPECT_TRUE(ini.save_as(path(L"skip.ini"), inifilex::save_skip_empty, 0, false));
  EXPECT_EQ(read(path(L"skip.ini")), "<missing>");
  EXPECT_TRUE(ini.save_as(path(L"none.ini"), 0, 0, false));
  EXPECT_EQ(read(path(L"none.ini")), "");
  EXPECT_TRUE(ini.save_as(path(L"mark.ini"), inifilex::save_use_encoding, 65001, true));
  EXPECT_EQ(read(path(L"mark.ini")), "\xEF\xBB\xBF");
}

TEST_F(IniFileIoTest, UnknownCodePageFailsWithoutTouchingTheFile) {
  const stringx name = path(L"keep.ini");
  write(name, "[S]\r\nk=v\r\n");
  inifilex ini;
  ini.set_code_page(12345);
  EXPECT_FALSE(ini.load(name, L"=", false));
  EXPECT_EQ(ini.last_error(), 1113);
  EXPECT_EQ(ini.code_page(), 12345);

  // The new value differs from the one on disk, so a write that went through would show in the
  // last check. The encoding has to fail before the old file is replaced.
  ini.set_string(L"S", L"k", L"new");
  EXPECT_FALSE(ini.save_as(name, 0, 0, false));
  EXPECT_EQ(ini.last_error(), 1113);
  EXPECT_EQ(u8(ini.failed_file()), u8(name));
  EXPECT_EQ(read(name), "[S]\r\nk=v\r\n");
}

TEST_F(IniFileIoTest, SaveReplacesALongerFile) {
  const stringx name = path(L"shrink.ini");
  // The new text has only 10 bytes. Overwriting in place without cutting the file would leave 9990
  // semicolons behind it.
  write(name, std::string(10000, ';'));
  inifilex ini;
  ini.set_string(L"S", L"k", L"v");
  EXPECT_TRUE(ini.save_as(name, 0, 0, false));
  EXPECT_EQ(read(name), "[S]\r\nk=v\r\n");
}

// The text is written beside the file and takes its place only when
// complete: a write that cannot finish leaves the old file whole and no
// stray file behind.
TEST_F(IniFileIoTest, AFailedSaveLeavesTheOldFileWhole) {
  const stringx name = path(L"result.log");
  write(name, "[Old]\r\nk=v\r\n");
  // The temporary sibling cannot be made: a folder holds its name.
  const stringx sibling = name + stringx::formatted(L".%lx.tmp", GetCurrentProcessId());
  ASSERT_TRUE(CreateDirectoryW(sibling.c_str(), nullptr));
  inifilex ini;
  ini.set_string(L"New", L"k", L"v");
  EXPECT_FALSE(ini.save_as(name, 0, 0, false));
  EXPECT_EQ(read(name), "[Old]\r\nk=v\r\n");
  // With the obstacle gone, the same model and target succeed, which ties the earlier failure to
  // the sibling.
  RemoveDirectoryW(sibling.c_str());
  EXPECT_TRUE(ini.save_as(name, 0, 0, false));
  EXPECT_EQ(read(name), "[New]\r\nk=v\r\n");
  EXPECT_EQ(read(sibling), "<missing>") << "the temporary sibling went into the file's place";
}

TEST_F(IniFileIoTest, OneCallReaders) {
  const stringx name = path(L"0x0409.ini");
  write(name, "[Data]\r\nCount=0x10\r\nTitle=Setup\r\n");
  // The value 0x10 is read as hexadecimal, giving 16. A missing key and a missing file both yield
  // the caller's default, so these readers do not tell the two apart.
  EXPECT_EQ(read_ini_int(name, L"data", L"COUNT", -1), 16);
  EXPECT_EQ(read_ini_int(name, L"data", L"missing", -1), -1);
  EXPECT_EQ(u8(read_ini_string(name, L"Data", L"Title", L"d")), "Setup");
  EXPECT_EQ(read_ini_int(path(L"missing.ini"), L"Data", L"Count", 5), 5);
  EXPECT_EQ(u8(read_ini_string(path(L"missing.ini"), L"Data", L"Title", L"d")), "d");
  // Title comes before the broken header and load would keep it in the model, yet the reader
  // answers with the default because the load as a whole failed.
  write(name, "[Data]\r\nTitle=Setup\r\n[Broken\r\n");
  EXPECT_EQ(u8(read_ini_string(name, L"Data", L"Title", L"d")), "d");
}

TEST_F(IniFileIoTest, BadNamesNeitherLoadNorSave) {
  sysinfo_test::temp_dir dir;
  for (const bad_name& b : bad_names(dir)) {
    inifilex ini;
    // Starts as true, so a load that throws, and therefore assigns nothing, also fails the check
    // on ok.
    bool ok = true;
    EXPECT_NO_THROW(ok = ini.load(b.path, L"=", false)) << b.what;
    EXPECT_FALSE(ok) << b.what;
    EXPECT_EQ(ini.size(), 0u) << b.what;
    ini.set_string(L"S", L"k", L"v");
    EXPECT_NO_THROW(ok = ini.save_as(b.path, 0, 0, false)) << b.what;
    EXPECT_FALSE(ok) << b.what;
  }
  // A save puts a finished file in the target's place, so this makes sure that a folder of that
  // name was not replaced.
  DWORD attributes = GetFileAttributesW(dir.file(L"folder.exe").c_str());
  EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
      << "the folder is still a folder";
}

}  // namespace
