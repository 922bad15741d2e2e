// The C++ library's throw helpers, as the product has them: the library's
// own raise logic_error and its kin, which carry a reference-counted string
// and bring a second string implementation into setup.exe. These raise
// small exceptions that every catch of std::exception (or of everything)
// still takes; allocation failures stay std::bad_alloc.
#include <exception>
#include <new>
#include <typeinfo>

namespace {

// The library's message (a literal of its headers, never freed).
class library_error : public std::exception {
 public:
  explicit library_error(const char* what) noexcept : what_(what ? what : "library error") {}
  const char* what() const noexcept override { return what_; }

 private:
  const char* what_;
};

}  // namespace

// Every helper the library's functexcept.o defines is defined here, so that
// object is never linked beside these.
namespace std {
void __throw_bad_exception() { throw bad_exception(); }
void __throw_bad_alloc() { throw bad_alloc(); }
void __throw_bad_array_new_length() { throw bad_array_new_length(); }
void __throw_bad_cast() { throw bad_cast(); }
void __throw_bad_typeid() { throw bad_typeid(); }
void __throw_logic_error(const char* what) { throw library_error(what); }
void __throw_domain_error(const char* what) { throw library_error(what); }
void __throw_invalid_argument(const char* what) { throw library_error(what); }
void __throw_length_error(const char* what) { throw library_error(what); }
void __throw_out_of_range(const char* what) { throw library_error(what); }
void __throw_out_of_range_fmt(const char* what, ...) { throw library_error(what); }
void __throw_runtime_error(const char* what) { throw library_error(what); }
void __throw_range_error(const char* what) { throw library_error(what); }
void __throw_overflow_error(const char* what) { throw library_error(what); }
void __throw_underflow_error(const char* what) { throw library_error(what); }
}  // namespace std
