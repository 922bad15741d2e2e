// CLKWindowImpl: a window of a class registered for a C++ type, whose
// messages go to that object's handler. The object is found through the
// window's user data, set at WM_NCCREATE from the creation parameter.
#pragma once
#include <windows.h>

// The system's window holder: just the handle.
class CLKWindow {
 public:
  HWND hwnd() const { return hwnd_; }

 protected:
  HWND hwnd_ = nullptr;
};

template <class T>
class CLKWindowImpl : public CLKWindow {
 public:
  CLKWindowImpl() = default;
  CLKWindowImpl(const CLKWindowImpl&) = delete;
  CLKWindowImpl& operator=(const CLKWindowImpl&) = delete;
  virtual ~CLKWindowImpl() {
    if (hwnd_) {
      SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
      DestroyWindow(hwnd_);
    }
  }
  virtual LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam) = 0;

 protected:
  // Registers the class `class_name` once for the module; false when that fails.
  static bool register_class(HINSTANCE module, const wchar_t* class_name) {
    WNDCLASSEXW wc = {sizeof wc};
    if (GetClassInfoExW(module, class_name, &wc)) return true;
    wc = WNDCLASSEXW{sizeof wc};
    wc.lpfnWndProc = &CLKWindowImpl::window_proc;
    wc.hInstance = module;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
    wc.lpszClassName = class_name;
    return RegisterClassExW(&wc) != 0;
  }
  bool create(HINSTANCE module, const wchar_t* class_name, HWND parent, DWORD style, DWORD ex_style, const RECT& r) {
    if (!register_class(module, class_name)) return false;
    return CreateWindowExW(ex_style, class_name, L"", style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                           nullptr, module, static_cast<CLKWindowImpl*>(this)) != nullptr;
  }

 private:
  static LRESULT CALLBACK window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) {
      auto* self = static_cast<CLKWindowImpl*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
      self->hwnd_ = hwnd;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<CLKWindowImpl*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, message, wparam, lparam);
    if (message == WM_NCDESTROY) {
      self->hwnd_ = nullptr;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      return DefWindowProcW(hwnd, message, wparam, lparam);
    }
    return self->handle_message(message, wparam, lparam);
  }
};
