// A host of the prerequisite manager for the unit tests: setup.ini values
// from a map, the launcher's answers otherwise, and a record of the calls
// the phase made of it.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "contracts/setup_settings.h"
#include "prerequisites/prereq_mgr_callback.h"
#include "tests/unit/foundation/test_text.h"

// Stands in for the launcher by answering from public fields or with fixed values. A test fills
// setup_ini, settings and the answers before it runs the phase, and afterwards looks in calls for
// what was asked of the host. Methods without a record or a field behind them are neutral stubs,
// so a test cannot tell whether they were called.
class fake_host : public CSetupPrereqMgrCallback {
 public:
  // get_settings hands out the address of this member, so the host must outlive whoever keeps that
  // pointer.
  CSetupSettings settings;
  std::map<std::wstring, stringx> setup_ini;  // "PreReq0" -> value of [LKSetupPrerequisites]
  std::vector<std::string> calls;              // "set_host_value 15 1", "cleanup <path>", ...
  // Shared by set_resume_index and get_resume_index; -1 until the phase sets it.
  int resume_index = -1;
  bool show_progress_answer = true;

  int admin_install_mode() override { return 0; }
  void add_cleanup_file(const stringx& path) override { calls.push_back("cleanup " + u8(path)); }
  void add_cleanup_folder(const stringx& path) override { calls.push_back("cleanup folder " + u8(path)); }
  HWND host_window() override { return nullptr; }
  bool cancel_requested() override { return false; }
  void set_host_progress(int) override {}
  // The pointer argument is left out of the record.
  void set_host_value(int id, const stringx& text, void*) override {
    calls.push_back("set_host_value " + std::to_string(id) + " " + u8(text));
  }
  void get_host_string(stringx& result, int) override { result.clear(); }
  void set_resume_index(int index) override { resume_index = index; }
  int get_resume_index() override { return resume_index; }
  bool get_host_flag(int) override { return false; }
  CSetupSettings* get_settings() override { return &settings; }
  bool provide_setup_file(const stringx&, int, int, const stringx&, int) override { return true; }
  bool show_host_progress() override {
    calls.push_back("show_host_progress");
    return show_progress_answer;
  }
  void read_setup_value(stringx& result, const stringx& section, const stringx& key, const stringx& fallback) override {
    // Sections other than this one are treated as holding no keys. The fallback is used for a
    // missing key, not for one whose value is empty.
    auto it = section == L"LKSetupPrerequisites" ? setup_ini.find(key.c_str()) : setup_ini.end();
    result = it == setup_ini.end() ? fallback : it->second;
  }
  int prepare_msi_restart(const stringx&) override { return 1; }
  int query_msi_restart() override { return 1; }
  void host_command_line(stringx&) override {}
  void debug_log_path(stringx& result) override { result.clear(); }
  bool skip_msi_gate() override { return false; }
  void note_restart_due(bool due) override { calls.push_back(std::string("note_restart_due ") + (due ? "1" : "0")); }
  void set_host_status(const stringx& text) override { calls.push_back("status " + u8(text)); }
  int host_holds_file(const stringx&) override { return 0; }
  void dialog_controls_created(HWND, HWND) override {}
  bool msi_may_run_now() override { return true; }
  // The prefix shows a test that a command line went through this translation: "a.exe /x" becomes
  // "restart:a.exe /x".
  void restart_command_line(stringx& result, const stringx& command_line) override {
    result = L"restart:" + command_line;
  }

  // Compares the whole record, arguments included: "cleanup" does not find "cleanup C:\x".
  bool called(const std::string& call) const {
    for (const auto& c : calls)
      if (c == call) return true;
    return false;
  }
};
