// create_dialog and run_dialog: the template is copied out of the module's
// resources, edited (ui/dialog_template.h) and created from the copy.
#include "ui/dialog.h"

#include <vector>

#include "ui/common_controls.h"
#include "ui/dialog_template.h"
#include "ui/string_table.h"

namespace ui {
namespace {

// Creates dialogs from an edited copy of their template. Both entry points take the same path: the
// silent check, clearing the last error, load_template, registering the control classes, then the
// system call for a modeless or a modal dialog. The settings' language decides font and mirroring,
// and the same module serves for the resource and for the window.
HINSTANCE module_of(const CSetupSettings& settings) {
  return settings.instance_handle ? static_cast<HINSTANCE>(settings.instance_handle) : GetModuleHandleW(nullptr);
}

// The edited copy; empty with the last error set when the template is missing.
std::vector<std::uint8_t> load_template(const CSetupSettings& settings, unsigned template_id, unsigned flags) {
  HINSTANCE module = module_of(settings);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(template_id), MAKEINTRESOURCEW(5) /* RT_DIALOG */);
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  DWORD size = found ? SizeofResource(module, found) : 0;
  if (!bytes || size == 0) {
    // Both callers clear the last error first, so 0 here means that no call reported a reason, as
    // with a resource of size 0; one is supplied for them.
    if (GetLastError() == 0) SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return {};
  }
  // Stands outside the block because edit.face only points into it and is read by the call at the
  // end.
  stringx face;
  dialog_template_edit edit;
  if (!(flags & keep_template_font)) {
    face = language_font_name(settings, settings.ui_language);
    edit.face = face.c_str();
    edit.point_size = language_font_size(settings, settings.ui_language);
  }
  edit.right_to_left = right_to_left(settings);
  return prepare_dialog_template(bytes, size, edit);
}

bool shown(const CSetupSettings& settings, unsigned flags) { return !settings.quiet() || (flags & show_when_silent); }

const DLGTEMPLATE* as_template(const std::vector<std::uint8_t>& copy) {
  return reinterpret_cast<const DLGTEMPLATE*>(copy.data());
}

}  // namespace

bool right_to_left(const CSetupSettings& settings) { return settings.rtl_languages.count(settings.ui_language) != 0; }

HWND create_dialog(const CSetupSettings& settings, unsigned template_id, HWND parent, DLGPROC procedure,
                   LPARAM parameter, unsigned flags) {
  if (!shown(settings, flags)) return nullptr;
  SetLastError(0);
  std::vector<std::uint8_t> copy = load_template(settings, template_id, flags);
  if (copy.empty()) return nullptr;
  // The classes must be registered before the system creates the template's controls.
  lk::ensure_common_controls();
  return CreateDialogIndirectParamW(module_of(settings), as_template(copy), parent, procedure, parameter);
}

INT_PTR run_dialog(const CSetupSettings& settings, unsigned template_id, HWND parent, DLGPROC procedure,
                   LPARAM parameter, INT_PTR silent_answer, unsigned flags) {
  if (!shown(settings, flags)) return silent_answer;
  SetLastError(0);
  std::vector<std::uint8_t> copy = load_template(settings, template_id, flags);
  // The same value the system's modal call gives on failure, so callers test for one code.
  if (copy.empty()) return -1;
  lk::ensure_common_controls();
  return DialogBoxIndirectParamW(module_of(settings), as_template(copy), parent, procedure, parameter);
}

std::int32_t last_window_error() {
  // Keeps the low 16 bits: error 5 becomes 0x80070005. Call it before anything else can change the
  // last error.
  DWORD error = GetLastError();
  return error ? std::int32_t(0x80070000u | (error & 0xFFFFu)) : std::int32_t(0x8000FFFFu);
}

}  // namespace ui
