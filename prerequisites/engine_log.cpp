// Hands finished engine log lines to the verbose debug log under the
// engine's historical source label.
#include "prerequisites/engine_log.h"

#include "reporting/verbose_log.h"

namespace prq {

const wchar_t kEngineLogSource[] = L"..\\..\\Shared\\Setup\\SetupPreRequisite";
const wchar_t kEngineLogPrefix[] = L"PrereqEngine: ";

void write_engine_log(const stringx& line, int source_line) {
  lk::verbose_log(line.c_str(), kEngineLogSource, source_line);
}

}  // namespace prq
