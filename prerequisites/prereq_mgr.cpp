// Scheduling the prerequisites of setup.ini's [LKSetupPrerequisites] and the
// phase around the dialog: the resume index read back after a restart, the
// choice between the dialog, the host's progress and elevation, and the
// clean-up of the bookkeeping when the phase ends normally.
#include "prerequisites/prereq_mgr.h"

#include <algorithm>
#include <vector>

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

// The non-empty names of a comma-separated list, sorted by character code.
std::vector<lk::stringx_exact> feature_names(const stringx& list) {
  std::vector<lk::stringx_exact> names;
  int from = 0;
  // An index equal to the length is still allowed, so a trailing comma ends in one empty piece
  // that is dropped: "A,,B," gives A and B.
  while (from <= list.length()) {
    int comma = list.find(L',', from);
    stringx name = list.substr(from, comma < 0 ? -1 : comma - from);
    if (!name.empty()) names.emplace_back(name.c_str(), name.size());
    if (comma < 0) break;
    from = comma + 1;
  }
  std::sort(names.begin(), names.end());
  return names;
}

// One shared name is enough: "A,B" against "B,C" leaves B and matches. set_intersection needs both
// ranges sorted, which feature_names ensures. An empty list on either side matches nothing, so
// check treats two empty lists separately.
bool features_match(const stringx& wanted, const stringx& offered) {
  std::vector<lk::stringx_exact> a = feature_names(wanted), b = feature_names(offered);
  std::vector<lk::stringx_exact> common;
  std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(common));
  return !common.empty();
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

// Prerequisite indexes start at 0, so -1 makes check skip none of them until run finds a saved
// index.
CSetupPrereqMgr::CSetupPrereqMgr(CSetupPrereqMgrCallback& host) : host_(host) { host_.set_resume_index(-1); }

stringx CSetupPrereqMgr::setup_value(const stringx& key) {
  stringx value;
  host_.read_setup_value(value, L"LKSetupPrerequisites", key, L"");
  return value;
}

bool CSetupPrereqMgr::check(const stringx& features, bool& needs_admin, bool& has_visible) {
  scheduled_.clear();
  needs_admin = has_visible = false;
  CSetupSettings* settings = host_.get_settings();
  // The first empty name ends the list, so the numbering must have no gap: with PreReq0 and
  // PreReq2 alone, PreReq2 is not reached.
  for (int n = 0;; ++n) {
    stringx name = setup_value(stringx::formatted(L"PreReq%d", n));
    if (name.empty()) break;
    MGR_LOG(L"Checking setup prerequisite '%s'", name.c_str());
    stringx offered = setup_value(stringx::formatted(L"PreReqFeatures%d", n));
    // Set as soon as one entry names features, even if that entry does not match in this call.
    if (!offered.empty()) host_.set_host_value(15, L"1", nullptr);
    // Entries without features are scheduled when the call has none either; a call with features
    // passes them over, because an empty list matches nothing.
    if (features.empty() && offered.empty()) {
      MGR_LOG(L"Prerequisite '%s' scheduled before feature selection", name.c_str());
    } else if (!features_match(features, offered)) {
      MGR_LOG(L"Features do not match for prerequisite '%s'", name.c_str());
      continue;
    } else {
      MGR_LOG(L"Features match for prerequisite '%s'", name.c_str());
    }
    if (settings && !settings->no_engine && !host_.provide_setup_file(name, 1, 1, L"", 1)) continue;

    stringx path = settings ? settings->source_folder : stringx();
    path.append_path(L"LKSetupPrerequisites").append_path(name.c_str());
    // A new object for each entry, so that no flag or condition result carries over from the one
    // before.
    CSetupPreRequisite requisite(nullptr, nullptr, nullptr, settings);
    requisite.load(path, true, L"");
    // With a resume index of 2, entries 0 to 2 are skipped and 3 is the first that can be
    // scheduled. Admin install mode 1 ignores both the conditions and the index. The log line
    // below is shared by both reasons for skipping.
    if (host_.admin_install_mode() != 1 && (!requisite.conditions_met() || n <= host_.get_resume_index())) {
      MGR_LOG(L"Skipping prerequisite '%s' because it was installed before the reboot", name.c_str());
      continue;
    }
    scheduled_prerequisite entry;
    entry.hidden = requisite.hidden();
    entry.prq_path = path;
    // Keyed by the number in setup.ini, not by position, so that the keys stay comparable with the
    // resume index even when entries were skipped.
    scheduled_[n] = entry;
    if (!requisite.lua()) needs_admin = true;
    if (!requisite.hidden()) has_visible = true;
  }
  return !scheduled_.empty();
}

int CSetupPrereqMgr::run(int mode, const stringx& features_in, bool register_restart, HANDLE* result_handle) {
  stringx features = features_in;
  MGR_LOG(L"Running setup prerequisites (%s)...", features.c_str());
  CSetupSettings* settings = host_.get_settings();
  stringx product = settings ? prq::bookkeeping_product_name(*settings) : stringx();

  lk::scoped_registry_key key;
  bool key_opened = RegOpenKeyExW(HKEY_CURRENT_USER, prq::kCurrentVersionKey, 0, KEY_READ | KEY_WRITE,
                                  key.receive()) == ERROR_SUCCESS;
  // A feature list saved earlier goes to the host as value 17 and is deleted so that it is used
  // once. The phase then returns 0 without scheduling anything.
  if (key_opened && features.empty()) {
    stringx saved;
    if (read_value(key.get(), prq::features_value_name(product), saved)) {
      host_.set_host_value(17, saved, nullptr);
      RegDeleteValueW(key.get(), prq::features_value_name(product).c_str());
      if (features.empty()) {
        MGR_LOG(L"Prerequisites returning %d", 0);
        return 0;
      }
    }
  }
  stringx resume;
  // Must come before check, which reads the index back from the host. The value is deleted once
  // read, so a later run does not skip entries because of it.
  if (key_opened && read_value(key.get(), prq::resume_value_name(product), resume)) {
    host_.set_resume_index(int(prq::number(resume)));
    RegDeleteValueW(key.get(), prq::resume_value_name(product).c_str());
  }
  // Closed before the dialog runs; finish opens the key again for itself.
  key.reset();

  bool needs_admin = false, has_visible = false;
  if (!check(features, needs_admin, has_visible)) return finish(0, key_opened, product, register_restart);

  LkPreReqDlg dialog(*this);
  dialog.set_mode(mode);
  dialog.set_register_restart(register_restart);
  // From Windows Vista on, missing administrator rights are left to the dialog to deal with, and
  // the host's progress is not requested in that case.
  if (lk::os_major_version() >= 6 && needs_admin && !lk::is_admin()) {
    dialog.set_needs_elevation(true);
  } else if (!has_visible && !host_.get_host_flag(16)) {
    if (!host_.show_host_progress()) return 2;
    MGR_LOG(L"Showing initialization dialog for prerequisites.");
  }
  int shown = dialog.run(settings ? HINSTANCE(settings->instance_handle) : nullptr, features, !has_visible,
                         result_handle);
  // Returning here leaves out finish, which would delete the values needed after the restart.
  if (shown == 7) {
    MGR_LOG(L"Prerequisites rebooting");
    return 7;
  }
  // Dialog results 2 and 9 both stop the setup with 2; other results reaching this line become 0.
  return finish(shown == 2 || shown == 9 ? 2 : 0, key_opened, product, register_restart);
}

int CSetupPrereqMgr::finish(int result, bool key_opened, const stringx& product, bool register_restart) {
  // In admin install mode 1 the registry is left as it is. Otherwise the results of the deletions
  // are ignored, since a value that is already gone is no problem.
  if (host_.admin_install_mode() != 1) {
    lk::scoped_registry_key key;
    if (key_opened &&
        RegOpenKeyExW(HKEY_CURRENT_USER, prq::kCurrentVersionKey, 0, KEY_READ | KEY_WRITE, key.receive()) ==
            ERROR_SUCCESS) {
      RegDeleteValueW(key.get(), prq::resume_value_name(product).c_str());
      RegDeleteValueW(key.get(), prq::features_value_name(product).c_str());
    }
    lk::scoped_registry_key run_once;
    if (register_restart &&
        RegOpenKeyExW(HKEY_CURRENT_USER, prq::kRunOnceKey, 0, KEY_READ | KEY_WRITE, run_once.receive()) ==
            ERROR_SUCCESS)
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
