// The page flow of the engine's interactive install.
#include "engine/engine_wizard.h"

#include <commctrl.h>

#include "engine/engine_page_ids.h"
#include "engine/engine_strings.h"

namespace lkengine {
namespace {

// A fixed range: 64-bit byte counts are scaled down to it, as the bar's positions are 32-bit.
const int kBarRange = 1000;

// Without a backslash npos + 1 wraps to 0 and the whole path is returned.
std::wstring file_name(const std::wstring& path) { return path.substr(path.find_last_of(L'\\') + 1); }

}  // namespace

engine_wizard::engine_wizard(HWND frame, LANGID language, const package_header& header,
                             const std::wstring& install_folder)
    : frame_(frame),
      language_(language),
      product_(header.product_name),
      version_(header.version),
      folder_(install_folder),
      caption_(engine_text(LKE_STR_CAPTION, language, header.product_name)) {
  // The progress bar's window class must be registered before a dialog that uses it is created.
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&icc);
}

// Destroying page_ also shows the frame's own pages again when an install returns early.
engine_wizard::~engine_wizard() = default;

std::unique_ptr<engine_page> engine_wizard::show(int template_id) {
  // The previous page goes first: it shows the frame's own pages again,
  // and the new one hides them in turn.
  page_.reset();
  auto page = std::make_unique<engine_page>(frame_, template_id, language_, caption_);
  if (!page->valid()) return nullptr;
  return page;
}

bool engine_wizard::ready() {
  page_ = show(LKE_PAGE_READY);
  if (!page_) return true;
  engine_page& p = *page_;
  p.set_text(LKE_TITLE, engine_text(LKE_STR_READY_TITLE, language_));
  p.set_text(LKE_SUBTITLE, engine_text(LKE_STR_READY_SUBTITLE, language_));
  p.set_text(LKE_PRODUCT_LABEL, engine_text(LKE_STR_PRODUCT, language_));
  p.set_text(LKE_PRODUCT, product_);
  p.set_text(LKE_VERSION_LABEL, engine_text(LKE_STR_VERSION, language_));
  p.set_text(LKE_VERSION, version_);
  p.set_text(LKE_FOLDER_LABEL, engine_text(LKE_STR_FOLDER, language_));
  p.set_text(LKE_FOLDER, folder_);
  p.set_text(LKE_READY_TEXT, engine_text(LKE_STR_READY_TEXT, language_));
  p.set_text(IDOK, engine_text(LKE_STR_INSTALL, language_));
  p.focus(IDOK);
  // A quit message ends the loop as IDCANCEL too, so it stops the install before the folder is
  // created.
  return p.run() == IDOK;
}

void engine_wizard::begin_copy(std::uint64_t total) {
  total_ = total;
  done_ = 0;
  page_ = show(LKE_PAGE_PROGRESS);
  if (!page_) return;
  engine_page& p = *page_;
  p.set_text(LKE_TITLE, engine_text(LKE_STR_PROGRESS_TITLE, language_, product_));
  p.set_text(LKE_SUBTITLE, engine_text(LKE_STR_PROGRESS_SUBTITLE, language_, product_));
  p.set_text(LKE_STATUS, engine_text(LKE_STR_PREPARING, language_));
  p.set_text(IDOK, engine_text(LKE_STR_NEXT, language_));
  SendDlgItemMessageW(p.window(), LKE_PROGRESS, PBM_SETRANGE32, 0, kBarRange);
  p.focus(IDCANCEL);
  // Lets the page paint before the copy occupies this thread. A cancel confirmed here is kept in
  // the page, and the next copied() reports it.
  p.pump();
}

bool engine_wizard::copied(std::uint64_t bytes, const std::wstring& file, DWORD pause_ms) {
  if (!page_) return true;
  done_ += bytes;
  // The status text changes only with the file, not with each chunk written.
  if (file != current_file_) {
    current_file_ = file;
    page_->set_text(LKE_STATUS, engine_text(LKE_STR_COPYING, language_, file_name(file)));
  }
  // With 1000 of 4000 bytes done the position is 250. A zero total, or more bytes than announced,
  // gives a full bar.
  std::uint64_t position = total_ ? (done_ >= total_ ? kBarRange : done_ * kBarRange / total_) : kBarRange;
  SendDlgItemMessageW(page_->window(), LKE_PROGRESS, PBM_SETPOS, WPARAM(position), 0);
  return page_->pump(pause_ms);
}

void engine_wizard::finished() {
  page_ = show(LKE_PAGE_FINISHED);
  if (!page_) return;
  engine_page& p = *page_;
  p.set_text(LKE_TITLE, engine_text(LKE_STR_FINISHED_TITLE, language_));
  p.set_text(LKE_SUBTITLE, product_);
  p.set_text(LKE_FINISHED_TEXT, engine_text(LKE_STR_FINISHED_TEXT, language_, product_));
  p.set_text(LKE_FINISHED_HINT, engine_text(LKE_STR_FINISHED_HINT, language_));
  p.set_text(IDOK, engine_text(LKE_STR_FINISH, language_));
  p.focus(IDOK);
  // The result is not needed: install() has committed its files by now, so a confirmed cancel only
  // closes the page.
  p.run();
  // Gives the frame back to the launcher with its own pages visible.
  page_.reset();
}

}  // namespace lkengine
