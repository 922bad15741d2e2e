// The exception classes thrown inside the file, internet and installer
// layers (and caught there). A win32_exception carries a Windows error or an
// HRESULT; its system message is formatted on first use and shared by copies.
#pragma once
#include <exception>

#include "foundation/stringx.h"

namespace lk {

class win32_exception : public std::exception {
 public:
  // From the calling thread's GetLastError at construction.
  win32_exception();
  explicit win32_exception(long code);
  win32_exception(const win32_exception& other);
  win32_exception& operator=(const win32_exception& other);
  ~win32_exception() override;

  // The system's message text for the code, as a wide string behind the
  // narrow pointer type of the base class; empty when the system has none
  // and for code 0.
  const char* what() const noexcept override;
  const wchar_t* message() const noexcept { return reinterpret_cast<const wchar_t*>(what()); }
  long code() const { return code_; }

 private:
  struct shared_text {
    wchar_t* text = nullptr;  // LocalFree'd by the last copy
    bool formatted = false;
    long use_count = 1;
  };
  void release();

  long code_;
  shared_text* shared_;
};

class file_exception : public virtual win32_exception {
 public:
  explicit file_exception(const stringx& file_name);
  file_exception(const stringx& file_name, long code);
  const stringx& file_name() const { return file_name_; }

 private:
  stringx file_name_;
};

class internet_exception : public virtual win32_exception {
 public:
  internet_exception() : win32_exception() {}
  explicit internet_exception(long code) : win32_exception(code) {}
};

class internet_file_exception : public internet_exception, public file_exception {
 public:
  explicit internet_file_exception(const stringx& url) : win32_exception(), file_exception(url) {}
  internet_file_exception(const stringx& url, long code) : win32_exception(code), file_exception(url, code) {}
  internet_file_exception(const stringx& url, const internet_exception& cause)
      : win32_exception(cause.code()), file_exception(url, cause.code()) {}
};

// Last error captured at construction, for the default constructors above.
long current_thread_error();

}  // namespace lk

// A structured exception (access violation and the like) turned into an
// ordinary C++ exception by the translator around installer calls.
class CSehException {
 public:
  CSehException(unsigned long code, void* exception_pointers) : code_(code), pointers_(exception_pointers) {}
  virtual ~CSehException() {}
  unsigned long code() const { return code_; }
  // The EXCEPTION_POINTERS record the translator received.
  void* exception_pointers() const { return pointers_; }

 private:
  unsigned long code_;
  void* pointers_;
};
