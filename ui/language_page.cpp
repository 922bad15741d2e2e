// The wizard's language page: the offered languages in a sorted list, the
// current one preselected; Next stores the chosen one.
#include <cwchar>

#include "resources/ui_ids.h"
#include "ui/language_list.h"
#include "ui/string_table.h"
#include "ui/wizard_pages.h"

CWizard::language::language(CWizard& wizard) : modal_page(wizard, "language") {}

unsigned CWizard::language::template_id() const {
  return wizard_.skinned_layout() ? IDD_SKIN_LANGUAGE_PAGE : IDD_LANGUAGE_PAGE;
}

void CWizard::language::on_init_dialog() {
  page::on_init_dialog();
  CSetupSettings& s = settings();
  chosen_ = s.ui_language;
  const std::vector<ui::language_entry> entries = ui::offered_languages(s);
  HWND list = GetDlgItem(window_, IDC_LANGUAGE_LIST);
  for (const auto& e : entries) {
    LRESULT at = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e.name.c_str()));
    if (at >= 0) SendMessageW(list, LB_SETITEMDATA, WPARAM(at), LPARAM(e.id));
  }
  // The list sorted itself; the current language is found by its exact name.
  const stringx current = ui::current_language_name(entries, s.ui_language);
  LRESULT selected = 0;
  const LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count && !current.empty(); ++i) {
    std::vector<wchar_t> text(size_t(SendMessageW(list, LB_GETTEXTLEN, WPARAM(i), 0)) + 1);
    SendMessageW(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text.data()));
    if (std::wcscmp(text.data(), current.c_str()) == 0) {
      selected = i;
      break;
    }
  }
  SendMessageW(list, LB_SETCURSEL, WPARAM(selected), 0);
  set_string(IDOK, IDS_NEXT);
  set_string(IDC_PAGE_CANCEL, IDS_CANCEL);
  set_string(IDC_PAGE_TITLE, IDS_LANGUAGE_TITLE);
  set_string(IDC_PAGE_SUBTITLE, IDS_LANGUAGE_SUBTITLE);
  decorate();
}

void CWizard::language::on_ok() {
  HWND list = GetDlgItem(window_, IDC_LANGUAGE_LIST);
  LRESULT at = SendMessageW(list, LB_GETCURSEL, 0, 0);
  // An empty list keeps the language the run already has.
  if (at != LB_ERR) chosen_ = langid(SendMessageW(list, LB_GETITEMDATA, WPARAM(at), 0));
  result_ = accepted;
}
