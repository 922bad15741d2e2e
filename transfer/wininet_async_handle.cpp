// The asynchronous WinINet handle: status callback, completion waits that
// keep the thread's windows alive, and closing that outlasts late callbacks.
#include "transfer/wininet_async_handle.h"

#include "foundation/process_launch.h"
#include "transfer/wininet_api.h"

namespace lk {

wininet_async_handle::wininet_async_handle()
    : completion_event_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      closing_event_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

wininet_async_handle::~wininet_async_handle() {
  if (handle_) close_handle();
  wait_for_pending_closes();
}

long wininet_async_handle::add_ref() { return ++refs_; }

long wininet_async_handle::release() {
  long left = --refs_;
  if (left == 1 && handle_counted_) {
    close_handle();  // drops the handle's reference too, and deletes
    return 0;
  }
  if (left == 0) delete this;
  return left;
}

bool wininet_async_handle::on_request_complete(DWORD) { return false; }

bool wininet_async_handle::is_pending_close(HINTERNET handle) const {
  if (!handle) return false;
  for (const auto& slot : pending_)
    if (slot == handle) return true;
  return false;
}

void wininet_async_handle::wait_for_pending_closes() {
  // A closing notification names this object, so the memory must outlive it.
  for (int i = 0; i < 60; ++i) {
    bool any = false;
    for (const auto& slot : pending_) any = any || slot != nullptr;
    if (!any) return;
    wait_dispatching_messages(closing_event_.get(), 1000);
  }
}

void wininet_async_handle::store_handle(HINTERNET handle) {
  if (!handle) return;
  handle_ = handle;
  if (!handle_counted_.exchange(true)) add_ref();
}

void CALLBACK wininet_async_handle::status_callback(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID info,
                                                    DWORD info_length) {
  auto* self = reinterpret_cast<wininet_async_handle*>(context);
  if (!self || !info) return;
  if (status == INTERNET_STATUS_HANDLE_CLOSING) {
    for (auto& slot : self->pending_) {
      HINTERNET expected = handle;
      if (handle && slot.compare_exchange_strong(expected, nullptr)) break;
    }
    SetEvent(self->closing_event_.get());
    return;
  }
  // Notifications of a handle already given up belong to no current call.
  if (self->is_pending_close(handle) || self->is_pending_close(*static_cast<HINTERNET*>(info))) return;
  switch (status) {
    case INTERNET_STATUS_HANDLE_CREATED:
      // Documented as an INTERNET_ASYNC_RESULT, sent by some versions as a
      // bare handle: both begin with the handle.
      self->store_handle(*static_cast<HINTERNET*>(info));
      break;
    case INTERNET_STATUS_REQUEST_COMPLETE: {
      const auto* result = static_cast<const INTERNET_ASYNC_RESULT*>(info);
      // An opened URL completes with its handle as the result.
      if (result->dwResult > 1 && !self->handle_) self->store_handle(reinterpret_cast<HINTERNET>(result->dwResult));
      if (result->dwResult == 1) {
        self->on_request_complete(0);
        self->error_ = 0;
      } else {
        self->error_ = result->dwError;
      }
      SetEvent(self->completion_event_.get());
      break;
    }
    default:
      break;
  }
}

bool wininet_async_handle::wait_for_completion(DWORD timeout, HANDLE event, bool leave_open_on_timeout) {
  DWORD pending = GetLastError();
  if (pending == 0) return true;
  if (pending != ERROR_IO_PENDING) return false;
  DWORD waited = wait_dispatching_messages(event, timeout);
  if (waited == WAIT_TIMEOUT) {
    if (!leave_open_on_timeout) close_handle();
    error_ = ERROR_INTERNET_TIMEOUT;
  } else if (waited != WAIT_OBJECT_0) {
    error_ = GetLastError();
  }
  DWORD error = error_;
  SetLastError(error);
  return error == 0;
}

void wininet_async_handle::close_handle() {
  HINTERNET handle = handle_.exchange(nullptr);
  const wininet_api* api = wininet();
  if (handle && api) {
    std::atomic<HINTERNET>* slot = nullptr;
    for (auto& s : pending_) {
      HINTERNET expected = nullptr;
      if (s.compare_exchange_strong(expected, handle)) {
        slot = &s;
        break;
      }
    }
    ResetEvent(closing_event_.get());
    if (!api->InternetCloseHandle(handle)) {
      if (slot) *slot = nullptr;
    } else if (slot) {
      DWORD start = GetTickCount();
      while (*slot == handle && GetTickCount() - start < timeout_)
        wait_dispatching_messages(closing_event_.get(), timeout_ - (GetTickCount() - start));
      if (*slot == handle) on_close_pending();
    }
  }
  // The live handle's reference goes with it; when it was the last one the
  // object is gone after this line.
  if (handle_counted_.exchange(false) && --refs_ == 0) delete this;
}

}  // namespace lk
