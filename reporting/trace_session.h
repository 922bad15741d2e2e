// One trace of the launcher: whether it is on, the file it goes to, and the
// lock that keeps its records whole. The process keeps one (trace.cpp); unit
// tests make their own. Never throws to its callers.
#pragma once
#include <windows.h>

#include <cstdarg>

#include "foundation/stringx.h"

namespace lk {

class trace_session {
 public:
  trace_session();
  ~trace_session();
  trace_session(const trace_session&) = delete;
  trace_session& operator=(const trace_session&) = delete;

  // Reads the switch (the key HKEY_CURRENT_USER\LKlogit opens) and the file
  // name ("FileNamePath", else the desktop's setuptrace<pid>.bin); writes
  // the header when the file does not exist yet. Off when the key is missing.
  void start();
  bool enabled() const { return enabled_; }
  const stringx& file_name() const { return file_name_; }

  // One entry: the record "category|subcategory|", then the details with
  // their line breaks flattened and CR LF appended. Does nothing when off;
  // never throws; the caller's last error is left as it was.
  void entry(const wchar_t* category, const wchar_t* subcategory, const wchar_t* format, ...);
  void ventry(const wchar_t* category, const wchar_t* subcategory, const wchar_t* format, va_list args);

  // Appends one record: the text in the thread's ANSI code page, cut at
  // 16384 bytes. A file that cannot be opened drops the record silently.
  void write_record(const wchar_t* text);

 private:
  void write_header();
  // write_record of a printf-style text.
  void write_formatted(const wchar_t* format, ...);

  bool enabled_ = false;
  stringx file_name_;
  CRITICAL_SECTION lock_;
};

// The details line of an entry: formatted, at most 16381 characters, one
// trailing LF and then one trailing CR removed, every other line break (a
// CR LF pair, a lone CR or LF) made one "_", CR LF appended.
stringx trace_details_line(const wchar_t* format, va_list args);

}  // namespace lk
