// Folder variables at the start of .prq paths and the bracketed variables of
// prerequisite command lines. Names are compared exactly, with case.
#include "contracts/setup_settings.h"
#include "foundation/scoped_handles.h"
#include "prerequisites/condition_rules.h"
#include "prerequisites/prq_system.h"
#include "prerequisites/resume_registry.h"
#include "prerequisites/setup_prerequisite.h"

namespace {

// A "Files" folder from the registry, read into 260 characters, with a
// trailing backslash; empty when it cannot be read.
stringx registry_folder(const wchar_t* value_name, REGSAM view) {
  lk::scoped_registry_key key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, prq::kCurrentVersionKey, 0, KEY_READ | view, key.receive()) != ERROR_SUCCESS)
    return stringx();
  wchar_t buffer[261] = {};
  DWORD size = 520, kind = 0;
  LONG rc = RegQueryValueExW(key.get(), value_name, nullptr, &kind, reinterpret_cast<BYTE*>(buffer), &size);
  if (rc != ERROR_SUCCESS || (kind != REG_SZ && kind != REG_EXPAND_SZ)) return stringx();
  stringx folder(buffer);
  if (!folder.empty()) folder.add_backslash();
  return folder;
}

stringx windows_folder() {
  wchar_t buffer[MAX_PATH + 1] = {};
  UINT n = GetWindowsDirectoryW(buffer, MAX_PATH + 1);
  return n && n <= MAX_PATH ? stringx(buffer) : stringx();
}

stringx system_folder() {
  wchar_t buffer[MAX_PATH + 1] = {};
  UINT n = GetSystemDirectoryW(buffer, MAX_PATH + 1);
  return n && n <= MAX_PATH ? stringx(buffer) : stringx();
}

stringx decimal(unsigned value) {
  wchar_t digits[12];
  int i = 11;
  digits[i] = L'\0';
  do {
    digits[--i] = wchar_t(L'0' + value % 10);
    value /= 10;
  } while (value && i > 0);
  return stringx(digits + i);
}

// Every occurrence, exactly; the search goes on behind the inserted text.
stringx replace_every(const stringx& text, const wchar_t* variable, const stringx& replacement) {
  lk::stringx_exact exact(text.c_str(), text.size());
  exact.replace_all(variable, replacement.c_str());
  return stringx(exact.c_str(), exact.size());
}

}  // namespace

stringx CSetupPreRequisite::expand_path_variable(const stringx& path, fs_redirection_switch& redirection) const {
  if (path.empty() || path[0] != L'[') return path;
  int close = path.find(L']');
  if (close < 0) return path;
  lk::stringx_exact variable(path.c_str(), std::size_t(close + 1));
  stringx rest = path.substr(close + 1);

  struct folder_variable {
    const wchar_t* name;
    bool native;  // reaches the 64-bit folders: redirection off
  };
  static const folder_variable variables[] = {
      {L"[CommonFilesFolder]", false}, {L"[CommonFiles64Folder]", true}, {L"[ProgramFilesFolder]", false},
      {L"[ProgramFiles64Folder]", true}, {L"[WindowsFolder]", false},    {L"[SystemFolder]", false},
      {L"[System64Folder]", true}};
  for (int i = 0; i < 7; ++i) {
    if (variable != variables[i].name) continue;
    if (variables[i].native) redirection.switch_off();
    stringx folder;
    switch (i) {
      case 0: folder = registry_folder(L"CommonFilesDir", 0); break;
      case 1: folder = registry_folder(L"CommonFilesDir", KEY_WOW64_64KEY); break;
      case 2: folder = registry_folder(L"ProgramFilesDir", 0); break;
      case 3: folder = registry_folder(L"ProgramFilesDir", KEY_WOW64_64KEY); break;
      case 4: folder = windows_folder(); break;
      default: folder = system_folder(); break;
    }
    return stringx(folder).append_path(rest.c_str());
  }

  // A registry reference: [root\key path\value name].
  stringx reference(variable.c_str(), variable.size());
  reference.trim(L"[]\n\t");
  int slash = reference.find(L'\\');
  if (slash < 0 || slash == reference.length() - 1) return path;
  HKEY root = root_key(reference.c_str(), std::size_t(slash));
  if (!root) return path;
  stringx key_and_value = reference.substr(slash + 1);
  int last = key_and_value.rfind(L'\\');
  stringx subkey = last < 0 ? stringx() : key_and_value.substr(0, last);
  stringx value_name = last < 0 ? key_and_value : key_and_value.substr(last + 1);
  stringx text = prq::read_registry_text(root, subkey.c_str(), value_name.c_str(), KEY_READ);
  return text.empty() ? rest : stringx(text).append_path(rest.c_str());
}

stringx CSetupPreRequisite::expand_command_line(const stringx& command_line) const {
  if (command_line.empty()) return command_line;
  wchar_t module[MAX_PATH + 1] = {};
  DWORD n = GetModuleFileNameW(nullptr, module, MAX_PATH);
  stringx exe_path = n && n < MAX_PATH ? stringx(module) : stringx();
  int slash = exe_path.rfind(L'\\');
  stringx exe_name = slash < 0 ? exe_path : exe_path.substr(slash + 1);
  stringx exe_dir = slash < 0 ? stringx() : exe_path.substr(0, slash);
  stringx data_dir(data_folder_);
  data_dir.remove_backslash();

  unsigned language = settings_ ? unsigned(settings_->ui_language) : product_language_;
  stringx result = replace_every(command_line, L"[ProductLanguage]", decimal(language));
  result = replace_every(result, L"[SETUPEXENAME]", exe_name);
  result = replace_every(result, L"[SETUPEXEDIR]", exe_dir);
  return replace_every(result, L"[LKPREREQDIR]", data_dir);
}
