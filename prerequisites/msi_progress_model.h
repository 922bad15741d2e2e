// What Windows Installer's progress messages do to a progress bar: the
// numbered fields of a message and the bar's range, position and step as
// reset, action-info and progress-report messages change them. Pure code.
#pragma once
#include <vector>

#include "foundation/stringx.h"

namespace prq {

// The fields of "1: a 2: b 3: c 4: d", each trimmed of line feeds, tabs and
// blanks; as many as the text holds, at most four.
std::vector<stringx> progress_fields(const stringx& text);

// What the bar must be told after one message.
struct bar_update {
  bool set_range = false;  // range 0..range
  int range = 0;
  bool set_position = false;
  int position = 0;
  bool set_step = false;
  int step = 0;
  bool step_it = false;
};

class msi_progress_model {
 public:
  // A progress message (INSTALLMESSAGE_PROGRESS); fields beyond those a
  // message type uses are ignored.
  bar_update on_progress(const stringx& text);
  // An action starts: action data no longer steps the bar.
  void on_action_start() { stepping_ = false; }
  // Action data; the bar steps only after a reset and while stepping is on.
  bar_update on_action_data();
  bool started() const { return total_ != 0; }

  int total() const { return total_; }
  int position() const { return position_; }

 private:
  int step_ = 0;
  int position_ = 0;
  int direction_ = 1;
  int total_ = 0;
  bool stepping_ = false;
};

}  // namespace prq
