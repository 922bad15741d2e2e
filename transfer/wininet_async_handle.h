// One asynchronous WinINet handle (request, connection or URL) with the two
// events its status callback sets, the error of the last completed operation,
// the wait timeout and a reference count. The callback runs on WinINet's
// threads and touches only the handle, the error and the events.
#pragma once
#include <windows.h>
#include <wininet.h>

#include <atomic>

#include "foundation/scoped_handles.h"

namespace lk {

class wininet_async_handle {
 public:
  wininet_async_handle();
  virtual ~wininet_async_handle();
  wininet_async_handle(const wininet_async_handle&) = delete;
  wininet_async_handle& operator=(const wininet_async_handle&) = delete;

  // One reference for the owner, one more while a WinINet handle is live.
  virtual long add_ref();
  // Drops a reference; at 1 the handle is closed, at 0 the object deletes
  // itself. Returns the references left. Only for objects made with new.
  virtual long release();
  // Finishes a call that may have gone asynchronous: the system's last error
  // 0 means it completed at once (true); ERROR_IO_PENDING waits for `event`
  // while dispatching the thread's messages; anything else is false. A wait
  // beyond `timeout` gives 12002 and closes the handle unless asked not to.
  // On false the error is the system's last error.
  virtual bool wait_for_completion(DWORD timeout, HANDLE event, bool leave_open_on_timeout);
  // Called on WinINet's thread when a request completed successfully.
  virtual bool on_request_complete(DWORD error);

  // Closes the WinINet handle, waiting for WinINet to report it closed.
  // A close that does not finish within the timeout stays pending: late
  // notifications of that handle are ignored, and the destructor waits.
  void close_handle();

  HINTERNET handle() const { return handle_; }
  DWORD error() const { return error_; }
  DWORD timeout() const { return timeout_; }
  void set_timeout(DWORD ms) { timeout_ = ms; }
  HANDLE completion_event() const { return completion_event_.get(); }
  long reference_count() const { return refs_; }

  // The one status callback of every handle; the context is the object.
  static void CALLBACK status_callback(HINTERNET handle, DWORD_PTR context, DWORD status, LPVOID info,
                                       DWORD info_length);
  DWORD_PTR context() { return reinterpret_cast<DWORD_PTR>(this); }

  // Takes a handle returned by WinINet or announced by the callback; the
  // first sight of a handle takes its reference.
  void store_handle(HINTERNET handle);

 protected:
  void set_error(DWORD error) { error_ = error; }
  // Told when a close is left pending: buffers WinINet may still write
  // into must outlive it.
  virtual void on_close_pending() {}
  // Waits (bounded) until WinINet has reported every pending close.
  void wait_for_pending_closes();

 private:
  std::atomic<HINTERNET> handle_{nullptr};
  std::atomic<bool> handle_counted_{false};
  std::atomic<DWORD> error_{0};
  std::atomic<long> refs_{1};
  static const int kMaxPending = 16;
  bool is_pending_close(HINTERNET handle) const;
  std::atomic<HINTERNET> pending_[kMaxPending] = {};
  scoped_kernel_handle completion_event_;
  scoped_kernel_handle closing_event_;
  DWORD timeout_ = 30000;
};

}  // namespace lk
