// Progress on a terminal: redrawn at most ten times a second.
#include "tools/lkpack/progress.h"

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#define lkpack_isatty _isatty
#else
#include <unistd.h>
#define lkpack_isatty isatty
#endif

namespace lkpack {

bool progress_wanted() { return lkpack_isatty(2) != 0; }

progress::progress(const std::string& what, std::uint64_t total)
    : what_(what), total_(total), shown_(progress_wanted()) {}

progress::~progress() {
  if (drawn_) std::fputc('\n', stderr);
}

void progress::finish() {
  if (shown_) draw(true);
}

void progress::advance(std::uint64_t bytes) {
  done_ += bytes;
  if (!shown_) return;
  const auto now = std::chrono::steady_clock::now();
  // Whole percent, rounded down: 3 of 8 bytes gives 37. A total of 0 counts as 100 and avoids the
  // division by zero.
  const int percent = total_ ? int(done_ * 100 / total_) : 100;
  // The first call draws whatever the figures are, because drawn_ is still false. After that a
  // redraw needs both a new percent and 100 ms since the last one.
  if (drawn_ && (percent == last_percent_ || now - last_draw_ < std::chrono::milliseconds(100))) return;
  last_draw_ = now;
  last_percent_ = percent;
  draw(false);
}

void progress::draw(bool last) {
  const double mb = 1024.0 * 1024.0;
  // The closing draw shows the total even if the advance calls added up to less.
  const std::uint64_t done = last ? total_ : done_;
  std::fprintf(stderr, "\r%s %3d%% (%.1f of %.1f MB)", what_.c_str(), total_ ? int(done * 100 / total_) : 100,
               double(done) / mb, double(total_) / mb);
  std::fflush(stderr);
  drawn_ = true;
}

}  // namespace lkpack
