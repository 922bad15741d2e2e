// Hands engine log lines to the debug output until the verbose debug log is
// part of the build; the callers never see a difference.
#include "prerequisites/engine_log.h"

#include <windows.h>

namespace prq {

const wchar_t kEngineLogSource[] = L"..\\..\\Shared\\Setup\\SetupPreRequisite";

void write_engine_log(const stringx& line, int source_line) {
  zString::error_scope keep_error;
  stringx text(line);
  text.append(L"\r\n");
  OutputDebugStringW(text.c_str());
}

}  // namespace prq
