// Writing the trace file: the switch and file name, the header of a new
// file, entries of two records each, and records appended one at a time
// under the session's lock.
#include "reporting/trace_session.h"

#include <vector>

#include "foundation/file_system.h"
#include "foundation/registry.h"
#include "foundation/system_folders.h"
#include "foundation/url_user_info.h"
#include "reporting/report_io.h"
#include "reporting/trace_format.h"

namespace lk {

namespace {

constexpr int kMaxDetailChars = 16381;
const wchar_t kNotice[] =
    L"Larkspan Setup Launcher trace. The records are scrambled; read them with \"lkpack trace-decode\".\r\n\r\n";

// Holds the critical section for one record, also when an exception passes.
class lock_guard {
 public:
  explicit lock_guard(CRITICAL_SECTION& cs) : cs_(cs) { EnterCriticalSection(&cs_); }
  ~lock_guard() { LeaveCriticalSection(&cs_); }
  lock_guard(const lock_guard&) = delete;
  lock_guard& operator=(const lock_guard&) = delete;

 private:
  CRITICAL_SECTION& cs_;
};

}  // namespace

stringx trace_details_line(const wchar_t* format, va_list args) {
  stringx details;
  details.vformat(format, args);
  // Sources and targets may be URLs with a user's password in them; the
  // trace keeps the user name and masks the password, as for the
  // credential fields.
  details = lk::url_user_info::mask_passwords(details);
  if (details.length() > kMaxDetailChars) details.erase(kMaxDetailChars);
  details.remove_last_if(L'\n');
  details.remove_last_if(L'\r');
  // A CR LF pair inside the text is one line break and becomes one "_";
  // a lone CR or LF becomes "_" as well.
  details.replace_all(L"\r\n", L"_");
  for (wchar_t& c : details)
    if (c == L'\r' || c == L'\n') c = L'_';
  details.append(L"\r\n");
  return details;
}

trace_session::trace_session() { InitializeCriticalSection(&lock_); }
trace_session::~trace_session() { DeleteCriticalSection(&lock_); }

void trace_session::start() {
  report_io::error_state_scope keep_errors;
  const stringx key = L"LKlogit";
  enabled_ = registry_key_exists(HKEY_CURRENT_USER, key);
  if (!enabled_) return;
  file_name_ = read_registry_string(HKEY_CURRENT_USER, key, L"FileNamePath", L"");
  if (file_name_.empty())
    file_name_.format(L"%ssetuptrace%d.bin", desktop_folder().c_str(), int(GetCurrentProcessId()));
  if (path_exists(file_name_, exists_as_file | exists_as_folder)) return;
  write_header();
}

void trace_session::write_header() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  stringx exe = report_io::module_path();
  unsigned v[4];
  report_io::file_version(exe, v);
  write_record(L"FormatVersion=00000112\r\n\r\n");
  write_record(kNotice);
  write_formatted(L"TraceStarted: %.2ld/%.2ld/%.2ld %.2ld:%.2ld:%.2ld\r\n", long(now.wMonth), long(now.wDay),
                  long(now.wYear), long(now.wHour), long(now.wMinute), long(now.wSecond));
  write_formatted(L"SetupExe: %ls\r\n", exe.c_str());
  write_formatted(L"SetupExeVersion: %ld.%ld.%ld.%ld\r\n", long(v[0]), long(v[1]), long(v[2]), long(v[3]));
  write_record(L"\r\nTraceData:\r\n");
  write_record(L"Category|SubCategory|Details\r\n");
}

void trace_session::entry(const wchar_t* category, const wchar_t* subcategory, const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  ventry(category, subcategory, format, args);
  va_end(args);
}

void trace_session::ventry(const wchar_t* category, const wchar_t* subcategory, const wchar_t* format,
                           va_list args) {
  if (!enabled_) return;
  report_io::error_state_scope keep_errors;
  try {
    write_formatted(L"%ls|%ls|", category, subcategory);
    write_record(trace_details_line(format, args).c_str());
  } catch (...) {
    write_record(L"LKException|LKTracingInternal_TraceEx\r\n");
  }
}

void trace_session::write_formatted(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  stringx text;
  text.vformat(format, args);
  va_end(args);
  write_record(text.c_str());
}

void trace_session::write_record(const wchar_t* text) {
  report_io::error_state_scope keep_errors;
  lock_guard hold(lock_);
  try {
    std::vector<char> bytes = stringx(text).to_bytes(platform::thread_ansi_code_page());
    std::vector<std::uint8_t> record = trace_format::encode_record(bytes.data(), bytes.size());
    report_io::append_file file;
    if (file.open(file_name_)) file.append(record.data(), DWORD(record.size()));
  } catch (...) {
    // Out of memory for one record: the record is lost, the trace goes on.
  }
}

}  // namespace lk
