// The installer's external UI handler of an in-process installation. It runs
// inside the installer's calls, so it lets no C++ exception escape: those
// frames cannot be unwound.
#include "prerequisites/msi_progress.h"

#include <commctrl.h>

#include "foundation/stringx.h"
#include "prerequisites/fault_guard.h"
#include "prerequisites/message_pump.h"
#include "prerequisites/msi_api.h"

namespace prq {
namespace {

// User, action-start, action-data and progress messages.
const DWORD kMessageFilter = INSTALLLOGMODE_USER | INSTALLLOGMODE_ACTIONSTART | INSTALLLOGMODE_ACTIONDATA |
                             INSTALLLOGMODE_PROGRESS;

// The action's description: what follows the first "." and its blank.
const wchar_t* action_description(const wchar_t* message) {
  if (!message) return L"";
  for (const wchar_t* p = message; *p; ++p)
    if (*p == L'.') return p[1] ? p + 2 : p + 1;
  return message;
}

}  // namespace

CAutoMsiProgress::CAutoMsiProgress(HWND progress_bar, HWND status_text, const volatile bool* cancel_flag,
                                   bool right_to_left, bool quiet)
    : progress_bar_(progress_bar),
      status_text_(status_text),
      cancel_flag_(cancel_flag),
      right_to_left_(right_to_left),
      quiet_(quiet) {
  const msi_api& api = msi();
  if (!api.available()) return;
  run_guarded([&] {
    previous_level_ = api.set_internal_ui(INSTALLUILEVEL_NONE, nullptr);
    previous_handler_ = api.set_external_ui(&CAutoMsiProgress::handler, kMessageFilter, this);
  });
}

CAutoMsiProgress::~CAutoMsiProgress() {
  const msi_api& api = msi();
  if (!api.available()) return;
  try {
    run_guarded([&] {
      api.set_external_ui(previous_handler_, 0, nullptr);
      api.set_internal_ui(previous_level_, nullptr);
      api.enable_log(0, L"", 0);
    });
  } catch (const CSehException&) {
    // The installation's own outcome is what the caller reports.
  }
}

INT CALLBACK CAutoMsiProgress::handler(LPVOID context, UINT type, LPCWSTR message) {
  try {
    return static_cast<CAutoMsiProgress*>(context)->on_message(type, message);
  } catch (...) {
    return 0;
  }
}

int CAutoMsiProgress::on_message(UINT type, const wchar_t* message) {
  HWND dialog = progress_bar_ ? GetParent(progress_bar_) : nullptr;
  switch (type & 0xFF000000u) {
    case INSTALLMESSAGE_USER:
      return show_user_message(type, message);
    case INSTALLMESSAGE_ACTIONSTART:
      if (status_text_) SetWindowTextW(status_text_, action_description(message));
      model_.on_action_start();
      pump_waiting_messages(dialog);
      return cancel_answer();
    case INSTALLMESSAGE_ACTIONDATA:
      if (model_.started()) {
        if (status_text_ && message && *message) SetWindowTextW(status_text_, message);
        apply(model_.on_action_data());
      }
      pump_waiting_messages(dialog);
      return cancel_answer();
    case INSTALLMESSAGE_PROGRESS:
      apply(model_.on_progress(message ? message : L""));
      pump_waiting_messages(dialog);
      return cancel_answer();
    default:
      pump_waiting_messages(dialog);
      return 0;
  }
}

// Installers differ in which messages' answers they act on (Wine's takes a
// cancel only from action messages), so every relayed message carries it.
int CAutoMsiProgress::cancel_answer() const { return cancel_flag_ && *cancel_flag_ ? IDCANCEL : answer_; }

void CAutoMsiProgress::apply(const bar_update& u) {
  if (progress_bar_) {
    if (u.set_range) SendMessageW(progress_bar_, PBM_SETRANGE32, 0, LPARAM(u.range));
    if (u.set_step) SendMessageW(progress_bar_, PBM_SETSTEP, WPARAM(u.step), 0);
    if (u.set_position) SendMessageW(progress_bar_, PBM_SETPOS, WPARAM(u.position), 0);
    if (u.step_it) SendMessageW(progress_bar_, PBM_STEPIT, 0, 0);
  }
  if (u.set_range || u.set_position || u.step_it) progress_notification(model_.position(), model_.total());
}

// The installer's own question, owned by the dialog that shows the bar. A
// silent run shows nothing and lets the installer take its default.
int CAutoMsiProgress::show_user_message(UINT type, const wchar_t* message) {
  if (quiet_) return 0;
  HWND owner = progress_bar_ ? GetParent(progress_bar_) : nullptr;
  wchar_t caption[261] = L"";
  if (owner) GetWindowTextW(owner, caption, 260);
  UINT style = type & 0x00FFFFFFu;
  if (!(style & 0xF0)) style |= MB_ICONINFORMATION;
  if (right_to_left_) style |= MB_RTLREADING | MB_RIGHT;
  return MessageBoxW(owner, message ? message : L"", caption, style);
}

}  // namespace prq
