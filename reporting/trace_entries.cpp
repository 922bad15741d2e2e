// The events the launcher traces, one function each, with the categories
// and detail formats that trace readers know. Pure: it only formats.
#include "reporting/trace.h"

#include <string>

namespace lk {
namespace trace {

namespace {
const wchar_t kOp[] = L"LKSetupDLLOp";
const wchar_t* text(const wchar_t* s) { return s ? s : L""; }

// The fields that open an end entry: "Result=Success" or, for a failure,
// "Result=Failure", an empty field and the error; each followed by a tab.
stringx result_fields(long result) {
  if (result >= 0) return L"Result=Success\t";
  return stringx::formatted(L"Result=Failure\t\tError=0x%08lx\t", result);
}

// The header and the credentials of a cabinet open, the passwords masked.
stringx cab_fields(const cab_open_request& r) {
  return stringx::formatted(L"HeaderPathFile=%s\tUser=%s\tPassword=%s\tProxyUser=%s\tProxyPassword=%s",
                            text(r.header_path), text(r.user), password_mask(r.password), text(r.proxy_user),
                            password_mask(r.proxy_password));
}
}  // namespace

// The mask has a fixed length, so it does not give away how long the password is. Null and empty
// passwords both give an empty field.
const wchar_t* password_mask(const wchar_t* password) { return password && *password ? L"********" : L""; }

void exe_process_begin(const wchar_t* exe_file_name) {
  // The name is passed as an argument and not as the format, so a percent sign in it stays plain
  // text.
  LKTracingInternal_TraceEx(L"LKSetupInit", L"EXEProcessBegin", L"EXE=%s", text(exe_file_name));
}

void copy_disk1_file_begin(const wchar_t* source, const wchar_t* target) {
  // Tabs separate the name=value fields here and in the other entries with several details.
  LKTracingInternal_TraceEx(kOp, L"CopyDisk1FileToTempBegin", L"SourceFile=%s\tTargetFile=%s", text(source),
                            text(target));
}

void copy_disk1_file_end(long result, const wchar_t* source, const wchar_t* target) {
  // The copied flag is 1 in both forms: readers of old traces expect it.
  LKTracingInternal_TraceEx(kOp, L"CopyDisk1FileToTempEnd", L"%sCopied=%ld\tSourceFile=%s\tTargetFile=%s",
                            result_fields(result).c_str(), 1L, text(source), text(target));
}

// The formatted size is a temporary that lives until the end of the whole call expression, so its
// c_str() stays valid while the entry is written.
void copy_disk1_file_size(unsigned long long size, const wchar_t* target) {
  // The number goes as text: the details' format has no 64-bit conversion.
  LKTracingInternal_TraceEx(kOp, L"CopyDisk1FileToTempSize", L"Size=%s\tTargetFile=%s",
                            stringx::formatted(L"%I64u", size).c_str(), text(target));
}

void open_cab_begin(const cab_open_request& r) {
  LKTracingInternal_TraceEx(kOp, L"OpenCABBegin", L"%s", cab_fields(r).c_str());
}

void open_cab_end(long result, const cab_open_request& r) {
  LKTracingInternal_TraceEx(kOp, L"OpenCABEnd", L"%s%s", result_fields(result).c_str(), cab_fields(r).c_str());
}

void deleter_delete(cleanup_list::entry_kind kind, const wchar_t* path) {
  const bool folder = kind == cleanup_list::folder_entry;
  LKTracingInternal_TraceEx(kOp, folder ? L"DeleterDeleteFolder" : L"DeleterDeleteFile",
                            folder ? L"Folder=%s" : L"File=%s", text(path));
}

void deleter_delete_file(const wchar_t* path) { deleter_delete(cleanup_list::file_entry, path); }

void deleter_delete_folder(const wchar_t* path) { deleter_delete(cleanup_list::folder_entry, path); }

void unhandled_exception(long error_code, unsigned long exception_code, const wchar_t* error_text) {
  // The run's code is printed as a signed decimal and the exception code as eight hex digits, so
  // an access violation reads 0xc0000005.
  LKTracingInternal_TraceEx(kOp, L"UnhandledException", L"ErrorCode=%ld\tException=0x%08lx\tErrorInformation=%s",
                            error_code, exception_code, text(error_text));
}

}  // namespace trace
}  // namespace lk
