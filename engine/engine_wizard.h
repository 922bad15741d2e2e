// The reference engine's interactive install: ready to install (product,
// version, install folder), progress while the files are copied, finished.
// Shown in the wizard window the launcher handed over; never in a silent run
// (the launcher hands no window over then).
#pragma once
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/engine_page.h"
#include "engine/package_header.h"

namespace lkengine {

class engine_wizard {
 public:
  engine_wizard(HWND frame, LANGID language, const package_header& header, const std::wstring& install_folder);
  ~engine_wizard();

  // The ready page until Install (true) or a confirmed cancel (false).
  // True at once when the page cannot be made: the install goes on unseen.
  bool ready();
  // Shows the progress page for `total` bytes to copy.
  void begin_copy(std::uint64_t total);
  // `bytes` more of `file` were written: moves the bar and handles the
  // page's messages (for `pause_ms` at least). False when the user
  // confirmed a cancel.
  bool copied(std::uint64_t bytes, const std::wstring& file, DWORD pause_ms);
  // The finished page until Finish.
  void finished();

 private:
  std::unique_ptr<engine_page> show(int template_id);

  HWND frame_;
  LANGID language_;
  std::wstring product_, version_, folder_, caption_;
  std::unique_ptr<engine_page> page_;
  std::uint64_t total_ = 0, done_ = 0;
  std::wstring current_file_;
};

}  // namespace lkengine
