// Process start-up of the launcher, in the order the run relies on.
#include "launcher/process_start.h"

#include <aclapi.h>
#include <objbase.h>

#include "foundation/cleanup_list.h"
#include "foundation/library_loader.h"
#include "foundation/scoped_handles.h"
#include "foundation/windows_version.h"
#include "launcher/media_preparation.h"
#include "reporting/trace.h"
#include "transfer/media_seams.h"

namespace {

// The copy that runs from the temporary folder keeps the default search
// order: it loads the engine from its own folder by full path anyway.
void restrict_dll_directories(const wchar_t* raw_command_line) {
  if (stringx(raw_command_line).find(L"tempdisk1folder:") >= 0) return;
  typedef BOOL(WINAPI * set_default_fn)(DWORD);
  auto fn = reinterpret_cast<set_default_fn>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories"));
  if (fn) fn(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// COM callers may reach the launcher only from the five well-known groups,
// so no other user's process can drive the engine objects it hosts.
void set_com_security() {
  if (lk::os_major_version() < 6) return;
  WELL_KNOWN_SID_TYPE groups[] = {WinBuiltinAdministratorsSid, WinLocalServiceSid, WinNetworkServiceSid,
                                  WinSelfSid, WinLocalSystemSid};
  BYTE sids[5][SECURITY_MAX_SID_SIZE];
  EXPLICIT_ACCESSW access[5] = {};
  for (int i = 0; i < 5; ++i) {
    DWORD size = SECURITY_MAX_SID_SIZE;
    if (!CreateWellKnownSid(groups[i], nullptr, sids[i], &size)) return;
    access[i].grfAccessPermissions = 3;  // COM execute and local execute
    access[i].grfAccessMode = SET_ACCESS;
    access[i].Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access[i].Trustee.TrusteeType = TRUSTEE_IS_GROUP;
    access[i].Trustee.ptstrName = reinterpret_cast<LPWSTR>(sids[i]);
  }
  lk::scoped_local_memory<PACL> acl;
  if (SetEntriesInAclW(5, access, nullptr, acl.receive()) != ERROR_SUCCESS) return;
  SECURITY_DESCRIPTOR sd;
  if (InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION) &&
      SetSecurityDescriptorOwner(&sd, sids[0], FALSE) && SetSecurityDescriptorGroup(&sd, sids[0], FALSE) &&
      SetSecurityDescriptorDacl(&sd, TRUE, acl.get(), FALSE)) {
    CoInitializeSecurity(&sd, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_PKT_PRIVACY, RPC_C_IMP_LEVEL_IDENTIFY, nullptr,
                         EOAC_NO_CUSTOM_MARSHAL, nullptr);
  }
}

// Under Wine the first window of a process (COM's apartment window is one)
// loads the display driver and parses the theme: some 50 ms. A run that
// goes on to host the engine (the copy, a launcher carrying its package)
// asks for the desktop on a helper thread at start, so that this happens
// while the main thread prepares the files rather than after. Windows has
// the desktop ready; the question costs nothing there.
DWORD WINAPI open_display(void*) {
  GetDesktopWindow();
  return 0;
}

void open_display_early(const wchar_t* raw_command_line, const stringx& own_path) {
  stringx raw(raw_command_line);
  // Extracting a package only (extract_all) ends before the engine.
  if (raw.find(L"extract_all") >= 0) return;
  if (raw.find(L"tempdisk1folder:") < 0 && !is_packaged(own_path)) return;
  HANDLE thread = CreateThread(nullptr, 0, open_display, nullptr, 0, nullptr);
  if (thread) CloseHandle(thread);
}

}  // namespace

stringx own_module_path() {
  wchar_t path[261] = L"";
  GetModuleFileNameW(nullptr, path, 260);
  return stringx(path);
}

namespace {
bool com_started = false;
}  // namespace

bool start_com() {
  static const bool initialised = [] {
    com_started = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    set_com_security();
    return com_started;
  }();
  return initialised;
}

void end_com() {
  if (com_started) CoUninitialize();
  com_started = false;
}

void start_process(const wchar_t* raw_command_line) {
  SetErrorMode(SetErrorMode(0) | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  lk::restrict_library_search();
  restrict_dll_directories(raw_command_line);
  stringx path = own_module_path();
  open_display_early(raw_command_line, path);
  lk::start_tracing();
  lk::cleanup_list::set_deletion_hook(&lk::trace::deleter_delete);
  // The file-system and INI helpers open URLs through the media layer.
  lk::install_media_seams();
  lk::trace::exe_process_begin(path.path_file_name().c_str());
}
