// copy_file: one or more attempts, each opening the source and the target
// afresh, reported to the copy callback as the codes in file_copy.h say.
#include "foundation/file_copy.h"

#include <windows.h>

#include <memory>
#include <new>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/file_system.h"
#include "foundation/kernel_wrappers.h"
#include "foundation/os_error.h"
#include "foundation/scoped_handles.h"
#include "foundation/url_source.h"

namespace lk {
namespace {

copy_callback installed_callback = nullptr;
void* installed_context = nullptr;

constexpr std::uint64_t no_number = ~std::uint64_t(0);
constexpr unsigned default_buffer_size = 0x8000;

// Without a callback the answer is copy_continue, so no stop or repeat is ever seen. The number
// travels in two halves: 0x100000005 goes out as low 5 and high 1, and no_number as two halves of
// all ones.
int report(int code, const wchar_t* text, std::uint64_t number) {
  if (!installed_callback) return copy_continue;
  return installed_callback(installed_context, code, text, std::uint32_t(number), std::uint32_t(number >> 32));
}

// What one attempt reads from. Failures throw lk::win32_exception.
class copy_source {
 public:
  virtual ~copy_source() {}
  virtual unsigned read(void* buffer, unsigned count) = 0;
  virtual std::uint64_t size() = 0;
  // Fills the times the source has (a URL only the last write); throws
  // lk::file_exception when there are none.
  virtual void read_times(FILETIME* creation, FILETIME* access, FILETIME* write, bool* all_three) = 0;
};

[[noreturn]] void fail(const stringx& name) { throw file_exception(name); }

class local_source : public copy_source {
 public:
  local_source(const stringx& name, HANDLE h) : name_(name), handle_(h) {}
  unsigned read(void* buffer, unsigned count) override {
    DWORD got = 0;
    if (!ReadFile(handle_.get(), buffer, count, &got, nullptr)) fail(name_);
    return got;
  }
  std::uint64_t size() override {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(handle_.get(), &size)) fail(name_);
    return std::uint64_t(size.QuadPart);
  }
  void read_times(FILETIME* creation, FILETIME* access, FILETIME* write, bool* all_three) override {
    if (!GetFileTime(handle_.get(), creation, access, write)) fail(name_);
    *all_three = true;
  }

 private:
  stringx name_;
  scoped_file_handle handle_;
};

class url_copy_source : public copy_source {
 public:
  explicit url_copy_source(std::unique_ptr<url_source> source) : source_(std::move(source)) {}
  unsigned read(void* buffer, unsigned count) override { return source_->read(buffer, count); }
  std::uint64_t size() override { return source_->size(); }
  void read_times(FILETIME*, FILETIME*, FILETIME* write, bool* all_three) override {
    *write = source_->last_write_time();
    *all_three = false;
  }

 private:
  std::unique_ptr<url_source> source_;
};

// Opens the source for reading; 0 or the Windows error.
DWORD open_source(const stringx& name, std::unique_ptr<copy_source>* out) {
  if (is_internet_url_name(name)) {
    std::unique_ptr<url_source> url;
    DWORD error = open_url_source(name, &url);
    if (error == 0) out->reset(new url_copy_source(std::move(url)));
    return error;
  }
  // Sharing for reading only makes the open fail while another process has the file open for
  // writing, so a file is not copied while it changes.
  HANDLE h = create_file(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError();
  out->reset(new local_source(name, h));
  return 0;
}

// The kind decides what copy_steps does next: succeeded and failed are reported to the callback
// and may be repeated, while skipped and not_opened end the copy at once. The error has no meaning
// after success.
struct attempt_result {
  enum kind_t { succeeded, failed, skipped, not_opened } kind;
  std::uint64_t total;
  DWORD error;
};

// Holds references only, so both names must outlive the job. One job serves all attempts of a
// copy, which is how a cleared preserve_times carries over to the repeats.
struct copy_job {
  const stringx& source;
  const stringx& target;
  unsigned buffer_size;
  bool preserve_times;  // switched off for good when the source has none

  attempt_result attempt();
  bool pump(copy_source& from, HANDLE to, std::uint64_t* total, DWORD* error);
};

// Reads and writes block by block; false when a step failed or the callback
// cancelled, with the cause in *error.
bool copy_job::pump(copy_source& from, HANDLE to, std::uint64_t* total, DWORD* error) {
  std::vector<char> buffer(buffer_size);
  for (;;) {
    unsigned got = 0;
    // A read failure becomes a return value here, so that the attempt still ends in a copy_failed
    // report and the callback can ask for another try. Left to propagate, it would end the whole
    // copy.
    try {
      got = from.read(buffer.data(), buffer_size);
    } catch (const win32_exception& e) {
      *error = DWORD(e.code());
      return false;
    }
    // Zero bytes mark the end of the source. An empty source therefore succeeds with a total of 0
    // and without any progress report.
    if (got == 0) return true;
    DWORD written = 0;
    BOOL wrote = WriteFile(to, buffer.data(), got, &written, nullptr);
    // A short write counts as a failure too. WriteFile has then reported success and left no error
    // of its own, hence the substitute ERROR_WRITE_FAULT.
    if (!wrote || written != got) {
      *error = wrote ? ERROR_WRITE_FAULT : GetLastError();
      return false;
    }
    *total += got;
    // The total already includes the block just written. With 32768-byte blocks that each read
    // fills, a 70000-byte source reports 32768, 65536 and 70000; a stop at the second leaves 65536
    // bytes in the target.
    if (report(copy_progress, nullptr, *total) == copy_stop) {
      *error = ERROR_CANCELLED;
      return false;
    }
  }
}

attempt_result copy_job::attempt() {
  std::unique_ptr<copy_source> from;
  // The source is opened before the target, because creating the target empties an existing file.
  // A source that cannot be opened thus leaves the old target untouched.
  if (DWORD error = open_source(source, &from)) return {attempt_result::not_opened, 0, error};

  FILETIME creation = {}, access = {}, write = {};
  bool all_times = false;
  if (preserve_times) {
    try {
      from->read_times(&creation, &access, &write, &all_times);
    } catch (const file_exception&) {
      preserve_times = false;
    }
  }
  // The size serves the callback alone, so it is not queried when none is installed. A failed
  // query is reported as all ones and does not stop the copy; the answer to this report is
  // ignored.
  if (installed_callback) {
    std::uint64_t size = no_number;
    try {
      size = from->size();
    } catch (const win32_exception&) {
    }
    report(copy_source_size, nullptr, size);
  }

  // CREATE_ALWAYS truncates whatever an earlier attempt wrote, so a repeat starts again from an
  // empty file.
  scoped_file_handle to(create_file(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!to.valid()) return {attempt_result::not_opened, 0, GetLastError()};
  if (report(copy_target_created, nullptr, no_number) == copy_stop) return {attempt_result::skipped, 0, ERROR_CANCELLED};

  std::uint64_t total = 0;
  DWORD error = 0;
  bool ok = pump(*from, to.get(), &total, &error);
  // The times go on after the last write, since later writes would move the last-write time again.
  // A null pointer leaves that time of the target as it is, which is the case for creation and
  // access when the source is a URL.
  if (ok && preserve_times) {
    // Times that cannot be set do not make the copy fail.
    SetFileTime(to.get(), all_times ? &creation : nullptr, all_times ? &access : nullptr, &write);
  }
  // Closed here rather than by the owner, so that a failed flush counts.
  if (!CloseHandle(to.release()) && ok) {
    // Reached only when the pump succeeded, so a close error never replaces an earlier read, write
    // or cancel error.
    ok = false;
    error = GetLastError();
  }
  return {ok ? attempt_result::succeeded : attempt_result::failed, total, error};
}

bool copy_steps(const stringx& source, const stringx& target, unsigned buffer_size, bool preserve_times) {
  // A bare file name goes to the current folder, which needs no creating.
  stringx folder = target.path_directory();
  if (!folder.empty()) {
    // On failure create_directory_tree has already left the cause in last_os_error.
    if (!create_directory_tree(folder)) return false;
    if (!path_exists(folder, exists_as_file | exists_as_folder)) {
      if (last_os_error == 0) last_os_error = ERROR_PATH_NOT_FOUND;
      return false;
    }
  }
  last_os_error = 0;
  // Both names are sent outside the loop, so a repeated copy does not announce them again.
  report(copy_source_name, source.c_str(), no_number);
  report(copy_target_name, target.c_str(), no_number);

  copy_job job{source, target, buffer_size ? buffer_size : default_buffer_size, preserve_times};
  // Runs until the callback stops answering copy_again. Nothing here limits the repeats, and a
  // successful copy is repeated too if asked, so the callback has to do the counting.
  for (;;) {
    attempt_result result = job.attempt();
    // These outcomes get no copy_succeeded or copy_failed report, so the callback has no chance to
    // ask for a repeat.
    if (result.kind == attempt_result::not_opened || result.kind == attempt_result::skipped) {
      last_os_error = std::int32_t(result.error);
      return false;
    }
    bool ok = result.kind == attempt_result::succeeded;
    if (report(ok ? copy_succeeded : copy_failed, nullptr, result.total) == copy_again) continue;
    last_os_error = ok ? 0 : std::int32_t(result.error);
    return ok;
  }
}

}  // namespace

void set_copy_callback(copy_callback callback, void* context) {
  installed_callback = callback;
  installed_context = context;
}

bool copy_file(const stringx& source, const stringx& target, unsigned buffer_size, bool preserve_times) {
  last_os_error = 0;
  try {
    return copy_steps(source, target, buffer_size, preserve_times);
  } catch (const win32_exception& e) {
    last_os_error = std::int32_t(e.code());
  } catch (const std::bad_alloc&) {
    last_os_error = ERROR_NOT_ENOUGH_MEMORY;
  } catch (...) {
    // Also takes in whatever else the steps throw, including an exception from the installed
    // callback, to keep the promise that nothing escapes.
    last_os_error = ERROR_INTERNAL_ERROR;
  }
  return false;
}

}  // namespace lk
