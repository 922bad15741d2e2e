// CSetupPreRequisite: everything one .prq file says about a prerequisite,
// filled by the XML reader, with the evaluation of its conditions against
// this machine and the expansion of its folder and command-line variables.
// Running the prerequisite builds on these fields elsewhere.
#pragma once
#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "foundation/stringx.h"
#include "prerequisites/fs_redirection.h"
#include "prerequisites/os_condition.h"
#include "prerequisites/sax_parser.h"

class CSetupSettings;

// One `file` element: stored name, download location, MD5 digest.
struct file_entry {
  stringx LocalFile;
  stringx URL;
  stringx CheckSum;
};

class CSetupPreRequisite : public sax::DocumentHandler {
 public:
  // Reads both version records and builds the root-key table; nothing is
  // read from disk. The windows and the cancel flag may be null.
  CSetupPreRequisite(HWND progress_window, HWND status_window, const volatile bool* cancel_flag,
                     CSetupSettings* settings);
  ~CSetupPreRequisite() override;

  // Reads one .prq file; with evaluate_conditions its conditions are tested
  // on this machine while it is read. A path that names no file changes
  // nothing but prq_path; a non-empty override replaces both command lines.
  void load(const stringx& path, bool evaluate_conditions, const stringx& command_line_override);

  // No evaluated `condition` was false, and no `operatingsystemcondition`
  // was evaluated or one of them matched.
  bool conditions_met() const;
  // conditions_met() and at least one `condition` was evaluated.
  bool conditions_present_and_met() const;

  // One `condition` element (registry or file test); other types are true.
  bool evaluate_condition(std::uint32_t type, std::uint32_t comparison, const stringx& path, const stringx& file_name,
                          const stringx& return_value, std::uint32_t bits);

  // `path` with a leading folder variable or registry reference replaced;
  // the "64" variables switch `redirection` off.
  stringx expand_path_variable(const stringx& path, fs_redirection_switch& redirection) const;
  // Every [ProductLanguage], [SETUPEXENAME], [SETUPEXEDIR] and [LKPREREQDIR].
  stringx expand_command_line(const stringx& command_line) const;

  // Runs the prerequisite whose files lie in data_folder (silent: the setup
  // shows no user interface) and sets reboot_required. False when it failed
  // in a way that must stop the setup (a cancelled required installer
  // package). Throws CSehException for a fault inside the installer.
  bool ExecutePrerequisite(const stringx& data_folder, bool silent);
  // Starts exe_file through the shell and waits; its exit code, 0 when it
  // could not be started.
  std::uint32_t ExecuteGenericPrerequisite(const stringx& data_folder, bool silent);
  // Installs the .msi in this process with its progress shown; the
  // installer's result.
  std::uint32_t ExecuteMsiWithProgress(const stringx& data_folder, bool silent);
  // The restart counters before a launch, and whether one of them grew.
  void take_restart_snapshot();
  bool detect_restart();
  bool return_code_means_restart(std::uint32_t code) const;

  // Accessors.
  const stringx& prq_path() const { return prq_path_; }
  int file_count() const { return int(files_.size()); }
  stringx file_local_file(int index) const;
  stringx file_url(int index) const;
  stringx file_checksum(int index) const;
  const std::vector<stringx>& dependencies() const { return dependencies_; }
  const stringx& prereq_id() const { return prereq_id_; }
  const stringx& alt_prq_url() const { return alt_prq_url_; }
  bool hidden() const { return hidden_; }
  bool optional() const { return optional_; }
  bool lua() const { return lua_; }
  bool msi_progress() const { return msi_progress_; }
  bool requires_msi_engine() const { return requires_msi_engine_; }
  std::uint32_t reboot_behavior() const { return reboot_behavior_; }
  std::uint32_t failure_behavior() const { return failure_behavior_; }
  bool reboot_required() const { return reboot_required_; }
  const stringx& exe_file() const { return exe_file_; }
  const stringx& cmdline() const { return cmdline_; }
  const stringx& cmdline_silent() const { return cmdline_silent_; }
  const stringx& return_codes_to_reboot() const { return return_codes_to_reboot_; }
  const stringx& force_silent() const { return force_silent_; }
  const stringx& data_folder() const { return data_folder_; }
  void set_data_folder(const stringx& folder) { data_folder_ = folder; }
  const prq::system_facts& system_facts() const { return facts_; }
  // The language of [ProductLanguage] when no settings object was given.
  void set_product_language(LANGID language) { product_language_ = language; }

  // The reader's callbacks: only start tags carry meaning.
  void startDocument() override {}
  void startElement(const sax::string& name, const sax::AttributeList& attributes) override;
  void endDocument() override {}
  void endElement(const sax::string& name) override {}
  void ignorableWhitespace(const sax::string& text, int start, int length) override {}
  void characters(const sax::string& text, int start, int length) override {}

 private:
  void on_os_condition(const sax::AttributeList& a);
  void on_condition(const sax::AttributeList& a);
  void on_file(const sax::AttributeList& a);
  void on_properties(const sax::AttributeList& a);
  void on_execute(const sax::AttributeList& a);
  void on_dependency(const sax::AttributeList& a);
  void on_behavior(const sax::AttributeList& a);
  // Writes log_line to the verbose log and starts the next line.
  void flush_log_line(int source_line);
  void log_element(const wchar_t* head, std::initializer_list<const stringx*> items, const wchar_t* tail,
                   int source_line);
  // One engine-log line made of `text` alone.
  void engine_log(const wchar_t* text, int source_line);
  bool runs_msi() const;
  // One text of file entry `index`; empty for an index out of range.
  stringx file_field(int index, stringx file_entry::*field) const;
  bool right_to_left() const;
  bool quiet() const;
  void read_restart_counters(std::uint32_t counters[5]);

  bool registry_test(std::uint32_t type, std::uint32_t comparison, const stringx& path, const stringx& value_name,
                     const stringx& return_value, std::uint32_t bits) const;
  bool file_test(std::uint32_t type, std::uint32_t comparison, const stringx& path, const stringx& file_name,
                 const stringx& return_value) const;
  // The predefined key of an exact root name of the table; null for others.
  HKEY root_key(const wchar_t* name, std::size_t length) const;

  // Fields in the order of the .prq description.
  stringx prq_path_;
  OSVERSIONINFOW os_version_;
  OSVERSIONINFOEXW os_version_ex_;
  bool os_condition_seen_ = false;
  bool os_condition_matched_ = false;
  bool condition_seen_ = false;
  bool conditions_true_ = true;
  bool hidden_ = false;
  bool msi_progress_ = false;
  std::vector<file_entry> files_;
  std::vector<stringx> dependencies_;
  stringx prereq_id_;
  stringx exe_file_;
  stringx cmdline_;
  stringx cmdline_silent_;
  stringx return_codes_to_reboot_;
  stringx force_silent_;
  stringx data_folder_;
  stringx alt_prq_url_;
  stringx log_line_;
  bool evaluate_conditions_ = false;
  bool requires_msi_engine_ = false;
  bool reboot_required_ = false;
  std::uint32_t restart_snapshot_[5] = {0, 0, 0, 0, 0};
  std::uint32_t reboot_behavior_ = 1;
  std::uint32_t failure_behavior_ = 1;
  bool optional_ = false;
  bool lua_ = false;
  std::pair<const wchar_t*, HKEY> root_keys_[7];
  HWND progress_window_;
  HWND status_window_;
  const volatile bool* cancel_flag_;
  CSetupSettings* settings_;

  // Derived from the version records and the processor at construction.
  prq::system_facts facts_;
  LANGID product_language_ = 0;
};
