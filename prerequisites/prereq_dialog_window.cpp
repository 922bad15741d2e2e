// The prerequisite dialog's window: until it is shown, the loop runs alone.
#include "prerequisites/prereq_dialog.h"

int LkPreReqDlg::run_window(HINSTANCE) { return install_all(); }
void LkPreReqDlg::refresh_download_texts(std::uint64_t) {}
void LkPreReqDlg::start_download_texts(std::uint64_t) {}
void LkPreReqDlg::start_stop_progress(bool) {}
void LkPreReqDlg::first_download() {}
