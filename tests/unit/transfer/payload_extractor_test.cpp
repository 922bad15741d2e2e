#include <gtest/gtest.h>

#include "tests/unit/foundation/test_text.h"
#include "tests/unit/transfer/media_fixture.h"
#include "tools/lkpack/payload_writer.h"
#include "transfer/launcher_image.h"
#include "transfer/payload_extractor.h"

namespace {

using media_test::exists;
using media_test::read_bytes;

lkpack::payload_entry entry(const char16_t* name, const char16_t* path, const std::string& data) {
  lkpack::payload_entry e;
  e.stored_name = name;
  e.stored_path = path;
  e.data.assign(data.begin(), data.end());
  return e;
}

class PayloadExtractorTest : public media_test::scratch {
 protected:
  void SetUp() override {
    scratch::SetUp();
    launcher_image_ = read_bytes(media_test::build_path(L"bin\\setup.exe"));
    ASSERT_GT(launcher_image_.size(), 1000u) << "the launcher must be built";
    dest_ = path(L"out");
    CreateDirectoryW(dest_.c_str(), nullptr);
  }
  // The real launcher with a payload of these entries appended.
  stringx package(const std::vector<lkpack::payload_entry>& entries, std::size_t cut = 0) {
    std::vector<std::uint8_t> bytes(launcher_image_.begin(), launcher_image_.end());
    lkpack::append_payload(entries, bytes, true);
    stringx p = path(L"setup.exe");
    EXPECT_TRUE(media_test::write_bytes(p, std::string(bytes.begin(), bytes.end() - std::ptrdiff_t(cut))));
    return p;
  }
  int extract(const stringx& launcher, bool all = false) {
    files_.clear();
    folders_.clear();
    return lk::extract_payload(launcher, dest_, &files_, &folders_, all);
  }
  std::string launcher_image_;
  stringx dest_;
  std::vector<stringx> files_, folders_;
};

TEST_F(PayloadExtractorTest, TheRealLauncherEndsWhereItsFileEnds) {
  std::uint64_t size = 0;
  EXPECT_EQ(lk::launcher_image_end(media_test::build_path(L"bin\\setup.exe"), &size), launcher_image_.size());
  EXPECT_EQ(size, launcher_image_.size());
  media_test::write_bytes(path(L"text.exe"), "not an executable");
  EXPECT_EQ(lk::launcher_image_end(path(L"text.exe")), 0u);
}

TEST_F(PayloadExtractorTest, EmptyPayloadExtractsNothing) {
  EXPECT_EQ(extract(package({})), 0);
  EXPECT_TRUE(files_.empty());
  EXPECT_TRUE(folders_.empty());
}

TEST_F(PayloadExtractorTest, MissingDestinationIsCreatedAndListed) {
  dest_ = path(L"out\\new\\");
  ASSERT_EQ(extract(package({entry(u"a.txt", u"a.txt", "a")})), 0);
  EXPECT_EQ(read_bytes(dest_ + L"a.txt"), "a");
  const std::vector<stringx> folders = {dest_};
  EXPECT_EQ(folders_, folders);
  const std::vector<stringx> files = {dest_ + L"a.txt"};
  EXPECT_EQ(files_, files) << "one backslash between destination and name";
}

TEST_F(PayloadExtractorTest, FilesLandUnderTheirStoredPaths) {
  // Several copy pieces and a partial last one, in a pattern that shows a
  // piece out of place.
  std::string big(600001, '\0');
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = char(i % 251 + i / 65536);
  stringx launcher = package({entry(u"setup.ini", u"setup.ini", "[Startup]"),
                              entry(u"big.bin", u"Disk1\\sub/big.bin", big),
                              entry(u"empty.txt", u"Disk1\\empty.txt", "")});
  ASSERT_EQ(extract(launcher), 0);
  EXPECT_EQ(read_bytes(dest_ + L"\\setup.ini"), "[Startup]");
  EXPECT_EQ(read_bytes(dest_ + L"\\Disk1\\sub\\big.bin"), big);
  EXPECT_EQ(read_bytes(dest_ + L"\\Disk1\\empty.txt"), "");
  const std::vector<stringx> files = {dest_ + L"\\setup.ini", dest_ + L"\\Disk1\\sub\\big.bin", dest_ + L"\\Disk1\\empty.txt"};
  EXPECT_EQ(files_, files);
  // Every level created is listed, outermost first, so clean-up can remove them in reverse.
  const std::vector<stringx> folders = {dest_ + L"\\Disk1\\", dest_ + L"\\Disk1\\sub\\"};
  EXPECT_EQ(folders_, folders);
  // A second run finds the folders in place and lists none.
  ASSERT_EQ(extract(launcher), 0);
  EXPECT_TRUE(folders_.empty());
  EXPECT_EQ(files_.size(), 3u);
}

// Data cabinets other than data1.cab at most one folder deep stay in the
// package unless everything is extracted.
TEST_F(PayloadExtractorTest, DataCabinetRule) {
  stringx launcher = package({entry(u"DATA2.CAB", u"Disk1\\DATA2.CAB", "2"), entry(u"data3.cab", u"data3.cab", "3"),
                              entry(u"data2.cab", u"a\\b\\data2.cab", "deep"), entry(u"data1.cab", u"Disk1\\data1.cab", "1"),
                              entry(u"datax.cab", u"x\\datax.cab", "x"), entry(u"mydata.cab", u"mydata.cab", "m")});
  ASSERT_EQ(extract(launcher), 0);
  EXPECT_FALSE(exists(dest_ + L"\\Disk1\\DATA2.CAB"));
  EXPECT_FALSE(exists(dest_ + L"\\data3.cab"));
  EXPECT_FALSE(exists(dest_ + L"\\x\\datax.cab"));
  EXPECT_EQ(read_bytes(dest_ + L"\\a\\b\\data2.cab"), "deep");
  EXPECT_EQ(read_bytes(dest_ + L"\\Disk1\\data1.cab"), "1");
  EXPECT_EQ(read_bytes(dest_ + L"\\mydata.cab"), "m");
  EXPECT_EQ(files_.size(), 3u);
  ASSERT_EQ(lk::extract_payload(launcher, dest_, nullptr, nullptr, true), 0);
  EXPECT_EQ(read_bytes(dest_ + L"\\Disk1\\DATA2.CAB"), "2");
  EXPECT_EQ(read_bytes(dest_ + L"\\data3.cab"), "3");
}

// A compressed entry (SZDD from mscompress) is expanded under the stored
// path's name and the compressed file is removed.
TEST_F(PayloadExtractorTest, CompressedEntriesAreExpanded) {
  const std::string original = read_bytes(media_test::fixture(L"licence.txt"));
  const std::string packed = read_bytes(media_test::fixture(L"licence.txt_"));
  ASSERT_LT(packed.size(), original.size());
  stringx launcher = package({entry(u"licence.tx_", u"Disk1\\licence.txt", packed),
                              entry(u"LICENCE.TXT", u"plain\\licence.txt", original),
                              entry(u"\u00c9T\u00c9.TXT", u"plain\\\u00e9t\u00e9.txt", "summer")});
  ASSERT_EQ(extract(launcher), 0);
  EXPECT_EQ(read_bytes(dest_ + L"\\Disk1\\licence.txt"), original);
  EXPECT_FALSE(exists(dest_ + L"\\Disk1\\licence.tx_"));
  // Same name but for case: not compressed, stored as it is.
  EXPECT_EQ(read_bytes(dest_ + L"\\plain\\LICENCE.TXT"), original);
  // Differing only in the case of non-ASCII letters: not compressed either.
  EXPECT_EQ(read_bytes(dest_ + L"\\plain\\\u00c9T\u00c9.TXT"), "summer");
  const std::vector<stringx> files = {dest_ + L"\\Disk1\\licence.txt", dest_ + L"\\plain\\LICENCE.TXT",
                                      dest_ + L"\\plain\\\u00c9T\u00c9.TXT"};
  EXPECT_EQ(files_, files);
}

TEST_F(PayloadExtractorTest, LauncherFailures) {
  EXPECT_EQ(extract(path(L"missing.exe")), lk::payload::cannot_open_launcher);
  // Cut inside the last entry's data, or inside the count: malformed, and the
  // entry that was cut short leaves nothing behind.
  std::vector<lkpack::payload_entry> two = {entry(u"a.txt", u"a.txt", "aaaa"), entry(u"b.txt", u"b.txt", std::string(60000, 'b'))};
  EXPECT_EQ(extract(package(two, 10)), lk::payload::malformed_table);
  EXPECT_EQ(read_bytes(dest_ + L"\\a.txt"), "aaaa");
  EXPECT_FALSE(exists(dest_ + L"\\b.txt"));
  EXPECT_EQ(files_.size(), 1u);
  media_test::write_bytes(path(L"bare.exe"), launcher_image_);
  EXPECT_EQ(extract(path(L"bare.exe")), lk::payload::malformed_table);
}

// Stored names and paths come from the package: an entry that would land
// outside the destination stops the extraction before it is written.
TEST_F(PayloadExtractorTest, EntriesOutsideTheDestinationAreRefused) {
  const struct { const char16_t* name; const char16_t* path; } cases[] = {
      {u"evil.txt", u"..\\evil.txt"},
      {u"evil.txt", u"Disk1/../../evil.txt"},
      {u"..\\evil.txt", u"evil.txt"},
      {u"evil.txt", u"\\evil.txt"},
      {u"evil.txt", u"Z:\\tmp\\evil.txt"},
  };
  for (const auto& c : cases) {
    stringx launcher = package({entry(u"ok.txt", u"ok.txt", "ok"), entry(c.name, c.path, "evil")});
    EXPECT_EQ(extract(launcher), lk::payload::unsafe_entry_path) << u8(reinterpret_cast<const wchar_t*>(c.path));
    EXPECT_EQ(files_.size(), 1u);
    EXPECT_FALSE(exists(path(L"evil.txt")));
    EXPECT_FALSE(exists(dest_ + L"\\evil.txt"));
  }
}

// A target held open by another process is tried 4 times, 500 ms apart.
TEST_F(PayloadExtractorTest, LockedTargetIsRetriedThenRefused) {
  stringx launcher = package({entry(u"locked.txt", u"locked.txt", "new")});
  const stringx target = dest_ + L"\\locked.txt";
  auto hold = [&](int ms) {
    HANDLE child = test_files::hold_file(target, ms);
    EXPECT_NE(child, nullptr) << "lkchild did not take the file";
    return child;
  };
  HANDLE p = hold(5000);
  DWORD start = GetTickCount();
  EXPECT_EQ(extract(launcher), lk::payload::cannot_create_target);
  EXPECT_GE(GetTickCount() - start, 1400u) << "three pauses of 500 ms";
  TerminateProcess(p, 0);
  WaitForSingleObject(p, 5000);
  CloseHandle(p);

  // Released during the retries: the extraction goes through.
  p = hold(700);
  EXPECT_EQ(extract(launcher), 0);
  WaitForSingleObject(p, 5000);
  CloseHandle(p);
  EXPECT_EQ(read_bytes(target), "new");
}

// The package tool (built for Windows) appends a folder with a compressed
// file to the real launcher; the extractor gives back every file.
TEST_F(PayloadExtractorTest, PackageToolRoundTrip) {
  const stringx src = path(L"src");
  CreateDirectoryW(src.c_str(), nullptr);
  CreateDirectoryW((src + L"\\Disk1").c_str(), nullptr);
  const std::string original = read_bytes(media_test::fixture(L"licence.txt"));
  ASSERT_TRUE(media_test::write_bytes(src + L"\\Disk1\\licence.txt_", read_bytes(media_test::fixture(L"licence.txt_"))));
  ASSERT_TRUE(media_test::write_bytes(src + L"\\setup.ini", "[Startup]\r\n"));
  ASSERT_TRUE(media_test::write_bytes(src + L"\\Disk1\\data1.cab", std::string(70000, 'c')));
  const stringx tool = media_test::build_path(L"tools\\lkpack.exe");
  const stringx launcher = path(L"packaged.exe");
  stringx line = stringx::formatted(L"\"%s\" payload \"%s\" \"%s\" --folder \"%s\"", tool.c_str(),
                                    media_test::build_path(L"bin\\setup.exe").c_str(), launcher.c_str(), src.c_str());
  ASSERT_EQ(media_test::run(line), 0) << u8(line);
  ASSERT_EQ(extract(launcher), 0);
  EXPECT_EQ(read_bytes(dest_ + L"\\Disk1\\licence.txt"), original);
  EXPECT_FALSE(exists(dest_ + L"\\Disk1\\licence.txt_"));
  EXPECT_EQ(read_bytes(dest_ + L"\\setup.ini"), "[Startup]\r\n");
  EXPECT_EQ(read_bytes(dest_ + L"\\Disk1\\data1.cab"), std::string(70000, 'c'));
  EXPECT_EQ(files_.size(), 3u);
  // The tool refuses to stack a second payload on the first.
  line = stringx::formatted(L"\"%s\" payload \"%s\" \"%s\" --folder \"%s\"", tool.c_str(), launcher.c_str(),
                            path(L"again.exe").c_str(), src.c_str());
  EXPECT_EQ(media_test::run(line), 1);
}

// Entries named one by one and from a list; --replace swaps an old payload
// for the new one instead of stacking it.
TEST_F(PayloadExtractorTest, PackageToolEntriesListsAndReplace) {
  const stringx tool = media_test::build_path(L"tools\\lkpack.exe");
  const stringx launcher = path(L"packaged.exe");
  const stringx packed = media_test::fixture(L"licence.txt_");
  stringx line = stringx::formatted(L"\"%s\" payload \"%s\" \"%s\" --entry \"%s|Disk1\\licence.txt\"", tool.c_str(),
                                    media_test::build_path(L"bin\\setup.exe").c_str(), launcher.c_str(), packed.c_str());
  ASSERT_EQ(media_test::run(line), 0) << u8(line);
  ASSERT_EQ(extract(launcher), 0);
  EXPECT_EQ(read_bytes(dest_ + L"\\Disk1\\licence.txt"), read_bytes(media_test::fixture(L"licence.txt")));

  const stringx list = path(L"entries.txt");
  media_test::write_bytes(list, "# stored entries\r\n" + u8(media_test::fixture(L"licence.txt")) + "|docs/readme.txt|licence.tmp|r1\r\n");
  line = stringx::formatted(L"\"%s\" payload \"%s\" \"%s\" --replace --list \"%s\"", tool.c_str(), launcher.c_str(),
                            launcher.c_str(), list.c_str());
  ASSERT_EQ(media_test::run(line), 0) << u8(line);
  media_test::remove_tree(dest_);
  ASSERT_EQ(extract(launcher), 0);
  ASSERT_EQ(files_.size(), 1u) << "the old payload is gone";
  // Stored name and stored path differ: expanded (copied as it is) to the path's name.
  EXPECT_EQ(files_[0], dest_ + L"\\docs\\readme.txt");
  EXPECT_EQ(read_bytes(files_[0]), read_bytes(media_test::fixture(L"licence.txt")));
  EXPECT_FALSE(exists(dest_ + L"\\docs\\licence.tmp"));
}

}  // namespace
