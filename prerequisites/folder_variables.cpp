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

// The Windows folder, or the system folder; empty when it does not fit
// MAX_PATH.
stringx system_folder(bool windows) {
  wchar_t buffer[MAX_PATH + 1] = {};
  UINT n = windows ? GetWindowsDirectoryW(buffer, MAX_PATH + 1) : GetSystemDirectoryW(buffer, MAX_PATH + 1);
  return n && n <= MAX_PATH ? stringx(buffer) : stringx();
}

// The decimal digits of `value` at the end of `digits`.
const wchar_t* decimal(unsigned value, wchar_t (&digits)[12]) {
  int i = 11;
  digits[i] = L'\0';
  do {
    digits[--i] = wchar_t(L'0' + value % 10);
    value /= 10;
  } while (value && i > 0);
  return digits + i;
}

}  // namespace

stringx CSetupPreRequisite::expand_path_variable(const stringx& path, fs_redirection_switch& redirection) const {
  if (path.empty() || path[0] != L'[') return path;
  int close = path.find(L']');
  if (close < 0) return path;
  lk::stringx_exact variable(path.c_str(), std::size_t(close + 1));
  stringx rest = path.substr(close + 1);

  static const struct {
    const wchar_t* name;
    const wchar_t* registry_value;  // a folder of the CurrentVersion key; null for a system folder
    bool native;                    // reaches the 64-bit folders: redirection off
  } variables[] = {
      {L"[CommonFilesFolder]", L"CommonFilesDir", false},   {L"[CommonFiles64Folder]", L"CommonFilesDir", true},
      {L"[ProgramFilesFolder]", L"ProgramFilesDir", false}, {L"[ProgramFiles64Folder]", L"ProgramFilesDir", true},
      {L"[WindowsFolder]", nullptr, false},                 {L"[SystemFolder]", nullptr, false},
      {L"[System64Folder]", nullptr, true}};
  for (const auto& v : variables) {
    if (variable != v.name) continue;
    if (v.native) redirection.switch_off();
    stringx folder = v.registry_value ? registry_folder(v.registry_value, v.native ? KEY_WOW64_64KEY : 0)
                                      : system_folder(&v == &variables[4]);
    folder.append_path(rest.c_str());
    return folder;
  }

  // A registry reference: [root\key path\value name].
  stringx reference(variable.c_str(), variable.size());
  reference.trim(L"[]\n\t");
  int slash = reference.find(L'\\');
  if (slash < 0 || slash == reference.length() - 1) return path;
  HKEY root = root_key(reference.c_str(), std::size_t(slash));
  if (!root) return path;
  // The value name follows the last backslash; the key path lies between
  // the two, cut off in place.
  wchar_t* text_after_root = &reference[std::size_t(slash + 1)];
  const wchar_t* subkey = L"";
  const wchar_t* value_name = text_after_root;
  int last = reference.rfind(L'\\');
  if (last > slash) {
    reference[std::size_t(last)] = L'\0';
    subkey = text_after_root;
    value_name = reference.c_str() + last + 1;
  }
  stringx text = prq::read_registry_text(root, subkey, value_name, KEY_READ);
  if (text.empty()) return rest;
  text.append_path(rest.c_str());
  return text;
}

stringx CSetupPreRequisite::expand_command_line(const stringx& command_line) const {
  if (command_line.empty()) return command_line;
  wchar_t module[MAX_PATH + 1] = {};
  DWORD n = GetModuleFileNameW(nullptr, module, MAX_PATH);
  if (!n || n >= MAX_PATH) module[0] = L'\0';
  // The name after the last backslash; the folder before it (cut off in place).
  int slash = -1;
  for (int i = 0; module[i]; ++i)
    if (module[i] == L'\\') slash = i;
  const wchar_t* exe_name = module + slash + 1;
  const wchar_t* exe_dir = L"";
  if (slash >= 0) {
    module[slash] = L'\0';
    exe_dir = module;
  }
  stringx data_dir(data_folder_);
  data_dir.remove_backslash();
  wchar_t digits[12];
  unsigned language = settings_ ? unsigned(settings_->ui_language) : product_language_;

  // Every occurrence, exactly; the search goes on behind the inserted text.
  lk::stringx_exact text(command_line.c_str(), command_line.size());
  text.replace_all(L"[ProductLanguage]", decimal(language, digits));
  text.replace_all(L"[SETUPEXENAME]", exe_name);
  text.replace_all(L"[SETUPEXEDIR]", exe_dir);
  text.replace_all(L"[LKPREREQDIR]", data_dir.c_str());
  return stringx(text.c_str(), text.size());
}
