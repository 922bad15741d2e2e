// Stage sequences. Until the engine is hosted, the stages only move the
// progress to its end, so that a run reaches its last step.
#include "launcher/stages.h"

#include "launcher/setup.h"

std::int32_t run_main_stages(CSetup& setup) {
  setup.set_init_progress(100);
  return 0;
}

std::int32_t run_resume_stages(CSetup&) { return 0; }
