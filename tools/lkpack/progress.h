// Progress of a long step (a payload of hundreds of megabytes, a cabinet) on
// standard error, drawn over one line. Shown only when standard error is a
// terminal, so scripts and logs stay quiet.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>

namespace lkpack {

class progress {
 public:
  // `what` names the step; `total` is the amount of bytes it will handle.
  progress(const std::string& what, std::uint64_t total);
  // Ends the line when anything was drawn (a step that failed stays at
  // the figure it reached).
  ~progress();
  progress(const progress&) = delete;
  progress& operator=(const progress&) = delete;

  void advance(std::uint64_t bytes);
  // The step is complete: draws 100%.
  void finish();

 private:
  void draw(bool last);

  std::string what_;
  std::uint64_t total_, done_ = 0;
  bool shown_;
  bool drawn_ = false;
  int last_percent_ = -1;
  std::chrono::steady_clock::time_point last_draw_;
};

// Whether standard error is a terminal.
bool progress_wanted();

}  // namespace lkpack
