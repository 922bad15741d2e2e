// lkprqprobe <file.prq>: loads the file in the checking mode and exits with
// bit 0 = conditions_met() and bit 1 = conditions_present_and_met(); 16 when
// no file was named.
#include "prerequisites/setup_prerequisite.h"

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 16;
  CSetupPreRequisite prq(nullptr, nullptr, nullptr, nullptr);
  prq.load(argv[1], true, L"");
  return (prq.conditions_met() ? 1 : 0) | (prq.conditions_present_and_met() ? 2 : 0);
}
