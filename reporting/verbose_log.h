// The plain-text debug log of the prerequisite machinery ("Larkspan.log",
// UTF-16), switched on per user in the registry. Every call is silent: no
// error reaches the caller and the thread's last error is left as it was.
#pragma once

namespace lk {

// Appends "date[time]: message  --  File: folder\file, Line: n" when the log
// is on. source_label is the caller's source path; its last two components
// are written.
void verbose_log(const wchar_t* message, const wchar_t* source_label, int line);
// The same with a printf-style message (Microsoft meanings, never cut);
// nothing is formatted when the log is off.
void verbose_log_format(const wchar_t* source_label, int line, const wchar_t* format, ...);

}  // namespace lk

// The calling file and line as the source position.
#define LK_VERBOSE_LOG(message) ::lk::verbose_log((message), L"" __FILE__, __LINE__)
#define LK_VERBOSE_LOG_FORMAT(...) ::lk::verbose_log_format(L"" __FILE__, __LINE__, __VA_ARGS__)
