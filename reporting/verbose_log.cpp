// Writing the verbose log: the switch read once per process, the log's
// location, the line format, and appending UTF-16 text with its BOM.
#include "reporting/verbose_log.h"

#include <cstdarg>
#include <vector>

#include "foundation/registry.h"
#include "foundation/url_user_info.h"
#include "reporting/report_io.h"
#include "reporting/verbose_log_line.h"

namespace lk {

namespace {

const wchar_t kSettingsKey[] = L"SOFTWARE\\Larkspan\\23.0\\Professional";

struct log_state {
  bool switch_read = false;
  bool on = false;
  stringx file_name;
};

// Never destroyed, so a message written while the process ends still works.
log_state& state() {
  static log_state* s = new log_state;
  return *s;
}

// Reads the switch and the log's location at the first message.
bool log_is_on() {
  log_state& s = state();
  if (s.switch_read) return s.on;
  s.switch_read = true;
  const stringx key = kSettingsKey;
  s.on = read_registry_dword(HKEY_CURRENT_USER, key, L"DoVerboseLogging", 0) == 1;
  if (!s.on) return false;
  stringx folder = read_registry_string(HKEY_CURRENT_USER, key, L"VerboseLogPath", L"");
  if (folder.empty()) folder = report_io::module_path().path_directory();
  s.file_name = folder.append_path(L"Larkspan.log");
  return true;
}

stringx date_time_text(const SYSTEMTIME& t, bool date) {
  wchar_t buffer[128] = {};
  int n = date ? GetDateFormatW(LOCALE_SYSTEM_DEFAULT, 0, &t, L"M-d-yyyy", buffer, 128)
               : GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, 0, &t, L"hh':'mm':'ss tt", buffer, 128);
  return n > 0 ? stringx(buffer) : stringx();
}

// An empty file gets the byte-order mark first, so the log opens as
// UTF-16 in an editor; the mark and the line go out in one write.
void append_line(const stringx& file_name, const stringx& line) {
  report_io::append_file file;
  if (!file.open(file_name)) return;
  std::vector<char> bytes;
  if (file.size() == 0) bytes = {char(0xFF), char(0xFE)};
  std::vector<char> text = line.to_bytes(1200);
  bytes.insert(bytes.end(), text.begin(), text.end());
  file.append(bytes.data(), DWORD(bytes.size()));
}

}  // namespace

stringx source_label_tail(const wchar_t* source_label) {
  stringx label(source_label ? source_label : L"");
  label.replace_all(L"/", L"\\");
  int last = label.rfind(L'\\');
  if (last < 0) return label;
  int before = last > 0 ? label.rfind(L'\\', last - 1) : -1;
  return label.substr(before + 1);
}

stringx verbose_log_line(const SYSTEMTIME& local_time, const wchar_t* message, const wchar_t* source_label, int line) {
  // The log stays on disk: a URL's password never goes into it.
  const stringx text = lk::url_user_info::mask_passwords(stringx(message ? message : L""));
  return stringx::formatted(L"%s[%s]: %s  --  File: %s, Line: %d\r\n", date_time_text(local_time, true).c_str(),
                            date_time_text(local_time, false).c_str(), text.c_str(),
                            source_label_tail(source_label).c_str(), line);
}

void reset_verbose_log_for_testing() { state() = log_state(); }

void verbose_log(const wchar_t* message, const wchar_t* source_label, int line) {
  report_io::error_state_scope keep_errors;
  try {
    if (!log_is_on()) return;
    SYSTEMTIME now;
    GetLocalTime(&now);
    append_line(state().file_name, verbose_log_line(now, message, source_label, line));
  } catch (...) {
    // Out of memory: the line is lost, the caller never learns of it.
  }
}

void verbose_log_format(const wchar_t* source_label, int line, const wchar_t* format, ...) {
  report_io::error_state_scope keep_errors;
  try {
    if (!log_is_on()) return;
    va_list args;
    va_start(args, format);
    stringx message;
    message.vformat(format, args);
    va_end(args);
    verbose_log(message.c_str(), source_label, line);
  } catch (...) {
  }
}

}  // namespace lk
