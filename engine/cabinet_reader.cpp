// FDI callbacks over Win32 handles. FDI gives the write callback no user
// pointer, so one extraction at a time keeps its state in `active`.
#include "engine/cabinet_reader.h"

#include <fcntl.h>
#include <fdi.h>
#include <shlobj.h>

#include <cstdlib>
#include <cstring>

namespace lkengine {
namespace {

// State of one pass over a cabinet, shared by the FDI callbacks through active. Extracting and
// measuring both use it; measure_only decides which.
struct extraction {
  std::wstring cabinet;
  std::vector<std::wstring> names;
  std::wstring target;
  const bytes_written_fn* on_bytes;
  std::vector<std::wstring>* extracted;
  std::vector<bool> found;
  // Holds the final path; temporary_name adds the suffix when needed. Non-empty means a partial
  // file is on disk that must be renamed or deleted.
  std::wstring current;  // the file being written, under its temporary name
  HANDLE current_handle = INVALID_HANDLE_VALUE;
  HRESULT failure = S_OK;
  bool stopped = false;
  bool measure_only = false;      // add up the named files' sizes, write nothing
  unsigned long long measured = 0;
};

// Set only while FDICopy runs. An on_bytes callback must not start another extraction or
// measurement, because that would replace this pointer and then clear it under the running one.
extraction* active = nullptr;

const char cabinet_token[] = "lkengine-cabinet";

// With length -1 the count includes the terminator, which the final resize drops: "a/b" gives n =
// 4, a buffer of 4 and the result "a\b" of 3. A failed conversion gives n = 0, a buffer of 1 and
// so an empty string.
std::wstring widen(const char* s, bool utf8) {
  int n = MultiByteToWideChar(utf8 ? CP_UTF8 : CP_ACP, 0, s, -1, nullptr, 0);
  std::wstring w(std::size_t(n > 0 ? n : 1), L'\0');
  MultiByteToWideChar(utf8 ? CP_UTF8 : CP_ACP, 0, s, -1, &w[0], n);
  w.resize(w.size() - 1);
  for (auto& c : w)
    if (c == L'/') c = L'\\';
  return w;
}

FNALLOC(fdi_alloc) { return std::malloc(cb); }
FNFREE(fdi_free) { std::free(pv); }

FNOPEN(fdi_open) {
  // Only the cabinet itself is opened by FDI; its name is our token.
  if (std::strcmp(pszFile, cabinet_token) != 0 || !active) return -1;
  HANDLE h = CreateFileW(active->cabinet.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    active->failure = HRESULT_FROM_WIN32(GetLastError());
    return -1;
  }
  return INT_PTR(h);
}

// FDI expects the byte count, 0 at the end of the file and -1 cast to UINT on error.
FNREAD(fdi_read) {
  DWORD got = 0;
  return ReadFile(HANDLE(hf), pv, cb, &got, nullptr) ? got : UINT(-1);
}

FNWRITE(fdi_write) {
  DWORD put = 0;
  if (!WriteFile(HANDLE(hf), pv, cb, &put, nullptr)) {
    active->failure = HRESULT_FROM_WIN32(GetLastError());
    return UINT(-1);
  }
  // The callback hears of bytes already written and gets the final path, not the temporary one.
  // Returning -1 is the only way to halt FDI here, so stopped records that this was a cancel and
  // not a disk error.
  if (active->on_bytes && *active->on_bytes && !(*active->on_bytes)(put, active->current)) {
    active->stopped = true;
    return UINT(-1);
  }
  return put;
}

FNCLOSE(fdi_close) {
  // FDI may close the target itself when it aborts. Forgetting the handle here keeps
  // extract_cabinet from closing it a second time.
  if (active && HANDLE(hf) == active->current_handle) active->current_handle = INVALID_HANDLE_VALUE;
  return CloseHandle(HANDLE(hf)) ? 0 : -1;
}

// A file is written under this name beside its own and renamed once whole,
// so that a damaged cabinet never leaves a cut file under the real name.
std::wstring temporary_name(const std::wstring& path) { return path + L".lkpart"; }

FNSEEK(fdi_seek) {
  DWORD how = seektype == SEEK_SET ? FILE_BEGIN : seektype == SEEK_CUR ? FILE_CURRENT : FILE_END;
  return __LONG32(SetFilePointer(HANDLE(hf), dist, nullptr, how));
}

// Answers FDI's offer of one entry: a handle to write to, 0 to skip it or -1 to abort. Only the
// first matching name is marked as found, so a name listed twice counts as missing.
INT_PTR open_target(FDINOTIFICATION* n) {
  std::wstring name = widen(n->psz1, (n->attribs & _A_NAME_IS_UTF) != 0);
  for (std::size_t i = 0; i < active->names.size(); ++i) {
    if (_wcsicmp(active->names[i].c_str(), name.c_str()) != 0) continue;
    active->found[i] = true;
    if (active->measure_only) {
      // cb is the uncompressed size, and returning 0 skips the entry, so measuring decompresses
      // nothing to disk.
      active->measured += n->cb;
      return 0;
    }
    std::wstring path = active->target + name;
    std::wstring folder = path.substr(0, path.find_last_of(L'\\'));
    // The result is not checked, as an existing folder is the usual case; a folder that could not
    // be made shows up as the CreateFileW failure below.
    SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    HANDLE h = CreateFileW(temporary_name(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      active->failure = HRESULT_FROM_WIN32(GetLastError());
      return -1;
    }
    // Set only once the file exists, so that a failed open leaves nothing for extract_cabinet to
    // clean up.
    active->current = path;
    active->current_handle = h;
    return INT_PTR(h);
  }
  return 0;  // not one of ours: skipped
}

FNFDINOTIFY(fdi_notify) {
  switch (fdint) {
    case fdintCOPY_FILE:
      return open_target(pfdin);
    case fdintCLOSE_FILE_INFO: {
      // Cleared before the close, because the handle is spent whether or not CloseHandle succeeds.
      // The file must be closed before the rename, having been opened without sharing.
      active->current_handle = INVALID_HANDLE_VALUE;
      bool closed = CloseHandle(HANDLE(pfdin->hf)) != FALSE;
      std::wstring temporary = temporary_name(active->current);
      if (!closed || !MoveFileExW(temporary.c_str(), active->current.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        active->failure = HRESULT_FROM_WIN32(GetLastError());
        DeleteFileW(temporary.c_str());
        active->current.clear();
        return FALSE;
      }
      active->extracted->push_back(active->current);
      active->current.clear();
      return TRUE;
    }
    case fdintNEXT_CABINET:
      return -1;  // packages have one cabinet
    default:
      return 0;
  }
}

// Runs FDI over e.cabinet; false when FDI itself failed.
bool run_fdi(extraction& e) {
  // Brings the wanted names to the backslashes that widen produces, so that open_target can
  // compare them directly.
  for (auto& n : e.names)
    for (auto& c : n)
      if (c == L'/') c = L'\\';
  e.found.assign(e.names.size(), false);
  ERF erf = {};
  HFDI fdi = FDICreate(fdi_alloc, fdi_free, fdi_open, fdi_read, fdi_write, fdi_close, fdi_seek, cpuUNKNOWN, &erf);
  if (!fdi) {
    e.failure = E_OUTOFMEMORY;
    return false;
  }
  active = &e;
  char empty[] = "";
  char token[sizeof cabinet_token];
  // FDICopy takes a non-const char pointer, so it gets a writable copy of the token.
  std::memcpy(token, cabinet_token, sizeof token);
  BOOL ok = FDICopy(fdi, token, empty, 0, fdi_notify, nullptr, nullptr);
  active = nullptr;
  FDIDestroy(fdi);
  return ok != FALSE;
}

}  // namespace

HRESULT extract_cabinet(const std::wstring& cabinet, const std::vector<std::wstring>& names,
                        const std::wstring& target_folder, const bytes_written_fn& on_bytes,
                        std::vector<std::wstring>* extracted) {
  extraction e;
  e.cabinet = cabinet;
  e.names = names;
  e.target = target_folder;
  if (!e.target.empty() && e.target.back() != L'\\') e.target += L'\\';
  e.on_bytes = &on_bytes;
  e.extracted = extracted;
  bool ok = run_fdi(e);
  // A file the extraction stopped in never gets its real name.
  if (!e.current.empty()) {
    // The handle is closed first, since DeleteFileW fails on a file opened without sharing.
    if (e.current_handle != INVALID_HANDLE_VALUE) CloseHandle(e.current_handle);
    DeleteFileW(temporary_name(e.current).c_str());
  }
  // The order matters: a cancel also makes FDI fail, so it is tested first, then the specific
  // Windows error, then the general FDI failure, and missing names last, when the whole cabinet
  // has been read.
  if (e.stopped) return HRESULT(0x80042000L);
  if (FAILED(e.failure)) return e.failure;
  if (!ok) return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
  for (bool f : e.found)
    if (!f) return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
  return S_OK;
}

// Names that match nothing add nothing, so 0 can also mean that no entry matched. The on_bytes and
// extracted pointers stay unset, which holds only while measure_only keeps every entry from being
// opened.
unsigned long long cabinet_files_size(const std::wstring& cabinet, const std::vector<std::wstring>& names) {
  extraction e;
  e.cabinet = cabinet;
  e.names = names;
  e.measure_only = true;
  return run_fdi(e) ? e.measured : 0;
}

}  // namespace lkengine
