// The prerequisite manager's entry. The scheduling and installation loop
// are not part of the launcher yet, so a package's prerequisites are not
// examined here and the setup goes on.
#include "prerequisites/prereq_mgr.h"

int run_prerequisite_manager(CSetupPrereqMgrCallback&, int, const stringx&, bool) { return 0; }
