// The two option passes and the command lines the launcher builds.
#include "launcher/options.h"

#include "launcher/option_parser.h"
#include "transfer/source_names.h"

namespace {

// Value options whose value is a path lose one pair of quotes.
stringx value_of(option_parser& p, const wchar_t* name, bool* found) {
  // Starts empty because find_option writes it only on a match; found tells an absent option from
  // one given without a value.
  stringx v;
  *found = p.find_option(name, &v, false, true);
  return lk::unquote(v);
}

// The early value options in their order: the field the value goes to,
// the flag their presence sets, and whether an empty value is taken too.
struct early_value_option {
  const wchar_t* name;
  stringx CSetupSettings::*field;
  bool CSetupSettings::*flag;
  bool empty_counts;
};
const early_value_option kEarlyValues[] = {
    {L"tempdisk1folder:", &CSetupSettings::temp_folder, &CSetupSettings::is_clone, true},
    {L"extract_all:", &CSetupSettings::temp_folder, &CSetupSettings::extract_all, true},
    {L"media_path:", &CSetupSettings::source_folder, nullptr, false},
    {L"installfromweb:", &CSetupSettings::source_folder, &CSetupSettings::from_internet, false},
    {L"LK_OriginalLauncher:", &CSetupSettings::original_launcher, nullptr, false},
};

// The early flags, all exact.
struct early_flag_option {
  const wchar_t* name;
  bool CSetupSettings::*field;
};
const early_flag_option kEarlyFlags[] = {
    {L"runfromtemp", &CSetupSettings::run_from_temp},
    {L"s", &CSetupSettings::silent},
    {L"auto", &CSetupSettings::automatic},
    {L"no_engine", &CSetupSettings::no_engine},
};

}  // namespace

void parse_early_options(CSetupSettings& s, const stringx& launcher_path, const stringx& command_line) {
  s.launcher_path = launcher_path;
  s.source_folder = launcher_path.path_directory();
  // This pass only reads: what it consumes is not looked at again.
  option_parser p(command_line);
  bool found = false;
  stringx v;

  if (p.find_option(L"delayedstart:", &v, false, true)) s.delay_seconds = int(lk::wcs_to_long(v.c_str(), nullptr, 10));
  for (const auto& o : kEarlyValues) {
    v = value_of(p, o.name, &found);
    if (!found) continue;
    if (o.flag) s.*o.flag = true;
    if (o.empty_counts || !v.empty()) s.*o.field = v;
  }
  for (const auto& f : kEarlyFlags)
    if (p.find_option(f.name, nullptr, true, false)) s.*f.field = true;

  if (!s.from_internet && lk::is_internet_url(s.source_folder)) s.from_internet = true;
  const bool web_option = p.find_option(L"installfromweb:", nullptr, false, false);
  if (web_option && lk::is_file_url(s.source_folder)) s.source_folder = lk::file_url_to_path(s.source_folder);
}

void parse_options(CSetupSettings& s, stringx& command_line) {
  option_parser p(command_line);
  stringx v;
  bool found = false;

  if (p.find_option(L"l", &v, false, true)) s.command_line_language = langid(parse_number_value(v));
  v = value_of(p, L"ig", &found);
  if (found) s.install_guid = v;

  struct flag_option {
    const wchar_t* name;
    bool CSetupSettings::*field;
    bool consume;
  };
  static const flag_option flags[] = {
      {L"no_engine", &CSetupSettings::no_engine, false},
      {L"s", &CSetupSettings::silent, false},
      {L"auto", &CSetupSettings::automatic, false},
      {L"hide_progress", &CSetupSettings::hide_progress, true},
      {L"hide_splash", &CSetupSettings::hide_splash_image, true},
      {L"hide_usd", &CSetupSettings::hide_instance_page, true},
  };
  for (const auto& f : flags)
    if (p.find_option(f.name, nullptr, true, f.consume)) s.*f.field = true;

  // reboot and package: are value options whose value is ignored, so any
  // word that begins with their names sets them.
  if (p.find_option(L"reboot", nullptr, false, false)) s.reboot = true;
  // "package" without its colon: any word that begins with the name counts.
  if (p.find_option(L"package", nullptr, false, false)) s.from_package = true;
  if (p.find_option(L"f2", &v, false, false)) s.engine_log_option = lk::unquote(v);

  static const flag_option late_flags[] = {
      {L"no_deleter", &CSetupSettings::keep_files, true},
      {L"no_selfdeleter", &CSetupSettings::no_self_delete, true},
      {L"clone_wait", &CSetupSettings::clone_wait, true},
      {L"show_err_dlg", &CSetupSettings::show_error_dialog, true},
      {L"show_err_msg", &CSetupSettings::show_error_message, true},
      {L"show_err_msg_invalid_identity", &CSetupSettings::show_identity_error, true},
  };
  for (const auto& f : late_flags)
    if (p.find_option(f.name, nullptr, true, f.consume)) s.*f.field = true;

  // The early options are only removed here; their values were read before.
  // Every occurrence goes: a repeated media_path: (the user's and the one
  // the relaunch appends) must not reach the engine.
  static const wchar_t* const early_values[] = {L"delayedstart:", L"tempdisk1folder:", L"extract_all:",
                                                L"media_path:", L"installfromweb:", L"LK_OriginalLauncher:"};
  for (const wchar_t* name : early_values) p.consume_all(name, false);
  p.consume_all(L"runfromtemp", true);
  p.consume_all(L"LK_temp", true);

  command_line = p.remaining_command_line();
  command_line.trim(L"\r\n\t ");
}

stringx relaunch_command_line(const stringx& copy_path, const stringx& command_line,
                              const stringx& launcher_path, const stringx& temp_folder) {
  stringx media = launcher_path.path_directory(true);
  media.add_backslash();
  stringx temp(temp_folder);
  temp.add_backslash();
  return stringx::formatted(L"\"%s\" %s -media_path:\"%s\" -tempdisk1folder:\"%s\" -LK_OriginalLauncher:\"%s\"",
                            copy_path.c_str(), command_line.c_str(), media.c_str(), temp.c_str(),
                            launcher_path.c_str());
}

stringx restart_command_line(const CSetupSettings& s, const stringx& command_line) {
  option_parser p(command_line);
  if (!p.find_option(L"LK_temp", nullptr, true, true)) return command_line;
  // The copy's own options go (their first occurrence, as the copy added them).
  const struct {
    const wchar_t* name;
    bool exact;
  } copy_options[] = {
      {L"no_selfdeleter", true}, {L"tempdisk1folder:", false}, {L"runfromtemp", true}, {L"media_path:", false}};
  for (const auto& o : copy_options) p.find_option(o.name, nullptr, o.exact, true);
  stringx package, original;
  p.find_option(L"package:", &package, false, true);
  p.find_option(L"LK_OriginalLauncher:", &original, false, true);
  const stringx quoted = stringx::formatted(L"\"%s\"", lk::unquote(s.from_package ? package : original).c_str());
  stringx out = p.remaining_command_line();
  int at = out.find(s.launcher_path.c_str());
  if (at < 0 || s.launcher_path.empty()) return out;
  int len = s.launcher_path.length();
  // A path that is already quoted keeps one pair of quotes, not two.
  if (at > 0 && out[std::size_t(at - 1)] == L'"' && at + len < out.length() && out[std::size_t(at + len)] == L'"') {
    --at;
    len += 2;
  }
  out.replace(at, len, quoted.c_str());
  return out;
}
