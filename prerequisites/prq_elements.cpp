// The element handler of CSetupPreRequisite: what each recognised start tag
// of a .prq file does, in the order the format fixes, and the engine log
// line each one leaves.
#include <initializer_list>

#include "prerequisites/engine_log.h"
#include "prerequisites/prq_system.h"
#include "prerequisites/setup_prerequisite.h"

namespace {

// Fills the fields of a prerequisite from the attributes of its .prq elements while the parser
// walks through the text. startElement picks a handler by tag name; the handler stores the
// attributes and adds its text to the shared log_line_. flush_log_line then writes that line and
// starts the next one, so a handler has to flush before it ends or its text would run into the
// following element's line. Condition results gather in flags that outlast the single element.
stringx value(const sax::AttributeList& a, const wchar_t* name) {
  sax::string v = a.getValue(name);
  return stringx(v.c_str(), v.size());
}

// Appends each text followed by "," except the last.
void append_list(stringx& line, std::initializer_list<const stringx*> items) {
  // Empty items keep their place, so the columns stay aligned: "x", "" and "z" give "x,,z".
  bool first = true;
  for (const stringx* item : items) {
    if (!first) line.append(L",");
    line.append(*item);
    first = false;
  }
}

}  // namespace

// The caller passes its own line number, so the log points to the handler. Resetting to the prefix
// here means that handlers need only append.
void CSetupPreRequisite::flush_log_line(int source_line) {
  prq::write_engine_log(log_line_, source_line);
  log_line_ = L"PrereqEngine: ";
}

// Unrecognised tags are ignored. Without evaluate_conditions_ both kinds of condition are passed
// over and their flags stay untouched.
void CSetupPreRequisite::startElement(const sax::string& name, const sax::AttributeList& a) {
  if (name == L"operatingsystemcondition") {
    // One matching operating system is enough: after the first match the remaining elements are
    // neither tested nor logged.
    if (evaluate_conditions_ && !os_condition_matched_) on_os_condition(a);
  } else if (name == L"condition") {
    if (evaluate_conditions_) on_condition(a);
  } else if (name == L"file") {
    on_file(a);
  } else if (name == L"properties") {
    on_properties(a);
  } else if (name == L"execute") {
    on_execute(a);
  } else if (name == L"dependency") {
    on_dependency(a);
  } else if (name == L"behavior") {
    on_behavior(a);
  }
}

void CSetupPreRequisite::on_os_condition(const sax::AttributeList& a) {
  // Set before the test, so that a file whose systems all failed can be told from one that names
  // none.
  os_condition_seen_ = true;
  log_line_.append(L"operatingsystemcondition,");
  if (prq::test_os_condition(a, facts_, log_line_)) os_condition_matched_ = true;
  flush_log_line(__LINE__);
}

void CSetupPreRequisite::on_condition(const sax::AttributeList& a) {
  condition_seen_ = true;
  stringx type = value(a, L"Type"), comparison = value(a, L"Comparison"), path = value(a, L"Path"),
          file_name = value(a, L"FileName"), return_value = value(a, L"ReturnValue"), bits = value(a, L"Bits");
  bool result = evaluate_condition(prq::number(type), prq::number(comparison), path, file_name, return_value,
                                   prq::number(bits));
  // Cleared here and not set again, so one failed condition outweighs later successes. The
  // remaining conditions are still evaluated and logged.
  if (!result) conditions_true_ = false;
  log_line_.append(L"condition,");
  // Logs the attribute texts as written, not the converted numbers, and puts Bits ahead of
  // ReturnValue, unlike the call above.
  append_list(log_line_, {&type, &comparison, &path, &file_name, &bits, &return_value});
  log_line_.append(result ? L" -- Successful" : L" -- Failed!");
  flush_log_line(__LINE__);
}

void CSetupPreRequisite::on_file(const sax::AttributeList& a) {
  file_entry entry;
  entry.CheckSum = value(a, L"CheckSum");
  entry.LocalFile = value(a, L"LocalFile");
  entry.URL = value(a, L"URL");
  files_.push_back(entry);
  // Fills the last three of the six columns of the line.
  stringx none;
  log_line_.append(L"file,");
  append_list(log_line_, {&entry.CheckSum, &entry.LocalFile, &entry.URL, &none, &none, &none});
  log_line_.append(L" -- Successful,");
  flush_log_line(__LINE__);
}

void CSetupPreRequisite::on_properties(const sax::AttributeList& a) {
  prereq_id_ = value(a, L"Id");
  alt_prq_url_ = value(a, L"AltPrqURL");
  log_line_.append(L"Id,").append(prereq_id_).append(L",").append(alt_prq_url_).append(L",");
  log_line_.append(L" -- Successful");
  flush_log_line(__LINE__);
}

void CSetupPreRequisite::on_execute(const sax::AttributeList& a) {
  exe_file_ = value(a, L"file");
  // A command line that is already set wins over the file's, whereas the other fields of this
  // element are overwritten. Environment variables are expanded now, not when the command is
  // started.
  if (cmdline_.empty()) cmdline_ = prq::expand_environment(value(a, L"cmdline"));
  if (cmdline_silent_.empty()) cmdline_silent_ = prq::expand_environment(value(a, L"cmdlinesilent"));
  return_codes_to_reboot_ = value(a, L"returncodetoreboot");
  force_silent_ = value(a, L"forcesilent");
  // Just the text "1" counts; "01" or "true" leaves the requirement off.
  requires_msi_engine_ = lk::stringx_exact(value(a, L"requiresmsiengine").c_str()) == L"1";
  stringx none;
  log_line_.append(L"execute,");
  append_list(log_line_, {&exe_file_, &cmdline_, &cmdline_silent_, &return_codes_to_reboot_, &force_silent_, &none});
  log_line_.append(L" -- Successful");
  flush_log_line(__LINE__);
}

void CSetupPreRequisite::on_dependency(const sax::AttributeList& a) {
  stringx file = value(a, L"File");
  dependencies_.push_back(file);
  log_line_.append(L"dependency,").append(file).append(L",").append(L" -- Successful");
  flush_log_line(__LINE__);
}

void CSetupPreRequisite::on_behavior(const sax::AttributeList& a) {
  // A zero, empty or absent value leaves the field as it was.
  stringx optional = value(a, L"Optional"), reboot = value(a, L"Reboot"), failure = value(a, L"Failure"),
          lua = value(a, L"Lua"), hidden = value(a, L"Hidden"), msi_progress = value(a, L"MsiProgress");
  // The switches can be turned on here but not off: Optional="1" followed by a second element with
  // Optional="0" stays optional.
  if (prq::number(optional)) optional_ = true;
  if (std::uint32_t v = prq::number(reboot)) reboot_behavior_ = v;
  if (std::uint32_t v = prq::number(failure)) failure_behavior_ = v;
  if (prq::number(lua)) lua_ = true;
  if (prq::number(hidden)) hidden_ = true;
  if (prq::number(msi_progress)) msi_progress_ = true;

  // One element leaves four log lines; each flush supplies the prefix of the next.
  log_line_.append(L"behavior,Optional,").append(optional).append(L",Reboot,").append(reboot);
  log_line_.append(L",Failure,").append(failure);
  flush_log_line(__LINE__);
  log_line_.append(L"Lua,").append(lua);
  flush_log_line(__LINE__);
  log_line_.append(L"Hidden,").append(hidden);
  flush_log_line(__LINE__);
  log_line_.append(L"MsiProgress,").append(msi_progress);
  flush_log_line(__LINE__);
}
