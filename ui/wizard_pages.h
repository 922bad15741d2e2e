// The three pages of the wizard (internal to the wizard's files): the
// language page, the instance page ("sbs") and the progress page.
#pragma once
#include "ui/wizard.h"

// Declares what each page adds to the shared page code. language and sbs build on modal_page,
// whose run handles messages until the page has a result, while progress derives from page itself
// and has no loop of its own. Each names its template and overrides the hooks that the base
// procedure calls.
class CWizard::language : public CWizard::modal_page {
 public:
  explicit language(CWizard& wizard);
  // CWizard reads this once run has returned accepted and stores it as the interface language.
  langid chosen() const { return chosen_; }

 protected:
  unsigned template_id() const override;
  void on_init_dialog() override;
  void on_ok() override;

 private:
  langid chosen_ = 0;
};

class CWizard::sbs : public CWizard::modal_page {
 public:
  explicit sbs(CWizard& wizard);

 protected:
  unsigned template_id() const override;
  void on_init_dialog() override;
  void on_ok() override;
  INT_PTR on_command(WORD id, WORD code) override;

 private:
  void fill_instances();
  bool new_instance_option() const;
};

// Also serves as a progress_view. has_window is false until the first show makes the window and
// again once the frame is destroyed.
class CWizard::progress : public CWizard::page, public ui::progress_view {
 public:
  explicit progress(CWizard& wizard);

  // progress_view
  void show_position(int position) override;
  void set_status(const stringx& text) override;
  void enable_buttons(bool enable) override;
  void set_time_left_text(const stringx& text) override;
  void set_rate_text(const stringx& text) override;
  bool has_window() const override { return window_ != nullptr; }

 protected:
  unsigned template_id() const override;
  void on_init_dialog() override;
  void on_cancel() override;
  void on_shown() override;
  void on_destroy() override;
  bool on_sys_command(WPARAM command) override;
};
