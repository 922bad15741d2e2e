// The element handler of CSetupPreRequisite: what each recognised start tag
// of a .prq file does, in the order the format fixes, and the engine log
// line each one leaves.
#include <initializer_list>

#include "prerequisites/engine_log.h"
#include "prerequisites/prq_system.h"
#include "prerequisites/setup_prerequisite.h"

namespace {

// The values of the six named attributes, in the order of the names.
void read_values(const sax::AttributeList& a, const wchar_t* const (&names)[6], stringx (&values)[6]) {
  for (int i = 0; i < 6; ++i) values[i] = prq::attribute_value(a, names[i]);
}

}  // namespace

void CSetupPreRequisite::flush_log_line(int source_line) {
  prq::write_engine_log(log_line_, source_line);
  log_line_ = prq::kEngineLogPrefix;
}

// One engine-log line: head, the items joined by ",", tail.
void CSetupPreRequisite::log_element(const wchar_t* head, std::initializer_list<const stringx*> items,
                                     const wchar_t* tail, int source_line) {
  log_line_.append(head);
  bool first = true;
  for (const stringx* item : items) {
    if (!first) log_line_.append(L",");
    log_line_.append(*item);
    first = false;
  }
  log_line_.append(tail);
  flush_log_line(source_line);
}

void CSetupPreRequisite::startElement(const sax::string& name, const sax::AttributeList& a) {
  typedef void (CSetupPreRequisite::*element_handler)(const sax::AttributeList&);
  static const struct {
    const wchar_t* name;
    element_handler handler;
  } elements[] = {
      {L"operatingsystemcondition", &CSetupPreRequisite::on_os_condition},
      {L"condition", &CSetupPreRequisite::on_condition},
      {L"file", &CSetupPreRequisite::on_file},
      {L"properties", &CSetupPreRequisite::on_properties},
      {L"execute", &CSetupPreRequisite::on_execute},
      {L"dependency", &CSetupPreRequisite::on_dependency},
      {L"behavior", &CSetupPreRequisite::on_behavior},
  };
  for (const auto& element : elements) {
    if (name == element.name) {
      (this->*element.handler)(a);
      return;
    }
  }
}

void CSetupPreRequisite::on_os_condition(const sax::AttributeList& a) {
  // Only in the checking mode, and only until one of them matched.
  if (!evaluate_conditions_ || os_condition_matched_) return;
  os_condition_seen_ = true;
  log_line_.append(L"operatingsystemcondition,");
  if (prq::test_os_condition(a, facts_, log_line_)) os_condition_matched_ = true;
  flush_log_line(__LINE__);
}

void CSetupPreRequisite::on_condition(const sax::AttributeList& a) {
  if (!evaluate_conditions_) return;
  condition_seen_ = true;
  // In the order of the log line.
  static const wchar_t* const names[6] = {L"Type", L"Comparison", L"Path", L"FileName", L"Bits", L"ReturnValue"};
  stringx v[6];
  read_values(a, names, v);
  bool result = evaluate_condition(prq::number(v[0]), prq::number(v[1]), v[2], v[3], v[5], prq::number(v[4]));
  if (!result) conditions_true_ = false;
  log_element(L"condition,", {&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]}, result ? L" -- Successful" : L" -- Failed!",
              __LINE__);
}

void CSetupPreRequisite::on_file(const sax::AttributeList& a) {
  files_.emplace_back();
  file_entry& entry = files_.back();
  entry.CheckSum = prq::attribute_value(a, L"CheckSum");
  entry.LocalFile = prq::attribute_value(a, L"LocalFile");
  entry.URL = prq::attribute_value(a, L"URL");
  // Three empty items follow.
  log_element(L"file,", {&entry.CheckSum, &entry.LocalFile, &entry.URL}, L",,, -- Successful,", __LINE__);
}

void CSetupPreRequisite::on_properties(const sax::AttributeList& a) {
  prereq_id_ = prq::attribute_value(a, L"Id");
  alt_prq_url_ = prq::attribute_value(a, L"AltPrqURL");
  log_element(L"Id,", {&prereq_id_, &alt_prq_url_}, L", -- Successful", __LINE__);
}

void CSetupPreRequisite::on_execute(const sax::AttributeList& a) {
  static const wchar_t* const names[6] = {L"file",        L"cmdline",     L"cmdlinesilent", L"returncodetoreboot",
                                          L"forcesilent", L"requiresmsiengine"};
  stringx v[6];
  read_values(a, names, v);
  exe_file_ = v[0];
  if (cmdline_.empty()) cmdline_ = prq::expand_environment(v[1].c_str());
  if (cmdline_silent_.empty()) cmdline_silent_ = prq::expand_environment(v[2].c_str());
  return_codes_to_reboot_ = v[3];
  force_silent_ = v[4];
  // Read up to a decoded terminator, as the text has always been.
  requires_msi_engine_ = lk::wlen(v[5].c_str()) == 1 && v[5][0] == L'1';
  // An empty item ends the list.
  log_element(L"execute,", {&exe_file_, &cmdline_, &cmdline_silent_, &return_codes_to_reboot_, &force_silent_},
              L", -- Successful", __LINE__);
}

void CSetupPreRequisite::on_dependency(const sax::AttributeList& a) {
  dependencies_.push_back(prq::attribute_value(a, L"File"));
  log_element(L"dependency,", {&dependencies_.back()}, L", -- Successful", __LINE__);
}

void CSetupPreRequisite::on_behavior(const sax::AttributeList& a) {
  static const wchar_t* const names[6] = {L"Optional", L"Reboot", L"Failure", L"Lua", L"Hidden", L"MsiProgress"};
  stringx v[6];
  read_values(a, names, v);
  // A zero, empty or absent value leaves the field as it was.
  if (prq::number(v[0])) optional_ = true;
  if (std::uint32_t n = prq::number(v[1])) reboot_behavior_ = n;
  if (std::uint32_t n = prq::number(v[2])) failure_behavior_ = n;
  if (prq::number(v[3])) lua_ = true;
  if (prq::number(v[4])) hidden_ = true;
  if (prq::number(v[5])) msi_progress_ = true;

  // Optional, Reboot and Failure share the first line; the others have one each.
  log_line_.append(L"behavior,");
  for (int i = 0; i < 6; ++i) {
    log_line_.append(names[i]).append(L",").append(v[i]);
    if (i < 2) log_line_.append(L",");
    else flush_log_line(__LINE__);
  }
}
