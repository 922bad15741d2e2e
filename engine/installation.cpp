// The engine's run: installs the header's files from the cabinet into the
// install folder, reports the transfer through the launcher's events, and
// registers the product under the uninstall key the launcher reads.
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "engine/cabinet_reader.h"
#include "engine/engine_objects.h"
#include "engine/engine_strings.h"
#include "engine/engine_wizard.h"
#include "engine/session.h"
#include "foundation/scoped_handles.h"
#include "foundation/url_user_info.h"

namespace lkengine {
namespace {

const HRESULT cancelled = HRESULT(0x80042000L);

bool from_internet(const std::wstring& command_line) {
  return command_line.find(L" -internet") != std::wstring::npos;
}

class transfer_reporter {
 public:
  explicit transfer_reporter(DOvideTransferEvents3* events, bool internet)
      : events_(events), internet_(internet), start_(GetTickCount()) {}

  // False when the launcher has a cancel pending: an empty progress event
  // asks without moving anything.
  bool cancel_pending() { return events_ && events_->progress(0) == cancelled; }

  // False when the launcher asked to cancel.
  bool bytes(ULONG count) {
    if (!events_) return true;
    HRESULT answer = events_->progress(count);
    done_ += count;
    if (internet_) {
      DWORD elapsed = GetTickCount() - start_;
      ULONG rate = ULONG(done_ * 1000 / (elapsed ? elapsed : 1));
      events_->transfer_rate(rate ? rate : 1);
    }
    if (answer != S_OK) current_session().note(L"events.7.answer", {hex(DWORD(answer))});
    return answer != cancelled;
  }

 private:
  DOvideTransferEvents3* events_;
  bool internet_;
  DWORD start_;
  unsigned long long done_ = 0;
};

// Asks the launcher about a temporary file of the engine and logs the answer.
void offer_temporary_file(DOvideTransferEvents3* events, const std::wstring& path) {
  // Made and closed at once: the launcher is asked about a file that exists.
  lk::scoped_file_handle(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  BSTR name = SysAllocString(path.c_str());
  LONG answer = -1;
  HRESULT hr = events->file_request(name, &answer);
  SysFreeString(name);
  current_session().note(L"events.11", {path, hex(DWORD(hr)), dec(answer)});
}

void log_product_text(DOvideTransferEvents3* events) {
  BSTR product = nullptr;
  HRESULT hr = events->product_text(&product);
  current_session().note(L"events.19", {hex(DWORD(hr)), product ? product : L""});
  SysFreeString(product);
}

std::wstring braced(const std::wstring& code) {
  if (code.empty()) return code;
  std::wstring c = code;
  if (c.front() != L'{') c = L"{" + c;
  if (c.back() != L'}') c += L"}";
  return c;
}

// The instance's uninstall key name: the instance given by the launcher,
// the product code for the first instance, a new identifier for a further one.
std::wstring instance_name(const session& s) {
  if (!s.install_guid.empty()) return s.install_guid;
  if (_wtoi(s.property(L"MULTI_INSTANCE_COUNT").c_str()) == 0) return braced(s.header.product_code);
  GUID g;
  CoCreateGuid(&g);
  return guid_text(g);
}

// [Startup] AllUsers of setup.ini; without it an administrator installs per
// machine, as the launcher assumes when it looks for installed instances.
bool all_users(const session& s) {
  if (s.ini_path.empty()) return false;
  const int unset = -1;
  int value = int(GetPrivateProfileIntW(L"Startup", L"AllUsers", unset, s.ini_path.c_str()));
  return value == unset ? IsUserAnAdmin() != FALSE : value != 0;
}

HRESULT set_value(HKEY key, const wchar_t* name, const std::wstring& value) {
  LONG rc = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           DWORD((value.size() + 1) * sizeof(wchar_t)));
  return rc == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(rc);
}

HRESULT write_file_list(const std::wstring& path, const std::vector<std::wstring>& files) {
  lk::scoped_file_handle f(
      CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f.valid()) return HRESULT_FROM_WIN32(GetLastError());
  std::wstring text = L"\xFEFF";
  for (const auto& p : files) text += p + L"\r\n";
  DWORD written = 0;
  BOOL ok = WriteFile(f.get(), text.c_str(), DWORD(text.size() * sizeof(wchar_t)), &written, nullptr);
  return ok ? S_OK : HRESULT_FROM_WIN32(GetLastError());
}

HRESULT register_product(session& s, const std::wstring& folder, unsigned language) {
  std::wstring name = instance_name(s);
  std::wstring key_path = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + name;
  lk::scoped_registry_key key;
  LONG rc = RegCreateKeyExW(all_users(s) ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER, key_path.c_str(), 0, nullptr, 0,
                            KEY_SET_VALUE, nullptr, key.receive(), nullptr);
  if (rc != ERROR_SUCCESS) return HRESULT_FROM_WIN32(rc);
  wchar_t lang[16];
  swprintf(lang, 16, L"-l0x%04x", language);
  // The entry outlives the run and anyone may read it: a web source is
  // recorded without its user name and password (the maintenance run asks
  // for them again).
  std::wstring launcher = lk::url_user_info::without_user_info(
      s.header_folder + (s.launcher_file_name.empty() ? L"setup.exe" : s.launcher_file_name));
  std::wstring log_file = folder + L"setup.ilg";
  HRESULT hr = S_OK;
  const struct { const wchar_t* value; std::wstring data; } values[] = {
      {L"ProductGuid", braced(s.header.product_code)},
      {L"DisplayName", s.header.product_name},
      {L"DisplayVersion", s.header.version},
      {L"InstallLocation", folder},
      {L"UninstallString", L"\"" + launcher + L"\" " + lang},
      {L"LogFile", log_file},
  };
  for (const auto& v : values)
    if (SUCCEEDED(hr)) hr = set_value(key.get(), v.value, v.data);
  key.reset();
  s.note(L"registered", {name, all_users(s) ? L"HKLM" : L"HKCU"});
  return hr;
}

// What a failed run installed is taken away again: its files, the file list,
// and the folders that are left empty (the install folder only when this
// run made it).
class rollback {
 public:
  rollback(const std::wstring& folder, bool folder_is_new) : folder_(folder), folder_is_new_(folder_is_new) {}
  ~rollback() {
    if (committed_) return;
    std::vector<std::wstring> folders;
    for (const auto& f : files) {
      DeleteFileW(f.c_str());
      for (std::wstring d = parent(f); d.size() > folder_.size(); d = parent(d)) folders.push_back(d);
    }
    DeleteFileW((folder_ + L"setup.ilg").c_str());
    // Deepest first; a folder that still holds something stays.
    std::sort(folders.begin(), folders.end(), [](const std::wstring& a, const std::wstring& b) { return a.size() > b.size(); });
    for (const auto& d : folders) RemoveDirectoryW(d.c_str());
    if (folder_is_new_) RemoveDirectoryW(folder_.c_str());
  }
  void commit() { committed_ = true; }
  std::vector<std::wstring> files;

 private:
  static std::wstring parent(const std::wstring& path) {
    std::size_t at = path.find_last_of(L'\\', path.size() > 1 ? path.size() - 2 : 0);
    return at == std::wstring::npos ? std::wstring() : path.substr(0, at + 1);
  }
  std::wstring folder_;
  bool folder_is_new_;
  bool committed_ = false;
};

// The pages, when the launcher handed a window over; none in a silent run
// or when the package's test settings switch them off.
std::unique_ptr<engine_wizard> make_wizard(const session& s, const std::wstring& folder) {
  if (!s.window || !IsWindow(s.window) || !s.test.pages) return nullptr;
  return std::make_unique<engine_wizard>(s.window, selected_language(s.command_line), s.header, folder);
}

HRESULT install(session& s, DOvideTransferEvents3* events) {
  std::wstring folder = s.header.install_folder;
  if (folder.empty()) return HRESULT_FROM_WIN32(ERROR_BAD_FORMAT);
  if (folder.back() != L'\\') folder += L'\\';
  transfer_reporter reporter(events, from_internet(s.command_line));
  std::unique_ptr<engine_wizard> wizard = make_wizard(s, folder);
  // A cancel the user gave the launcher before the pages (on its
  // initialization dialog, say) is not asked again.
  if (wizard && (reporter.cancel_pending() || !wizard->ready())) {
    s.note(L"pages", {L"cancelled"});
    return cancelled;
  }
  int rc = SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
  if (rc != ERROR_SUCCESS && rc != ERROR_ALREADY_EXISTS) return HRESULT_FROM_WIN32(rc);

  rollback undo(folder, rc == ERROR_SUCCESS);
  std::vector<std::wstring>& installed = undo.files;
  if (wizard) wizard->begin_copy(cabinet_files_size(s.header.cabinet, s.header.files));
  bool user_cancelled = false;
  auto on_bytes = [&](ULONG n, const std::wstring& file) {
    if (!reporter.bytes(n)) return false;
    if (wizard && !wizard->copied(n, file, s.test.copy_pause_ms)) user_cancelled = true;
    return !user_cancelled;
  };
  if (!s.header.files.empty()) {
    HRESULT hr = extract_cabinet(s.header.cabinet, s.header.files, folder, on_bytes, &installed);
    s.note(L"extracted", {dec(long(installed.size())), hex(DWORD(hr))});
    if (user_cancelled) s.note(L"pages", {L"cancelled"});
    if (FAILED(hr)) return hr;
  }
  for (ULONG size : s.test.transfer_events)
    if (!reporter.bytes(size)) return cancelled;

  if (events) {
    offer_temporary_file(events, s.support_dir + L"engine.tmp");
    log_product_text(events);
  }
  if (HRESULT hr = write_file_list(folder + L"setup.ilg", installed)) return hr;
  if (HRESULT hr = register_product(s, folder, selected_language(s.command_line))) return hr;
  undo.commit();
  if (wizard) {
    wizard->finished();
    s.note(L"pages", {L"finished"});
  }
  return S_OK;
}

}  // namespace

HRESULT run_installation(IUnknown* events_unknown) {
  session& s = current_session();
  if (!s.header_open) return E_UNEXPECTED;
  DOvideTransferEvents3* events = nullptr;
  if (events_unknown)
    events_unknown->QueryInterface(engine_abi::iid_transfer_events3, reinterpret_cast<void**>(&events));
  HRESULT hr = install(s, events);
  if (events) events->Release();
  // A finished installation that waits for a restart reports it the way
  // Windows installers do (ERROR_SUCCESS_REBOOT_REQUIRED).
  s.outcome = SUCCEEDED(hr) && s.test.pending_reboot ? LONG(ERROR_SUCCESS_REBOOT_REQUIRED) : LONG(hr);
  s.note(L"run.end", {hex(DWORD(hr))});
  return hr;
}

}  // namespace lkengine
