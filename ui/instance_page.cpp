// The wizard's instance page ("sbs"): the installed instances of the
// product in a list, and with the new-instance option the choice between
// maintaining one of them and installing a new one.
#include <windows.h>
#include <commctrl.h>

#include "foundation/registry.h"
#include "resources/ui_ids.h"
#include "ui/string_table.h"
#include "ui/wizard_pages.h"

namespace {
// Ends in a backslash because the instance's key name is appended directly.
const wchar_t kUninstallKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
}

CWizard::sbs::sbs(CWizard& wizard) : modal_page(wizard, "sbs") {}

bool CWizard::sbs::new_instance_option() const { return wizard_.setup().settings().instance_page_mode; }

// The option picks the template here and the texts in on_init_dialog(), so both must see the same
// setting for the controls to match.
unsigned CWizard::sbs::template_id() const {
  if (wizard_.skinned_layout()) return new_instance_option() ? IDD_SKIN_INSTANCE_PAGE_NEW : IDD_SKIN_INSTANCE_PAGE;
  return new_instance_option() ? IDD_INSTANCE_PAGE_NEW : IDD_INSTANCE_PAGE;
}

void CWizard::sbs::on_init_dialog() {
  page::on_init_dialog();
  const bool option = new_instance_option();
  set_string(IDOK, IDS_NEXT);
  set_string(IDC_PAGE_CANCEL, IDS_CANCEL);
  set_string(IDC_PAGE_TITLE, IDS_INSTANCE_TITLE);
  set_string(IDC_PAGE_SUBTITLE, IDS_INSTANCE_SUBTITLE);
  set_string(IDC_INSTANCE_TEXT, option ? IDS_INSTANCE_FOUND_NEW : IDS_INSTANCE_FOUND);
  if (option) {
    set_string(IDC_INSTANCE_MAINTAIN, IDS_INSTANCE_MAINTAIN);
    set_string(IDC_INSTANCE_NEW, IDS_INSTANCE_NEW);
  } else {
    set_string(IDC_INSTANCE_LIST_LABEL, IDS_INSTANCE_LIST_LABEL);
  }
  // With the option, installing a new instance is preselected, and the list below starts disabled
  // to agree with it.
  CheckRadioButton(window_, IDC_INSTANCE_MAINTAIN, IDC_INSTANCE_NEW, option ? IDC_INSTANCE_NEW : IDC_INSTANCE_MAINTAIN);
  fill_instances();
  EnableWindow(GetDlgItem(window_, IDC_INSTANCE_LIST), !option);
  decorate();
}

// Adds a row for each installed instance that has a display name. A row's number can differ from
// the instance's index, so the index travels in the row's lParam for on_ok() to read back.
void CWizard::sbs::fill_instances() {
  const CSetupSettings& s = settings();
  HWND list = GetDlgItem(window_, IDC_INSTANCE_LIST);
  ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
  const struct {
    unsigned title;
    int width;
  } columns[] = {{IDS_INSTANCE_NAME_COLUMN, 100}, {IDS_INSTANCE_LOCATION_COLUMN, 448}};
  for (int c = 0; c < 2; ++c) {
    stringx title = load_string(s, columns[c].title);
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = columns[c].width;
    column.pszText = const_cast<wchar_t*>(title.c_str());
    ListView_InsertColumn(list, c, &column);
  }
  // Per-machine and per-user installations register under different roots.
  HKEY root = s.all_users ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  bool first = true;
  for (size_t i = 0; i < s.installed_instances.size(); ++i) {
    const stringx key = stringx::formatted(L"%s%s", kUninstallKey, s.installed_instances[i].c_str());
    stringx name = lk::read_registry_string(root, key, L"DisplayName", L"");
    if (name.empty()) continue;  // nothing to show the user
    stringx location = lk::read_registry_string(root, key, L"InstallLocation", L"");
    LVITEMW item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    // May lie beyond the last row once a nameless instance was skipped; the list view then
    // appends. If instance 0 has no name, instance 1 lands in row 0 with an lParam of 1.
    item.iItem = int(i);
    item.pszText = const_cast<wchar_t*>(name.c_str());
    item.lParam = LPARAM(i);
    // The selection travels with the first row however the list sorts.
    item.state = first ? LVIS_SELECTED | LVIS_FOCUSED : 0;
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    int at = ListView_InsertItem(list, &item);
    // Inserting an item sets only the first column, so the location needs a second call with the
    // row actually given.
    if (at >= 0) ListView_SetItemText(list, at, 1, const_cast<wchar_t*>(location.c_str()));
    // Cleared after a row was offered rather than by testing i == 0, so skipping the first
    // instance does not lose the preselection.
    first = false;
  }
  // Each column as wide as its longest entry, its heading included.
  ListView_SetColumnWidth(list, 0, LVSCW_AUTOSIZE_USEHEADER);
  ListView_SetColumnWidth(list, 1, LVSCW_AUTOSIZE_USEHEADER);
}

INT_PTR CWizard::sbs::on_command(WORD id, WORD code) {
  HWND list = GetDlgItem(window_, IDC_INSTANCE_LIST);
  if (id == IDC_INSTANCE_NEW) EnableWindow(list, FALSE);
  if (id == IDC_INSTANCE_MAINTAIN) {
    // Enabled before the focus moves, since a disabled window cannot take the keyboard focus.
    EnableWindow(list, TRUE);
    SetFocus(list);
  }
  return 1;
}

// Leaves the choice in install_guid: empty for a new instance, else the entry of the selected one.
// Clearing it first drops a value from an earlier visit to the page.
void CWizard::sbs::on_ok() {
  CSetupSettings& s = settings();
  s.install_guid.clear();  // a new instance
  if (IsDlgButtonChecked(window_, IDC_INSTANCE_MAINTAIN) == BST_CHECKED) {
    HWND list = GetDlgItem(window_, IDC_INSTANCE_LIST);
    // Index 0 is the fallback when no row is selected or the item cannot be read, so maintaining
    // then means the first instance.
    size_t position = 0;
    int row = ListView_GetNextItem(list, -1, LVNI_SELECTED);
    if (row >= 0) {
      LVITEMW item = {};
      item.mask = LVIF_PARAM;
      item.iItem = row;
      if (ListView_GetItem(list, &item)) position = size_t(item.lParam);
    }
    // With no installed instances even index 0 is out of range, and install_guid stays empty.
    if (position < s.installed_instances.size()) s.install_guid = s.installed_instances[position];
  }
  result_ = accepted;
}
