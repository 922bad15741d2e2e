// The prerequisite manager's entry as the setup stages call it: check the
// package's prerequisites and install those that are needed, talking to the
// setup only through its host interface.
#pragma once
#include "foundation/stringx.h"
#include "prerequisites/prereq_mgr_callback.h"

// Runs the manager in `mode` for the comma-separated `features` (empty: the
// phase before feature selection). Non-zero means the setup must end
// quietly (cancelled, or a restart is due).
int run_prerequisite_manager(CSetupPrereqMgrCallback& host, int mode, const stringx& features, bool allow_restart);
