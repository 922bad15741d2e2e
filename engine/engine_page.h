// One page of the reference engine: a child dialog that covers the wizard
// window the launcher handed over, with its header band, its buttons and
// a message loop of its own (the engine runs inside the launcher's call).
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "foundation/scoped_handles.h"

namespace lkengine {

class engine_page {
 public:
  // Creates page `template_id` in `frame`'s client area, mirrored for a
  // right-to-left language, and hides the frame's other children (they are
  // shown again when the page goes). valid() is false when it failed.
  engine_page(HWND frame, int template_id, LANGID language, const std::wstring& caption);
  ~engine_page();
  engine_page(const engine_page&) = delete;
  engine_page& operator=(const engine_page&) = delete;

  bool valid() const { return window_ != nullptr; }
  HWND window() const { return window_; }
  void set_text(int id, const std::wstring& text);
  void enable(int id, bool on);
  // Gives the keyboard focus to control `id`.
  void focus(int id);

  // Runs the page until a button ends it: IDOK, or IDCANCEL once the user
  // confirmed the cancel. IDCANCEL too when the message loop ends.
  int run();
  // Handles the messages waiting now, for up to `ms` milliseconds. False
  // when the user confirmed a cancel meanwhile.
  bool pump(DWORD ms = 0);
  int result() const { return result_; }

 private:
  static INT_PTR CALLBACK procedure(HWND window, UINT message, WPARAM wp, LPARAM lp);
  INT_PTR handle(UINT message, WPARAM wp, LPARAM lp);
  bool confirm_cancel();
  void dispatch(MSG& msg);
  void paint_header();

  HWND frame_;
  HWND window_ = nullptr;
  LANGID language_;
  std::wstring caption_;
  int result_ = 0;
  int header_height_ = 0;
  lk::scoped_font title_font_;
  std::vector<HWND> hidden_;
};

}  // namespace lkengine
