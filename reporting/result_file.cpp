// setup.log: placement and the four entries of a silent run's result.
#include "reporting/result_file.h"

#include "foundation/exceptions.h"
#include "foundation/inifile.h"
#include "foundation/system_folders.h"

namespace lk {
namespace {

const wchar_t result_file_leaf[] = L"setup.log";

// folder\setup.log.
stringx result_file_in(const stringx& folder) {
  stringx path = folder;
  path.add_backslash();
  path.append_path(result_file_leaf);  // after the backslash: appended as it is
  return path;
}

}  // namespace

stringx result_file_name(const result_file_facts& facts) {
  if (!facts.engine_log_option.empty()) return facts.engine_log_option;
  if (facts.from_internet) return result_file_in(user_temp_folder());
  return result_file_in(facts.source_folder);
}

namespace {

bool write_entries(const stringx& name, const result_file_facts& facts) {
  inifilex log;
  log.load(name, L"=", false);  // a missing file starts an empty model with the name kept
  const stringx result_code = stringx::formatted(L"%d", int(facts.result_code));
  // In this order: a new file gets its sections as listed.
  const struct {
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* value;
  } entries[] = {
      {L"Larkspan Silent", L"File", L"Log File"},
      {L"Larkspan Silent", L"Version", L"v7.00"},
      {L"ResponseResult", L"ResultCode", result_code.c_str()},
      {L"ExtendedError", L"ErrorInfo", facts.error_info.c_str()},
  };
  for (const auto& e : entries) log.set_string(e.section, e.key, e.value);
  return log.save_as(name, 0, 0, false);
}

}  // namespace

void write_result_file(const result_file_facts& facts) {
  if (!facts.silent) return;
  stringx name;
  try {
    name = result_file_name(facts);
  } catch (const win32_exception&) {
    name.clear();  // no temporary folder: only the fallback is left
  }
  if (!name.empty() && write_entries(name, facts)) return;
  // A name the caller gave is the only place the caller looks.
  if (!facts.engine_log_option.empty() || facts.fallback_folder.empty()) return;
  const stringx fallback = result_file_in(facts.fallback_folder);
  if (!fallback.equals(name)) write_entries(fallback, facts);
}

}  // namespace lk
