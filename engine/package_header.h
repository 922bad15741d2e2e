// The package header data1.hdr: an INI-style text file (UTF-16 with a byte
// order mark, or ANSI) that names the product, where it installs, the files
// it takes from the cabinet and the size of the support folder, and, for
// tests, the faults the engine is to inject.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lkengine {

// One injected fault: the call "object.slot" fails with code, on its
// ordinal-th occurrence (0: on every occurrence).
struct injected_fault {
  std::wstring call;
  int ordinal = 0;
  HRESULT code = E_FAIL;
};

struct test_directives {
  std::wstring call_log;                 // [Test] CallLog
  std::vector<injected_fault> faults;    // [Test] Fail
  bool pending_reboot = false;           // [Test] PendingReboot; a finished run then reports 3010
  std::vector<ULONG> transfer_events;    // [Test] TransferEvents
  DWORD copy_pause_ms = 0;               // [Test] CopyPause: the pages wait this long after each piece copied
  bool pages = true;                     // [Test] Pages=0: no pages even with a window (tests of the launcher's own windows)
  // [Test] CallDelay: "call:ms" entries like Fail's ("engine.7:3000"; "*"
  // names every call); a matching call takes that long.
  std::vector<injected_fault> call_delays;
};

struct package_header {
  std::wstring path;
  std::wstring product_name;   // [Package] ProductName
  std::wstring product_code;   // [Package] ProductCode
  std::wstring version;        // [Package] Version
  std::wstring install_folder; // [Package] InstallFolder; <ProgramFilesFolder> is expanded
  std::wstring cabinet;        // [Package] Cabinet, default: the header's name with .cab
  std::vector<std::wstring> files;  // [Files] File1..FileN: names in the cabinet = paths below the install folder
  std::uint64_t support_size = 0;   // [Package] SupportSize, bytes
  test_directives test;
};

// Reads the header; false when the file does not exist or has no [Package] section.
bool read_package_header(const std::wstring& path, package_header* out);
// Only the [Test] section (the engine reads it from the header beside it
// before the launcher names one).
test_directives read_test_directives(const std::wstring& path);
// "package.11#2:0x80004005;item.44:5" into faults; bad entries are skipped.
std::vector<injected_fault> parse_faults(const std::wstring& text);

}  // namespace lkengine
