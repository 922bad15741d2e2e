// Construction, loading and the queries of CSetupPreRequisite. Reading a
// .prq file never fails loudly: what was read stays, what could not be read
// leaves the object as the rules below say.
#include "prerequisites/setup_prerequisite.h"

#include "prerequisites/condition_rules.h"
#include "prerequisites/engine_log.h"
#include "prerequisites/prq_system.h"

CSetupPreRequisite::CSetupPreRequisite(HWND progress_window, HWND status_window, const volatile bool* cancel_flag,
                                       CSetupSettings* settings)
    : log_line_(prq::kEngineLogPrefix),
      progress_window_(progress_window),
      status_window_(status_window),
      cancel_flag_(cancel_flag),
      settings_(settings) {
  prq::read_version_records(os_version_, os_version_ex_);
  // The predefined keys are numbered from HKEY_CLASSES_ROOT in the order of the names.
  for (int i = 0; i < 7; ++i) {
    const wchar_t* name = prq::kRegistryRootNames[i];
    root_keys_[i] = {name, reinterpret_cast<HKEY>(ULONG_PTR(0x80000000u + unsigned(i)))};
  }
  prq::fill_system_facts(facts_, os_version_, os_version_ex_);
}

CSetupPreRequisite::~CSetupPreRequisite() = default;

void CSetupPreRequisite::load(const stringx& path, bool evaluate_conditions, const stringx& command_line_override) {
  evaluate_conditions_ = evaluate_conditions;
  // A description re-read from its AltPrqURL copy keeps the first file's
  // command lines.
  bool keep_command_lines = !alt_prq_url_.empty() && path.path_file_name() == prq_path_.path_file_name();
  prq_path_ = path;
  if (!prq::is_existing_file(path)) return;
  stringx text;
  // A file that exists but cannot be read is treated like a missing one.
  if (!prq::read_prq_text(path, text)) return;

  log_line_ = prq::kEngineLogPrefix;
  os_condition_seen_ = false;
  os_condition_matched_ = false;
  conditions_true_ = true;
  files_.clear();
  prereq_id_.clear();
  exe_file_.clear();
  if (!keep_command_lines) {
    cmdline_.clear();
    cmdline_silent_.clear();
  }
  return_codes_to_reboot_.clear();
  force_silent_.clear();
  alt_prq_url_.clear();
  dependencies_.clear();

  try {
    sax::Parser().parse(sax::string(text.c_str(), text.size()), *this);
  } catch (...) {
    // What was recorded before the failure keeps its effect.
  }
  if (!command_line_override.empty()) {
    cmdline_silent_ = command_line_override;
    cmdline_ = cmdline_silent_;
  }
}

bool CSetupPreRequisite::conditions_met() const {
  return conditions_true_ && (!os_condition_seen_ || os_condition_matched_);
}

bool CSetupPreRequisite::conditions_present_and_met() const { return condition_seen_ && conditions_met(); }

stringx CSetupPreRequisite::file_field(int index, stringx file_entry::*field) const {
  return index >= 0 && index < file_count() ? files_[std::size_t(index)].*field : stringx();
}
stringx CSetupPreRequisite::file_local_file(int index) const { return file_field(index, &file_entry::LocalFile); }
stringx CSetupPreRequisite::file_url(int index) const { return file_field(index, &file_entry::URL); }
stringx CSetupPreRequisite::file_checksum(int index) const { return file_field(index, &file_entry::CheckSum); }

HKEY CSetupPreRequisite::root_key(const wchar_t* name, std::size_t length) const {
  for (const auto& entry : root_keys_)
    if (lk::wlen(entry.first) == length && lk::char_traits_exact::compare(entry.first, name, length) == 0)
      return entry.second;
  return nullptr;
}
