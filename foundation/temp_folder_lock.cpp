// The lock file of a private temporary folder and the removal of the
// folders whose launcher is gone.
#include "foundation/temp_folder_lock.h"

#include <windows.h>

#include <vector>

#include "foundation/delete_tree.h"
#include "foundation/exceptions.h"
#include "foundation/inifile.h"
#include "foundation/kernel_wrappers.h"
#include "foundation/os_error.h"

namespace lk {

const wchar_t temp_folder_lock_name[] = L"~lksetup.lock";

namespace {

stringx lock_path(const stringx& folder) {
  stringx path(folder);
  path.add_backslash();
  path += temp_folder_lock_name;
  return path;
}

bool is_hex(wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F'); }

// "{8-4-4-4-12}" in hexadecimal digits, as the launcher names its folders.
bool is_guid_name(const wchar_t* name) {
  static const char shape[] = "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}";
  for (std::size_t i = 0; i < sizeof shape - 1; ++i) {
    if (!name[i]) return false;
    if (shape[i] == 'X' ? !is_hex(name[i]) : name[i] != wchar_t(shape[i])) return false;
  }
  return name[sizeof shape - 1] == 0;
}

// Nobody holds the lock file: it opens for writing with no sharing at all.
// False also when there is no lock file.
bool lock_is_free(const stringx& folder) {
  const stringx lock = lock_path(folder);
  scoped_file_handle h(create_file(lock.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
  return h.valid();
}

// A launcher of the folder's product runs: its single-instance mutex, named
// by the product code of the folder's setup.ini, exists.
bool product_is_running(const stringx& folder) {
  stringx ini(folder);
  ini.add_backslash();
  ini += L"setup.ini";
  for (const wchar_t* key : {L"ProductGUID", L"ProductCode"}) {
    const stringx code = read_ini_string(ini, L"Startup", key, L"");
    if (code.empty()) continue;
    scoped_kernel_handle mutex(OpenMutexW(SYNCHRONIZE, FALSE, code.c_str()));
    if (mutex.valid()) return true;
  }
  return false;
}

}  // namespace

bool temp_folder_lock::hold(const stringx& folder) {
  release(false);
  path_ = lock_path(folder);
  // Read access shared with readers only: a second holder (the launcher's
  // copy in the folder) can open it, a test for a free lock cannot.
  handle_.reset(create_file(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!handle_.valid()) last_os_error = std::int32_t(GetLastError());
  return handle_.valid();
}

void temp_folder_lock::release(bool remove_file) {
  handle_.reset();
  if (remove_file && !path_.empty()) delete_file(path_.c_str());
}

int remove_abandoned_temp_folders(const stringx& parent) {
  stringx base(parent);
  base.add_backslash();
  std::vector<stringx> abandoned;
  WIN32_FIND_DATAW data;
  {
    stringx pattern(base);
    pattern += L"{*}";
    scoped_find_handle find(find_first_file(pattern.c_str(), &data));
    if (!find.valid()) return 0;
    do {
      if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !is_guid_name(data.cFileName)) continue;
      stringx folder(base);
      folder += data.cFileName;
      if (lock_is_free(folder) && !product_is_running(folder)) abandoned.push_back(folder);
    } while (FindNextFileW(find.get(), &data));
  }
  int removed = 0;
  for (const stringx& folder : abandoned) {
    try {
      delete_tree(folder);
      ++removed;
    } catch (const file_exception&) {
      // Whatever could not go stays; a later run tries again.
    }
  }
  return removed;
}

}  // namespace lk
