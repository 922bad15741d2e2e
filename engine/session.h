// The one engine session of a process: what the launcher handed over
// (header, credentials, properties, command line), the call log that tests
// read, and the fault table. The engine runs on the launcher's main thread.
#pragma once
#include <windows.h>

#include <initializer_list>
#include <map>
#include <string>

#include "engine/package_header.h"

namespace lkengine {

struct session {
  HMODULE module = nullptr;
  package_header header;
  bool header_open = false;
  test_directives test;  // from the opened header, else from the one beside the engine
  std::wstring install_guid, launcher_file_name, extract_folder, header_folder;
  std::wstring command_line, ini_path;
  std::map<std::wstring, std::wstring> properties;  // upper-case names
  std::wstring support_dir;
  HWND window = nullptr;  // the wizard window the launcher handed over; null in a silent run
  LONG outcome = 0;
  std::map<std::wstring, int> call_counts;

  // Appends "name|arg|arg..." to the call log (LKSETUP_CALL_LOG, else the
  // header's CallLog) and returns the fault injected for this call, S_OK if none.
  HRESULT call(const wchar_t* name, std::initializer_list<std::wstring> args = {});
  // Only the log line (for results the engine reports, e.g. callback answers).
  void note(const wchar_t* name, std::initializer_list<std::wstring> args = {});
  // True when a fault was named for this call; *code receives its code.
  bool fault_for(const wchar_t* name, HRESULT* code);

  std::wstring property(const std::wstring& name) const;
};

session& current_session();

std::wstring hex(DWORD v);
std::wstring dec(long v);
std::wstring guid_text(REFGUID g);
// A password in the log: its length only.
std::wstring masked(const wchar_t* secret);
std::wstring upper(std::wstring s);

}  // namespace lkengine
