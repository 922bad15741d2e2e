// The engine page's window: creation from the engine's template, the
// header band, the buttons and its message loop.
#include "engine/engine_page.h"

#include "engine/engine_page_ids.h"
#include "engine/engine_strings.h"
#include "engine/session.h"

namespace lkengine {
namespace {

// A writable copy of a DIALOGEX template with the right-to-left layout bit
// set, so that the page and all its controls are mirrored.
std::vector<BYTE> page_template(HMODULE module, int id, bool mirrored) {
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5));
  HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const BYTE* bytes = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
  if (!bytes) return {};
  std::vector<BYTE> copy(bytes, bytes + SizeofResource(module, found));
  // DLGTEMPLATEEX: version 1, signature 0xFFFF, help id, then the extended style.
  if (mirrored && copy.size() >= 12 && copy[2] == 0xFF && copy[3] == 0xFF) {
    DWORD ex = 0;
    memcpy(&ex, &copy[8], 4);
    ex |= WS_EX_LAYOUTRTL;
    memcpy(&copy[8], &ex, 4);
  }
  return copy;
}

BOOL CALLBACK collect_child(HWND child, LPARAM lp) {
  reinterpret_cast<std::vector<HWND>*>(lp)->push_back(child);
  return TRUE;
}

}  // namespace

engine_page::engine_page(HWND frame, int template_id, LANGID language, const std::wstring& caption)
    : frame_(frame), language_(language), caption_(caption) {
  std::vector<BYTE> templ = page_template(current_session().module, template_id, is_right_to_left(language));
  if (templ.empty()) return;
  std::vector<HWND> children;
  EnumChildWindows(frame_, collect_child, reinterpret_cast<LPARAM>(&children));
  window_ = CreateDialogIndirectParamW(current_session().module, reinterpret_cast<LPCDLGTEMPLATEW>(templ.data()),
                                       frame_, procedure, reinterpret_cast<LPARAM>(this));
  if (!window_) return;
  // Only the frame's own pages are hidden, not the controls inside them.
  for (HWND child : children)
    if (GetParent(child) == frame_ && IsWindowVisible(child)) {
      ShowWindow(child, SW_HIDE);
      hidden_.push_back(child);
    }
  RECT client;
  GetClientRect(frame_, &client);
  SetWindowPos(window_, HWND_TOP, 0, 0, client.right, client.bottom, SWP_SHOWWINDOW);
  RECT header = {0, 0, 0, 34};
  MapDialogRect(window_, &header);
  header_height_ = header.bottom;
  set_text(LKE_BACK, engine_text(LKE_STR_BACK, language_));
  set_text(IDCANCEL, engine_text(LKE_STR_CANCEL, language_));
}

engine_page::~engine_page() {
  if (window_) DestroyWindow(window_);
  for (HWND h : hidden_)
    if (IsWindow(h)) ShowWindow(h, SW_SHOW);
}

void engine_page::set_text(int id, const std::wstring& text) {
  HWND control = GetDlgItem(window_, id);
  // Translated texts read right to left in a right-to-left language (their
  // full stop and colon at the left end); the product's name, version and
  // folder keep their own order.
  bool value = id == LKE_PRODUCT || id == LKE_VERSION || id == LKE_FOLDER;
  if (is_right_to_left(language_) && !value)
    SetWindowLongW(control, GWL_EXSTYLE, GetWindowLongW(control, GWL_EXSTYLE) | WS_EX_RTLREADING);
  SetWindowTextW(control, text.c_str());
}

void engine_page::enable(int id, bool on) { EnableWindow(GetDlgItem(window_, id), on ? TRUE : FALSE); }

void engine_page::focus(int id) {
  SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(window_, id)), TRUE);
}

void engine_page::dispatch(MSG& msg) {
  if (IsDialogMessageW(window_, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

int engine_page::run() {
  MSG msg;
  while (!result_) {
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      // The launcher's loop must see its quit message too.
      if (got == 0) PostQuitMessage(int(msg.wParam));
      result_ = IDCANCEL;
      break;
    }
    dispatch(msg);
  }
  return result_;
}

bool engine_page::pump(DWORD ms) {
  DWORD start = GetTickCount();
  do {
    MSG msg;
    while (result_ != IDCANCEL && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(int(msg.wParam));
        result_ = IDCANCEL;
        break;
      }
      dispatch(msg);
    }
    if (result_ == IDCANCEL) return false;
    if (GetTickCount() - start < ms) MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  } while (GetTickCount() - start < ms);
  return true;
}

bool engine_page::confirm_cancel() {
  UINT flags = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
  if (is_right_to_left(language_)) flags |= MB_RTLREADING | MB_RIGHT;
  return MessageBoxW(window_, engine_text(LKE_STR_CONFIRM_CANCEL, language_).c_str(), caption_.c_str(), flags) == IDYES;
}

void engine_page::paint_header() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window_, &ps);
  RECT band;
  GetClientRect(window_, &band);
  band.bottom = header_height_;
  FillRect(dc, &band, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  EndPaint(window_, &ps);
}

INT_PTR CALLBACK engine_page::procedure(HWND window, UINT message, WPARAM wp, LPARAM lp) {
  if (message == WM_INITDIALOG) SetWindowLongPtrW(window, DWLP_USER, lp);
  auto* page = reinterpret_cast<engine_page*>(GetWindowLongPtrW(window, DWLP_USER));
  if (!page) return FALSE;
  if (message == WM_INITDIALOG) page->window_ = window;
  return page->handle(message, wp, lp);
}

INT_PTR engine_page::handle(UINT message, WPARAM wp, LPARAM lp) {
  switch (message) {
    case WM_INITDIALOG: {
      LOGFONTW font = {};
      HFONT page_font = reinterpret_cast<HFONT>(SendMessageW(window_, WM_GETFONT, 0, 0));
      if (page_font && GetObjectW(page_font, sizeof font, &font)) {
        font.lfWeight = FW_BOLD;
        title_font_.reset(CreateFontIndirectW(&font));
        SendDlgItemMessageW(window_, LKE_TITLE, WM_SETFONT, reinterpret_cast<WPARAM>(title_font_.get()), FALSE);
      }
      return FALSE;  // the pages set their focus themselves
    }
    case WM_PAINT:
      paint_header();
      return TRUE;
    case WM_CTLCOLORSTATIC: {
      int id = GetDlgCtrlID(reinterpret_cast<HWND>(lp));
      if (id != LKE_TITLE && id != LKE_SUBTITLE) return FALSE;
      SetBkColor(reinterpret_cast<HDC>(wp), RGB(255, 255, 255));
      return reinterpret_cast<INT_PTR>(GetStockObject(WHITE_BRUSH));
    }
    case WM_COMMAND: {
      int id = LOWORD(wp);
      // Escape and Enter reach here even for a disabled button.
      if ((id == IDOK || id == IDCANCEL) && !IsWindowEnabled(GetDlgItem(window_, id))) return TRUE;
      if (id == IDOK) result_ = IDOK;
      if (id == IDCANCEL && confirm_cancel()) result_ = IDCANCEL;
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace lkengine
