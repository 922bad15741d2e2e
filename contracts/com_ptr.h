// An owning reference to a COM interface: released exactly once, in the
// order the owner chooses (reset), never copied by accident.
#pragma once
#include <windows.h>
#include <unknwn.h>

template <class T>
class com_ptr {
 public:
  com_ptr() = default;
  ~com_ptr() { reset(); }
  com_ptr(const com_ptr&) = delete;
  com_ptr& operator=(const com_ptr&) = delete;

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For calls that hand out a new reference through a pointer.
  T** receive() { reset(); return &p_; }
  void** receive_void() { return reinterpret_cast<void**>(receive()); }
  void reset() {
    if (p_) {
      T* p = p_;
      p_ = nullptr;
      p->Release();
    }
  }

 private:
  T* p_ = nullptr;
};
