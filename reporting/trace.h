// The trace file's entry points for the whole launcher: starting the trace
// at start-up, the general entry, and one call per traced event. Every call
// is silent: it never throws, never reports a failure and leaves the
// caller's last error alone; with the trace switched off it does nothing.
#pragma once
#include "foundation/cleanup_list.h"

namespace lk {

// Reads the switch once at start-up (before the first entry, before other
// threads start) and writes the header of a new trace file.
void start_tracing();
// True after start_tracing found the switch.
bool tracing_enabled();

namespace trace {

// The mask that stands for a password in the trace: eight asterisks when a
// password is set, empty when it is not. The password itself is never traced.
const wchar_t* password_mask(const wchar_t* password);

// LKSetupInit|EXEProcessBegin: the file name part of the launcher's path.
void exe_process_begin(const wchar_t* exe_file_name);

// LKSetupDLLOp|CopyDisk1FileToTempBegin / ...End: one first-disk file copied
// to the temporary folder. A negative result (an HRESULT failure) is traced
// as "Failure" with its code, any other as "Success".
void copy_disk1_file_begin(const wchar_t* source, const wchar_t* target);
void copy_disk1_file_end(long result, const wchar_t* source, const wchar_t* target);
// LKSetupDLLOp|CopyDisk1FileToTempSize: the size a first-disk file arrived
// with, so that a file cut short by its source can be told from the trace.
void copy_disk1_file_size(unsigned long long size, const wchar_t* target);

// The package header and credentials handed to the engine to open the
// cabinet. The passwords are only ever traced as their masks.
struct cab_open_request {
  const wchar_t* header_path = L"";
  const wchar_t* user = L"";
  const wchar_t* password = L"";
  const wchar_t* proxy_user = L"";
  const wchar_t* proxy_password = L"";
};
// LKSetupDLLOp|OpenCABBegin / OpenCABEnd (result as for the copy above).
void open_cab_begin(const cab_open_request& request);
void open_cab_end(long result, const cab_open_request& request);

// LKSetupDLLOp|DeleterDeleteFile / DeleterDeleteFolder: removed by clean-up.
void deleter_delete_file(const wchar_t* path);
void deleter_delete_folder(const wchar_t* path);
// The clean-up list's deletion hook: one of the two entries above per kind.
void deleter_delete(cleanup_list::entry_kind kind, const wchar_t* path);

// LKSetupDLLOp|UnhandledException: the run's error code, the exception
// code and the error text.
void unhandled_exception(long error_code, unsigned long exception_code, const wchar_t* error_text);

}  // namespace trace
}  // namespace lk

// One entry: category, subcategory and the details from a printf-style
// format with Microsoft meanings (%s is wide text). Details longer than
// 16381 characters are cut; line breaks inside them become "_".
void LKTracingInternal_TraceEx(const wchar_t* category, const wchar_t* subcategory, const wchar_t* format, ...);
// Appends one record of raw text; only the trace's own code uses it.
void write_trace_record(const wchar_t* text);
