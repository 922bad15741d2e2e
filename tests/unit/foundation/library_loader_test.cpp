#include "foundation/library_loader.h"

#include <gtest/gtest.h>

#include "foundation/system_folders.h"
#include "tests/unit/foundation/sysinfo_support.h"
#include "tests/unit/foundation/test_text.h"

namespace {

using sysinfo_test::file_exists;
using sysinfo_test::temp_dir;
using sysinfo_test::tools_dir;

stringx module_path(HMODULE m) {
  wchar_t path[MAX_PATH] = L"";
  GetModuleFileNameW(m, path, MAX_PATH);
  return stringx(path);
}

// Wine's per-program library order: a native file first for one name.
class native_first_for {
 public:
  native_first_for(const wchar_t* exe_name, const wchar_t* library)
      : key_(stringx(L"Software\\Wine\\AppDefaults\\") + exe_name) {
    HKEY k;
    stringx sub = key_ + L"\\DllOverrides";
    if (RegCreateKeyExW(HKEY_CURRENT_USER, sub.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &k, nullptr) ==
        ERROR_SUCCESS) {
      const wchar_t order[] = L"native,builtin";
      RegSetValueExW(k, library, 0, REG_SZ, reinterpret_cast<const BYTE*>(order), sizeof order);
      RegCloseKey(k);
    }
  }
  ~native_first_for() {
    RegDeleteKeyW(HKEY_CURRENT_USER, (key_ + L"\\DllOverrides").c_str());
    RegDeleteKeyW(HKEY_CURRENT_USER, key_.c_str());
  }

 private:
  stringx key_;
};

// A VERSION.dll planted beside a program: the late-bound load takes the
// system's, while the default search (the control) would take the plant.
TEST(LibraryLoaderTest, PlantedLibraryBesideTheProgramIsNeverLoaded) {
  temp_dir dir;
  stringx probe = dir.file(L"lkloadprobe.exe");
  ASSERT_TRUE(CopyFileW((tools_dir() + L"lkloadprobe.exe").c_str(), probe.c_str(), FALSE));
  ASSERT_TRUE(CopyFileW((tools_dir() + L"planted\\version.dll").c_str(), dir.file(L"version.dll").c_str(), FALSE));
  stringx marker = dir.file(L"planted_version_loaded.txt");
  stringx report = dir.file(L"r.txt");
  // Wine prefers its own builtin for a system name; this makes it honour a
  // native file the way Windows does, so that the plant is a real threat.
  native_first_for native_first(L"lkloadprobe.exe", L"version");

  ASSERT_EQ(lk::launch_process(probe, L"\"/out:" + report + L"\" /late", stringx(), lk::launch_wait, 30000, SW_HIDE, 0,
                               stringx()),
            0);
  std::string line = sysinfo_test::read_text(report);
  EXPECT_EQ(line, u8(lk::system_file(L"VERSION.dll")) + "\n");
  EXPECT_FALSE(file_exists(marker)) << "the planted library ran";

  ASSERT_EQ(lk::launch_process(probe, L"\"/out:" + report + L"\" /default:version.dll", stringx(), lk::launch_wait,
                               30000, SW_HIDE, 0, stringx()),
            0);
  EXPECT_EQ(sysinfo_test::read_text(report), u8(dir.file(L"version.dll")) + "\n") << "control: the plant is live";
  EXPECT_TRUE(file_exists(marker)) << "control: the default search takes the plant";
}

TEST(LibraryLoaderTest, LoadsOnlyFromTheSystemFolder) {
  HMODULE msi = lk::load_from_system_folder("msi.dll");
  ASSERT_NE(msi, nullptr);
  EXPECT_EQ(module_path(msi), lk::system_file(L"msi.dll"));
  EXPECT_EQ(lk::load_from_system_folder("api-ms-win-core-synch-l1-2-0.dll"), nullptr) << "API sets are not files";
  EXPECT_EQ(lk::load_from_system_folder("lk-no-such-library.dll"), nullptr);
  std::string long_name(400, 'a');
  EXPECT_EQ(lk::load_from_system_folder(long_name.c_str()), nullptr) << "cut at 259 characters, not overrun";
}

TEST(LibraryLoaderTest, LateBoundLibrariesResolveTheirFunctions) {
  EXPECT_NE(lk::version_library().function("VerQueryValueW"), nullptr);
  EXPECT_NE(lk::lz32_library().function("LZOpenFileW"), nullptr);
  EXPECT_NE(lk::msi_library().function("MsiGetProductInfoW"), nullptr);
  EXPECT_NE(lk::psapi_library().function("EnumProcesses"), nullptr);
  EXPECT_NE(lk::wininet_library().function("InternetOpenW"), nullptr);
  EXPECT_EQ(module_path(lk::wininet_library().module()), lk::system_file(L"WININET.dll"));

  lk::late_bound_library missing("lk-no-such-library.dll");
  EXPECT_EQ(missing.function("Anything"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
}

// Set at static initialisation: SearchPath looks in the current folder only
// after the system folders, for good.
TEST(LibraryLoaderTest, SearchPathIsInSafeModeForGood) {
  temp_dir dir;
  ASSERT_TRUE(CopyFileW((tools_dir() + L"lkchild.exe").c_str(), dir.file(L"notepad.exe").c_str(), FALSE));
  wchar_t old_dir[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, old_dir);
  SetCurrentDirectoryW(dir.path().c_str());
  wchar_t found[MAX_PATH] = L"";
  DWORD n = SearchPathW(nullptr, L"notepad.exe", nullptr, MAX_PATH, found, nullptr);
  SetCurrentDirectoryW(old_dir);
  ASSERT_GT(n, 0u);
  EXPECT_FALSE(stringx(found).starts_with(dir.path().c_str())) << u8(found);

  SetLastError(0);
  EXPECT_FALSE(SetSearchPathMode(BASE_SEARCH_PATH_DISABLE_SAFE_SEARCHMODE)) << "the mode is permanent";
  lk::restrict_library_search();  // a second call changes nothing and does not fail
}

}  // namespace
