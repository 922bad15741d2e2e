// The installer's progress protocol: type 0 resets the bar to a total and a
// direction, type 1 says how far each action-data message moves it, type 2
// moves it by an amount.
#include "prerequisites/msi_progress_model.h"

#include "prerequisites/condition_rules.h"

namespace prq {
namespace {

// Turns the installer's numbered progress text into changes for a progress bar without touching a
// window. progress_fields splits the text, on_progress takes the first field as the message kind,
// and on_action_data advances by the stored step. A reset must come first, because it sets the
// total and the direction that later steps and amounts depend on.
int signed_number(const stringx& text) { return int(number(text)); }

}  // namespace

std::vector<stringx> progress_fields(const stringx& text) {
  std::vector<stringx> fields;
  int from = 0;
  for (int n = 1; n <= 4; ++n) {
    wchar_t marker[] = {wchar_t(L'0' + n), L':', L' ', 0};
    int at = text.find(marker, from);
    if (at < 0) break;
    wchar_t next[] = {wchar_t(L'0' + n + 1), L':', L' ', 0};
    int start = at + 3;
    // In "1: 2 2: 25" the next marker is matched only after the value, so the first field is "2".
    int end = n < 4 ? text.find(next, start) : -1;
    stringx field = text.substr(start, end < 0 ? -1 : end - start);
    fields.push_back(field.trim(L"\n\t "));
    if (end < 0) break;
    from = end;
  }
  return fields;
}

bar_update msi_progress_model::on_progress(const stringx& text) {
  std::vector<stringx> f = progress_fields(text);
  bar_update u;
  if (f.empty()) return u;
  if (f[0] == L"0" && f.size() >= 4) {
    total_ = signed_number(f[1]);
    direction_ = f[2] == L"0" ? 1 : -1;
    position_ = direction_ > 0 ? 0 : total_;
    u.set_range = true;
    u.range = total_;
    u.set_position = true;
    // A fourth field of 1 shows the bar full while position_ keeps its starting value.
    u.position = f[3] == L"1" ? total_ : position_;
  } else if (f[0] == L"1" && f.size() >= 3) {
    stepping_ = signed_number(f[2]) != 0;
    if (stepping_) {
      step_ = direction_ * signed_number(f[1]);
      u.set_step = true;
      u.step = step_;
    }
  } else if (f[0] == L"2" && f.size() >= 2 && total_ != 0) {
    // After a backward reset to 100, an amount of 25 leaves 75.
    position_ += direction_ * signed_number(f[1]);
    u.set_position = true;
    u.position = position_;
  }
  return u;
}

bar_update msi_progress_model::on_action_data() {
  bar_update u;
  if (total_ == 0 || !stepping_) return u;
  position_ += step_;
  u.step_it = true;
  return u;
}

}  // namespace prq
