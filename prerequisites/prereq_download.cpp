// Fetching a prerequisite's files: the media copy when the package carries
// one, otherwise each file downloaded into the private temporary folder and
// verified. A file runs only when its download completed and, when the
// description gives a checksum, the digest matches.
#include <windows.h>

#include "contracts/setup_settings.h"
#include "foundation/file_copy.h"
#include "foundation/file_digest.h"
#include "foundation/file_system.h"
#include "foundation/kernel_wrappers.h"
#include "foundation/os_error.h"
#include "foundation/url_source.h"
#include "prerequisites/prereq_dialog.h"
#include "prerequisites/prereq_mgr.h"
#include "prerequisites/setup_prerequisite.h"
#include "reporting/verbose_log.h"
#include "ui/dialog.h"
#include "ui/message_box.h"

namespace {

#define DL_LOG(...) lk::verbose_log_format(prq::kDialogLogSource, __LINE__, __VA_ARGS__)

// Only the last component of LocalFile names the file: folders in it are
// not the description's to choose.
stringx last_component(const stringx& path) {
  // Both separators count and the later one wins: "a\b/setup.exe" gives "setup.exe". A path ending
  // in a separator gives an empty name, which download_files refuses.
  int slash = path.rfind(L'\\');
  int forward = path.rfind(L'/');
  if (forward > slash) slash = forward;
  return slash < 0 ? path : path.substr(slash + 1);
}

stringx joined(const stringx& folder, const wchar_t* name) {
  stringx path = folder;
  path.append_path(name);
  return path;
}

// The name under which an alternative description is stored.
stringx alt_prq_local_name(const stringx& url) {
  int slash = url.rfind(L'/');
  // "a/new.prq" gives "new.prq"; a URL that ends in a slash or has none gets the default name.
  return slash >= 0 && slash < url.length() - 1 ? url.substr(slash + 1) : stringx(L"Default.prq");
}

// An alternative description may replace the URLs and checksums of the
// original only when it comes over a connection that proves its origin, or
// from the media the package itself came from.
bool trusted_description_source(const stringx& url) {
  return !lk::is_internet_url_name(url) || url.starts_with(L"https://");
}

std::uint64_t file_size(const stringx& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  // 0 stands for an unreadable file as well as an empty one, which is enough for the log line that
  // uses it.
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
  return (std::uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

int copy_callback(void* context, int code, const wchar_t* text, std::uint32_t low, std::uint32_t high) {
  // The size comes in two halves: high 1 and low 0 make 4294967296. The widening must come before
  // the shift.
  std::uint64_t number = (std::uint64_t(high) << 32) | low;
  return static_cast<LkPreReqDlg*>(context)->on_copy_event(code, text, number);
}

}  // namespace

stringx LkPreReqDlg::download_files(CSetupPreRequisite& requisite, const stringx& download_root, int row) {
  stringx folder = joined(download_root, requisite.prereq_id().c_str());
  int count = requisite.file_count();
  if (count < 1) return folder;
  for (int i = 0; i < count; ++i) {
    stringx name = last_component(requisite.file_local_file(i));
    if (name.empty()) {
      DL_LOG(L"DownloadFiles: file %d of %s names no local file", i, requisite.prq_path().c_str());
      return stringx();
    }
    if (i == 0 && settings_) {
      stringx media_folder =
          joined(joined(settings_->source_folder, kPrerequisitesName), requisite.prereq_id().c_str());
      if (lk::path_exists(joined(media_folder, name.c_str()), lk::exists_as_file)) return media_folder;
    }
    if (!lk::create_directory_tree(folder)) return stringx();
    if (i == 0) manager_.add_cleanup_file(folder);
    stringx target = joined(folder, name.c_str());
    stringx held = requisite.prereq_id();
    held.append(L".").append(name);
    manager_.host_holds_file(held);
    if (window_) {
      set_row_status(row, 1665);
      stringx status = text(1665);
      status.append(L": ").append(name);
      set_status_text(status);
      first_download();
    }
    if (!download_file(requisite, target, i, count)) return stringx();
  }
  return folder;
}

bool LkPreReqDlg::download_file(CSetupPreRequisite& requisite, stringx& target, int index, int& file_count) {
  stringx folder = target.path_directory();
  if (index == 0 && !requisite.alt_prq_url().empty()) {
    // Loading the alternative description replaces this text; it is not
    // used after that.
    const stringx& alt = requisite.alt_prq_url();
    if (!trusted_description_source(alt)) {
      DL_LOG(L"AltPrqURL %s is not used: a description over plain http could change what is run", alt.c_str());
    } else {
      stringx local = joined(folder, alt_prq_local_name(alt).c_str());
      if (download_to_file(alt, local)) {
        requisite.load(local, false, L"");
        file_count = requisite.file_count();
        target = joined(folder, last_component(requisite.file_local_file(0)).c_str());
      } else {
        DL_LOG(L"AltPrqURL %s could not be fetched; the original description stays", alt.c_str());
      }
    }
  }
  stringx url = requisite.file_url(index);
  if (url.empty()) return false;
  if (!download_to_file(url, target)) {
    DL_LOG(L"DownloadFiles: the download of %s to %s did not complete (error %d)", url.c_str(), target.c_str(),
           int(lk::last_os_error));
    lk::delete_file(target.c_str());
    return false;
  }
  stringx expected = requisite.file_checksum(index);
  if (expected.empty()) {
    if (!url.starts_with(L"https://") && lk::is_internet_url_name(url))
      DL_LOG(L"DownloadFiles: %s has no checksum and came over plain http; it was not verified", url.c_str());
    return true;
  }
  lk::digest_kind kind = lk::digest_kind::md5;
  stringx actual;
  if (lk::digest_kind_of_checksum(expected, &kind))
    actual = lk::file_digest_text(target, kind);  // for MD5 exactly md5_text(target)
  if (!actual.empty() && actual.equals(expected)) return true;
  DL_LOG(L"DownloadFiles: checksum mismatch for %s (%I64u bytes): expected %s, computed %s", url.c_str(),
         file_size(target), expected.c_str(), actual.empty() ? L"(none)" : actual.c_str());
  lk::delete_file(target.c_str());
  return false;
}

bool LkPreReqDlg::download_to_file(const stringx& url, const stringx& local_path) {
  // The callback carries this object, so it is taken off again right after the copy; a later copy
  // elsewhere would otherwise report to this dialog.
  lk::set_copy_callback(copy_callback, this);
  bool copied = lk::copy_file(url, local_path, 32768, false);
  lk::set_copy_callback(nullptr, nullptr);
  return copied;
}

int LkPreReqDlg::on_copy_event(int code, const wchar_t* event_text, std::uint64_t number) {
  switch (code) {
    case lk::copy_source_name:
      current_url_ = event_text;  // null clears it
      return lk::copy_continue;
    case lk::copy_target_name:
      if (event_text) manager_.add_cleanup_file(event_text);
      current_file_ = event_text;
      return lk::copy_continue;
    case lk::copy_source_size:
      download_total_ = number == ~std::uint64_t(0) ? 0 : number;
      last_text_update_ = 0;
      start_download_texts(download_total_);
      return lk::copy_continue;
    case lk::copy_target_created:
      return cancel_requested() ? lk::copy_stop : lk::copy_continue;
    case lk::copy_progress:
      if (cancel_requested()) return lk::copy_stop;
      download_progress(number);
      return lk::copy_continue;
    case lk::copy_succeeded:
      current_url_.clear();
      current_file_.clear();
      set_percent(100);
      return lk::copy_continue;
    case lk::copy_failed:
      if (!cancel_requested() && ask_retry(current_url_, current_file_)) return lk::copy_again;
      return lk::copy_stop;
    default:
      return lk::copy_continue;
  }
}

bool LkPreReqDlg::ask_retry(const stringx& url, const stringx& file) {
  HWND owner = window_ ? window_ : manager_.host_window();
  if (!owner || !settings_ || quiet()) return false;
  stringx question = text(1614, url.c_str());
  lk::verbose_log_format(prq::kDialogLogSource, __LINE__, L"DownloadFiles: %s", question.c_str());
  UINT style = MB_RETRYCANCEL;
  if (ui::right_to_left(*settings_)) style |= MB_RTLREADING | MB_RIGHT;
  int answer = MessageBoxW(owner, question.c_str(), setup_title(*settings_).c_str(), style);
  lk::delete_file(file.c_str());
  return answer == IDRETRY;
}

stringx LkPreReqDlg::md5_text(const stringx& path) { return lk::file_digest_text(path, lk::digest_kind::md5, 4096); }
