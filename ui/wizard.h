// CWizard: the launcher's wizard window (the frame) and its three pages:
// the language page, the page that chooses among installed instances
// ("sbs") and the progress page. Pages are child dialogs of the frame; a
// page object owns its window and the ids of its controls, and talks to the
// run only through the setup host.
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>

#include "foundation/scoped_handles.h"
#include "foundation/stringx.h"
#include "ui/window_image.h"
#include "ui/setup_host.h"

class CWizard {
 public:
  class page;

  explicit CWizard(ui::setup_host& setup);
  // Destroys the frame (and with it every page window) and forgets the
  // setup's progress window.
  ~CWizard();
  CWizard(const CWizard&) = delete;
  CWizard& operator=(const CWizard&) = delete;

  // Stores the setup title, replaces an existing frame by a new one in the
  // current language (hidden until a page shows) and brings it forward. 0,
  // also in a silent run where nothing is made, or the window's HRESULT.
  std::int32_t create_frame();
  // The language page, modal: 0 when accepted (the settings' language is
  // the chosen one and the frame is made again in it), 0x80042000 when
  // cancelled, the window's HRESULT when it cannot be shown.
  std::int32_t run_language_page();
  // The instance page, modal: 0 when accepted (install_guid holds the
  // chosen instance, empty for a new one), 0x80042000 otherwise.
  std::int32_t run_instance_page();
  // Shows the progress page and returns at once: 0 or the window's HRESULT.
  std::int32_t show_progress_page();
  // The frame leaves the launcher's pages to the engine: the current page is
  // hidden, the frame stays.
  void hide_pages();
  void destroy_frame();

  // The frame; null before create_frame or after destroy_frame.
  HWND frame() const { return frame_; }
  ui::setup_host& setup() { return setup_; }
  bool skinned_layout() const { return skinned_layout_; }

 private:
  friend class page;
  class modal_page;
  class language;
  class sbs;
  class progress;

  static INT_PTR CALLBACK frame_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  INT_PTR on_frame_message(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  // The bold font of the page titles, (re)made from `sample` when the
  // language's face changed.
  HFONT title_font(HFONT sample);

  ui::setup_host& setup_;
  HWND frame_ = nullptr;
  stringx frame_title_;
  bool back_allowed_ = false;  // the Back button is shown, never enabled
  bool skinned_layout_ = false;
  lk::scoped_font title_font_;
  stringx title_face_;
  std::unique_ptr<language> language_page_;
  std::unique_ptr<sbs> instance_page_;
  std::unique_ptr<progress> progress_page_;
  page* current_page_ = nullptr;
};

// A page: its window is a child dialog of the frame, made on first show.
class CWizard::page {
 public:
  page(CWizard& wizard, const char* name) : wizard_(wizard), name_(name) {}
  virtual ~page();
  page(const page&) = delete;
  page& operator=(const page&) = delete;

  // Page results.
  static constexpr int no_result = 0, accepted = 1, cancelled = 2, cancel_passed_on = 9;

  // Hides the current page, makes this one current (its window made when
  // needed), shows the frame and the page. 0 or the window's HRESULT.
  virtual std::int32_t show();
  virtual void hide();
  HWND window() const { return window_; }
  int result() const { return result_; }
  const char* name() const { return name_; }

 protected:
  // The page's template in the current layout.
  virtual unsigned template_id() const = 0;
  virtual void on_init_dialog();
  virtual void on_timer(UINT_PTR) {}
  // Asks whether to cancel; yes makes the result cancelled.
  virtual void on_cancel();
  virtual void on_ok() { result_ = accepted; }
  virtual INT_PTR on_command(WORD, WORD) { return 1; }
  virtual void on_shown();
  virtual void on_destroy() { image_.reset(); }
  // True swallows the system command.
  virtual bool on_sys_command(WPARAM) { return false; }

  // The run's settings and the page's text helpers.
  CSetupSettings& settings() { return wizard_.setup_.settings(); }
  void set_text(int control, const stringx& text) { SetDlgItemTextW(window_, control, text.c_str()); }
  void set_string(int control, unsigned string_id);
  // The skin and the page's picture, after the page's own texts.
  void decorate();
  bool confirm_cancel();

  CWizard& wizard_;
  HWND window_ = nullptr;
  int result_ = no_result;

 private:
  friend class CWizard;
  static INT_PTR CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  INT_PTR on_message(UINT message, WPARAM wparam, LPARAM lparam);
  void paint_branding();

  const char* name_;  // the skin section of the page
  lk::scoped_brush background_;
  std::unique_ptr<CSetupWindowImage> image_;
};

// A page with a loop of its own: run() shows it and handles messages until
// the page has a result.
class CWizard::modal_page : public CWizard::page {
 public:
  using page::page;
  // The page's result, or cancelled when the message loop ended without one
  // or the window could not be shown (show_error receives its HRESULT).
  int run(std::int32_t* show_error);
};

