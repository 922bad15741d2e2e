// Scheduling the prerequisites of setup.ini's [LKSetupPrerequisites] and the
// phase around the dialog: the resume index read back after a restart, the
// choice between the dialog, the host's progress and elevation, and the
// clean-up of the bookkeeping when the phase ends normally.
#include "prerequisites/prereq_mgr.h"

#include "contracts/setup_settings.h"
#include "foundation/scoped_handles.h"
#include "foundation/user_rights.h"
#include "foundation/windows_version.h"
#include "prerequisites/condition_rules.h"
#include "prerequisites/prereq_dialog.h"
#include "prerequisites/resume_registry.h"
#include "prerequisites/setup_prerequisite.h"
#include "reporting/verbose_log.h"

namespace {

// Works through the numbered prerequisites of the package, keeps the ones that apply in an
// index-ordered map, and lets a dialog run them. run drives the phase: it consumes the registry
// values left by an earlier run, calls check to fill scheduled_, shows the dialog with this object
// as its host, and maps the dialog's answer to a result. The host's resume index links the steps,
// so it has to be set before check compares indexes with it. Results that end the phase after
// scheduling pass through finish, while a restart bypasses it so that the next run still finds its
// values.
const wchar_t kLogSource[] = L"..\\..\\Shared\\Setup\\SetupPrereqMgr";
// A macro rather than a function, so that __LINE__ gives the line of the logging call.
#define MGR_LOG(...) lk::verbose_log_format(kLogSource, __LINE__, __VA_ARGS__)

// The non-empty names of a comma-separated list, one after the other.
class name_list {
 public:
  explicit name_list(const stringx& list) : at_(list.data()), end_(list.data() + list.size()) {}
  // Moves to the next name; false after the last one.
  bool next() {
    while (at_ < end_) {
      name_ = at_;
      while (at_ < end_ && *at_ != L',') ++at_;
      length_ = std::size_t(at_ - name_);
      if (at_ < end_) ++at_;
      if (length_) return true;
    }
    return false;
  }
  bool same_as(const name_list& other) const {
    return length_ == other.length_ && lk::char_traits_exact::compare(name_, other.name_, length_) == 0;
  }

 private:
  const wchar_t* at_;
  const wchar_t* end_;
  const wchar_t* name_ = nullptr;
  std::size_t length_ = 0;
};

// Whether the two lists have a name in common (exact comparison, with case):
// the intersection of the sorted lists is not empty.
bool features_match(const stringx& wanted, const stringx& offered) {
  for (name_list a(wanted); a.next();)
    for (name_list b(offered); b.next();)
      if (a.same_as(b)) return true;
  return false;
}

// A REG_SZ value of up to 260 characters, or false.
bool read_value(HKEY key, const stringx& name, stringx& text) {
  wchar_t buffer[261] = L"";
  // One character of the buffer is held back: a full read of 520 bytes puts the terminator at
  // index 260, the last element. Longer data makes the query fail and the function return false.
  DWORD type = 0, size = sizeof buffer - sizeof(wchar_t);
  if (RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
    return false;
  buffer[size / sizeof(wchar_t)] = 0;
  text = buffer;
  return true;
}

}  // namespace

const wchar_t kPrerequisitesName[] = L"LKSetupPrerequisites";

// Prerequisite indexes start at 0, so -1 makes check skip none of them until run finds a saved
// index.
CSetupPrereqMgr::CSetupPrereqMgr(CSetupPrereqMgrCallback& host) : host_(host) { host_.set_resume_index(-1); }

stringx CSetupPrereqMgr::setup_value(const wchar_t* key_format, int n) {
  stringx value;
  host_.read_setup_value(value, kPrerequisitesName, stringx::formatted(key_format, n), L"");
  return value;
}

bool CSetupPrereqMgr::check(const stringx& features, bool& needs_admin, bool& has_visible) {
  scheduled_.clear();
  needs_admin = has_visible = false;
  CSetupSettings* settings = host_.get_settings();
  const stringx none;
  for (int n = 0;; ++n) {
    stringx name = setup_value(L"PreReq%d", n);
    if (name.empty()) break;
    MGR_LOG(L"Checking setup prerequisite '%s'", name.c_str());
    stringx offered = setup_value(L"PreReqFeatures%d", n);
    if (!offered.empty()) host_.set_host_value(15, L"1", nullptr);
    bool before_selection = features.empty() && offered.empty();
    bool match = before_selection || features_match(features, offered);
    MGR_LOG(before_selection ? L"Prerequisite '%s' scheduled before feature selection"
            : match          ? L"Features match for prerequisite '%s'"
                             : L"Features do not match for prerequisite '%s'",
            name.c_str());
    if (!match) continue;
    if (settings && !settings->no_engine && !host_.provide_setup_file(name, 1, 1, none, 1)) continue;

    stringx path;
    if (settings) path = settings->source_folder;
    path.append_path(kPrerequisitesName).append_path(name.c_str());
    CSetupPreRequisite requisite(nullptr, nullptr, nullptr, settings);
    requisite.load(path, true, none);
    if (host_.admin_install_mode() != 1 && (!requisite.conditions_met() || n <= host_.get_resume_index())) {
      MGR_LOG(L"Skipping prerequisite '%s' because it was installed before the reboot", name.c_str());
      continue;
    }
    scheduled_prerequisite& entry = scheduled_[n];
    entry.hidden = requisite.hidden();
    entry.prq_path = std::move(path);
    if (!requisite.lua()) needs_admin = true;
    if (!requisite.hidden()) has_visible = true;
  }
  return !scheduled_.empty();
}

int CSetupPrereqMgr::run(int mode, const stringx& features, bool register_restart, HANDLE* result_handle) {
  MGR_LOG(L"Running setup prerequisites (%s)...", features.c_str());
  CSetupSettings* settings = host_.get_settings();
  stringx product = prq::bookkeeping_product_name(settings);
  stringx resume_name = prq::resume_value_name(product), features_name = prq::features_value_name(product);

  // The key stays open for the clean-up at the end of the phase.
  lk::scoped_registry_key key;
  prq::open_user_key(prq::kCurrentVersionKey, key);
  stringx saved;
  if (key.valid() && features.empty() && read_value(key.get(), features_name, saved)) {
    // The host keeps the list for its own feature selection; this run's
    // phase is skipped.
    host_.set_host_value(17, saved, nullptr);
    RegDeleteValueW(key.get(), features_name.c_str());
    MGR_LOG(L"Prerequisites returning %d", 0);
    return 0;
  }
  if (key.valid() && read_value(key.get(), resume_name, saved)) {
    host_.set_resume_index(int(prq::number(saved)));
    RegDeleteValueW(key.get(), resume_name.c_str());
  }

  int result = 0;
  bool needs_admin = false, has_visible = false;
  if (check(features, needs_admin, has_visible)) {
    LkPreReqDlg dialog(*this);
    dialog.set_mode(mode);
    dialog.set_register_restart(register_restart);
    if (lk::os_major_version() >= 6 && needs_admin && !lk::is_admin()) {
      dialog.set_needs_elevation(true);
    } else if (!has_visible && !host_.get_host_flag(16)) {
      if (!host_.show_host_progress()) return 2;
      MGR_LOG(L"Showing initialization dialog for prerequisites.");
    }
    int shown = dialog.run(settings ? HINSTANCE(settings->instance_handle) : nullptr, features, !has_visible,
                           result_handle);
    if (shown == 7) {
      // The bookkeeping stays for the run after the restart.
      MGR_LOG(L"Prerequisites rebooting");
      return 7;
    }
    result = shown == 2 || shown == 9 ? 2 : 0;
  }

  if (host_.admin_install_mode() != 1) {
    if (key.valid()) {
      RegDeleteValueW(key.get(), resume_name.c_str());
      RegDeleteValueW(key.get(), features_name.c_str());
    }
    lk::scoped_registry_key run_once;
    if (register_restart && prq::open_user_key(prq::kRunOnceKey, run_once))
      RegDeleteValueW(run_once.get(), prq::kRunOnceValue);
  }
  MGR_LOG(L"Prerequisites returning %d", result);
  return result;
}

// The temporary manager lives until run has returned, so host must stay valid for the whole call.
// The scheduled list goes away with the manager.
int run_prerequisite_manager(CSetupPrereqMgrCallback& host, int mode, const stringx& features, bool allow_restart) {
  HANDLE result_handle = nullptr;
  return CSetupPrereqMgr(host).run(mode, features, allow_restart, &result_handle);
}
