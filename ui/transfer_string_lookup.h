// The transfer estimates' texts from the launcher's string lookup: the
// current language's string file or the built-in table, filled by the
// string table's own template filling.
#pragma once
#include "contracts/setup_settings.h"
#include "transfer/transfer_strings.h"

class string_table_transfer_strings : public lk::transfer_strings {
 public:
  // Looks texts up with `settings`, or with the current settings when null
  // (see set_current_settings). The settings must outlive this object.
  explicit string_table_transfer_strings(const CSetupSettings* settings = nullptr) : settings_(settings) {}

  stringx text(unsigned id) const override;
  stringx fill_positional(const stringx& templ, const wchar_t* const* args, int count) const override;
  stringx fill_in_order(const stringx& templ, const wchar_t* const* args, int count) const override;

 private:
  const CSetupSettings* settings_;
};
