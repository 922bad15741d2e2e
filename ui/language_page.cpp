// The wizard's language page: the offered languages in a sorted list, the
// current one preselected; Next stores the chosen one.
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
  ui::fill_language_control(GetDlgItem(window_, IDC_LANGUAGE_LIST), false, ui::offered_languages(s), s.ui_language);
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
