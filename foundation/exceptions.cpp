// Exception classes: lazily formatted, shared system message text.
#include "foundation/exceptions.h"

#include <windows.h>

#include "foundation/scoped_handles.h"

namespace lk {

long current_thread_error() { return long(GetLastError()); }

win32_exception::win32_exception() : code_(current_thread_error()), shared_(new shared_text) {}
win32_exception::win32_exception(long code) : code_(code), shared_(new shared_text) {}

// Copies share one text block, so the message is formatted at most once for all of them.
win32_exception::win32_exception(const win32_exception& other)
    : std::exception(other), code_(other.code_), shared_(other.shared_) {
  InterlockedIncrement(&shared_->use_count);
}

win32_exception& win32_exception::operator=(const win32_exception& other) {
  // Skipping a block already held covers self-assignment. Otherwise the new block is counted
  // before the old one is released.
  if (shared_ != other.shared_) {
    InterlockedIncrement(&other.shared_->use_count);
    release();
    shared_ = other.shared_;
  }
  code_ = other.code_;
  return *this;
}

win32_exception::~win32_exception() { release(); }

void win32_exception::release() {
  if (InterlockedDecrement(&shared_->use_count) == 0) {
    // Takes over the text before the block holding the pointer is deleted; the memory is freed at
    // the end of this scope.
    scoped_local_memory<wchar_t*> text(shared_->text);
    delete shared_;
  }
  shared_ = nullptr;
}

const char* win32_exception::what() const noexcept {
  static const wchar_t empty[1] = {0};
  if (!shared_->formatted && code_ != 0) {
    // Set before the call, so a code without system text is looked up once and then yields the
    // empty string.
    shared_->formatted = true;
    // Formatting may change the thread's last error, which a handler may still want to read after
    // asking for the message.
    DWORD saved = GetLastError();
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, DWORD(code_), 0, reinterpret_cast<LPWSTR>(&shared_->text), 0, nullptr);
    SetLastError(saved);
  }
  return reinterpret_cast<const char*>(shared_->text ? shared_->text : empty);
}

file_exception::file_exception(const stringx& file_name) : win32_exception(), file_name_(file_name) {}
file_exception::file_exception(const stringx& file_name, long code) : win32_exception(code), file_name_(file_name) {}

}  // namespace lk
