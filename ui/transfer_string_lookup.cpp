// The string lookup behind the transfer estimates' seam.
#include "ui/transfer_string_lookup.h"

#include "ui/string_table.h"
#include "ui/text_format.h"

// Passes text requests on to the string table, using the settings in settings_ or, when that is
// null, the installed ones; templates are filled either by numbered markers or by taking arguments
// in order.
stringx string_table_transfer_strings::text(unsigned id) const {
  return settings_ ? load_string(*settings_, id) : load_string(id);
}

stringx string_table_transfer_strings::fill_positional(const stringx& templ, const wchar_t* const* args,
                                                       int count) const {
  return format_positional(templ.c_str(), args, count);
}

stringx string_table_transfer_strings::fill_in_order(const stringx& templ, const wchar_t* const* args,
                                                     int count) const {
  return format_with_texts(templ.c_str(), args, count);
}
