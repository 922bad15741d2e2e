#include "foundation/library_loader.h"

#include <gtest/gtest.h>

#include "foundation/delay_load.h"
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

// What lkloadprobe reports for its switches, run in dir.
std::string probe_report(const sysinfo_test::temp_dir& dir, const stringx& switches) {
  stringx report = dir.file(L"r.txt");
  DeleteFileW(report.c_str());
  EXPECT_EQ(lk::launch_process(dir.file(L"lkloadprobe.exe"), L"\"/out:" + report + L"\" " + switches, stringx(),
                               lk::launch_wait, 30000, SW_HIDE, 0, stringx()),
            0);
  return sysinfo_test::read_text(report);
}

// A delay-loaded library planted beside the program (uxtheme is no known
// DLL on Windows) is never taken, and the common controls still come from
// the version 6 assembly that the launcher's manifest names, not from the
// older copy in the system folder.
TEST(LibraryLoaderTest, DelayLoadedLibrariesComeFromTheSystemOrTheManifestsAssembly) {
  temp_dir dir;
  ASSERT_TRUE(CopyFileW((tools_dir() + L"lkloadprobe.exe").c_str(), dir.file(L"lkloadprobe.exe").c_str(), FALSE));
  ASSERT_TRUE(CopyFileW((tools_dir() + L"planted\\version.dll").c_str(), dir.file(L"uxtheme.dll").c_str(), FALSE));
  stringx marker = dir.file(L"planted_uxtheme_loaded.txt");
  native_first_for native_first(L"lkloadprobe.exe", L"uxtheme");

  EXPECT_EQ(probe_report(dir, L"/system:uxtheme.dll"), u8(lk::system_file(L"uxtheme.dll")) + "\n");
  EXPECT_FALSE(file_exists(marker)) << "the planted library ran";
  EXPECT_EQ(probe_report(dir, L"/default:uxtheme.dll"), u8(dir.file(L"uxtheme.dll")) + "\n") << "control";
  EXPECT_TRUE(file_exists(marker)) << "control: the default search takes the plant";

  stringx manifest = stringx(LK_SOURCE_DIR) + L"\\resources\\setup.manifest";
  std::string v6 = probe_report(dir, L"\"/actctx:" + manifest + L"\" /system:comctl32.dll");
  EXPECT_NE(v6.find("\\winsxs\\"), std::string::npos) << v6;
  EXPECT_EQ(probe_report(dir, L"/system:comctl32.dll"), u8(lk::system_file(L"comctl32.dll")) + "\n")
      << "without the manifest's context the system folder's copy";
}

// The binding never falls back to the default search: a library found only
// there (a folder added to the search, standing for the launcher's own) is
// reported missing.
TEST(LibraryLoaderTest, DelayedImportsBindFromTheSystemFolderOnly) {
  lk::delay_library shlwapi = {"shlwapi.dll", nullptr};
  FARPROC f = lk::resolve_delayed_import(shlwapi, "SHDeleteKeyW");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(module_path(shlwapi.module), lk::system_file(L"shlwapi.dll"));
  EXPECT_EQ(f, GetProcAddress(shlwapi.module, "SHDeleteKeyW"));
  EXPECT_EQ(lk::resolve_delayed_import(shlwapi, "LkNoSuchFunction"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PROC_NOT_FOUND));

  temp_dir dir;
  ASSERT_TRUE(
      CopyFileW((tools_dir() + L"planted\\version.dll").c_str(), dir.file(L"lkplanted.dll").c_str(), FALSE));
  ASSERT_TRUE(SetDllDirectoryW(dir.path().c_str()));
  lk::delay_library planted = {"lkplanted.dll", nullptr};
  EXPECT_EQ(lk::resolve_delayed_import(planted, "DllMain"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_MOD_NOT_FOUND));
  HMODULE control = LoadLibraryW(L"lkplanted.dll");
  EXPECT_NE(control, nullptr) << "control: the default search finds it";
  if (control) FreeLibrary(control);
  SetDllDirectoryW(L"");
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
