// Reading another process's controls. Messages whose answers carry no
// pointer (state, position, counts) are sent directly; list-box and combo
// texts are marshalled by the system; list-view rows need a buffer inside
// the target process; the font is read by the hook of lkgui_font.h.
#include "tests/tools/lkgui_query.h"

#include <commctrl.h>

#include <cstdio>

#include "foundation/scoped_handles.h"
#include "tests/tools/lkgui_font.h"
#include "tests/tools/tool_text.h"

namespace lkgui {
namespace {

// Gives up after 2 seconds, or sooner on a hung thread. The answer starts at 0, so a question
// nobody answered reads as zero.
LRESULT send(HWND h, UINT msg, WPARAM wp = 0, LPARAM lp = 0) {
  DWORD_PTR answer = 0;
  SendMessageTimeoutW(h, msg, wp, lp, SMTO_ABORTIFHUNG, 2000, &answer);
  return LRESULT(answer);
}

std::string narrow(const std::wstring& w) { return utf8_field(w); }

// Cuts its output at 511 characters, so window texts are joined to the result with + and not
// passed through %s.
std::string format(const char* pattern, ...) {
  char buffer[512];
  va_list args;
  va_start(args, pattern);
  vsnprintf(buffer, sizeof buffer, pattern, args);
  va_end(args);
  return buffer;
}

bool is_check_or_radio(HWND h) {
  if (_wcsicmp(class_of(h).c_str(), L"Button") != 0) return false;
  switch (GetWindowLongW(h, GWL_STYLE) & BS_TYPEMASK) {
    case BS_CHECKBOX: case BS_AUTOCHECKBOX: case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: case BS_3STATE: case BS_AUTO3STATE:
      return true;
    default:
      return false;
  }
}

// The hook stays for the driver's whole run; one per thread asked about.
HHOOK hook_thread(DWORD thread) {
  // Loaded once, from the driver's own folder. A hook on another process's thread needs its
  // procedure in a DLL, which the system maps into that process. A failed load stays null, and
  // then no font is read.
  static HMODULE hook_module = [] {
    wchar_t path[MAX_PATH] = L"";
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p = path;
    p = p.substr(0, p.find_last_of(L'\\') + 1) + L"lkgui_hook.dll";
    return LoadLibraryW(p.c_str());
  }();
  static DWORD hooked_thread = 0;
  static HHOOK hook = nullptr;
  if (!hook_module) return nullptr;
  // One hook is held at a time: asking about another thread removes the previous one. The thread
  // is noted even when hooking failed, so the attempt is not repeated for its next control.
  if (hooked_thread != thread) {
    if (hook) UnhookWindowsHookEx(hook);
    auto proc = reinterpret_cast<HOOKPROC>(GetProcAddress(hook_module, "lkgui_font_hook"));
    hook = proc ? SetWindowsHookExW(WH_CALLWNDPROC, proc, hook_module, thread) : nullptr;
    hooked_thread = thread;
  }
  return hook;
}

// Face, size in points (rounded) and weight; an empty face when the
// control has no font of its own or the font could not be read.
void font_of(HWND h, std::wstring* face, int* points, int* weight) {
  *face = L"";
  *points = *weight = 0;
  // Made on the first call and kept until the driver ends; the name lets another process open the
  // same memory.
  static lk::scoped_kernel_handle block(
      CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(font_request), kFontBlockName));
  static auto* req = block.valid() ? static_cast<font_request*>(MapViewOfFile(block.get(), FILE_MAP_WRITE, 0, 0, 0))
                                   : nullptr;
  if (!req || !hook_thread(GetWindowThreadProcessId(h, nullptr))) return;
  // Clearing comes before the window is filled in, and both before the question is sent; otherwise
  // the answer for the previous control could pass for this one's.
  ZeroMemory(req, sizeof *req);
  req->window = h;
  static const UINT question = RegisterWindowMessageW(kFontQuestion);
  send(h, question);
  // Allows 40 short sleeps, nominally 200 ms, for the flag to appear once the send has returned.
  for (int i = 0; i < 40 && !req->answered; ++i) Sleep(5);
  if (!req->answered || !req->has_font) return;
  *face = req->font.lfFaceName;
  // A negative height is a character height, a positive one a cell height; the sign is dropped. 13
  // pixels at 96 per inch give (936 + 48) / 96 = 10 points, the added half rounding 9.75 up.
  int height = req->font.lfHeight < 0 ? -req->font.lfHeight : req->font.lfHeight;
  *points = req->pixels_per_inch ? (height * 72 + req->pixels_per_inch / 2) / req->pixels_per_inch : 0;
  *weight = req->font.lfWeight;
}

// A buffer inside another process, for list-view messages that point at one.
class remote_buffer {
 public:
  remote_buffer(HWND owner, SIZE_T size) : size_(size) {
    DWORD pid = 0;
    GetWindowThreadProcessId(owner, &pid);
    process_.reset(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid));
    if (process_.valid()) at_ = VirtualAllocEx(process_.get(), nullptr, size, MEM_COMMIT, PAGE_READWRITE);
  }
  ~remote_buffer() {
    // The process handle is still open here, since members are destroyed after this body.
    // MEM_RELEASE requires a size of 0.
    if (at_) VirtualFreeEx(process_.get(), at_, 0, MEM_RELEASE);
  }
  bool valid() const { return at_ != nullptr; }
  char* at() const { return static_cast<char*>(at_); }
  bool write(SIZE_T offset, const void* data, SIZE_T n) {
    return offset + n <= size_ && WriteProcessMemory(process_.get(), at() + offset, data, n, nullptr);
  }
  bool read(SIZE_T offset, void* data, SIZE_T n) {
    return offset + n <= size_ && ReadProcessMemory(process_.get(), at() + offset, data, n, nullptr);
  }

 private:
  lk::scoped_kernel_handle process_;
  void* at_ = nullptr;
  SIZE_T size_;
};

const int kTextChars = 512;

// One list-view cell (or the item data, for column -1).
bool list_view_cell(HWND h, remote_buffer& buffer, int row, int column, std::wstring* text, LPARAM* data) {
  LVITEMW item = {};
  item.iItem = row;
  item.iSubItem = column < 0 ? 0 : column;
  item.mask = column < 0 ? LVIF_PARAM : LVIF_TEXT;
  // The item lies at offset 0 and its text right behind it. This pointer is an address in the
  // target process, so it must not be followed here.
  item.pszText = reinterpret_cast<wchar_t*>(buffer.at() + sizeof item);
  item.cchTextMax = kTextChars;
  if (!buffer.write(0, &item, sizeof item)) return false;
  // Item data belongs to the row, not to a column. This path writes only `data` and the other only
  // `text`, so the caller may pass null for the unused one.
  if (column < 0) {
    if (!send(h, LVM_GETITEMW, 0, LPARAM(buffer.at())) || !buffer.read(0, &item, sizeof item)) return false;
    *data = item.lParam;
    return true;
  }
  send(h, LVM_GETITEMTEXTW, WPARAM(row), LPARAM(buffer.at()));
  wchar_t chars[kTextChars + 1] = L"";
  if (!buffer.read(sizeof item, chars, kTextChars * sizeof(wchar_t))) return false;
  chars[kTextChars] = 0;
  *text = chars;
  return true;
}

bool list_view_rows(HWND h, std::vector<std::string>* lines) {
  remote_buffer buffer(h, sizeof(LVITEMW) + (kTextChars + 1) * sizeof(wchar_t));
  if (!buffer.valid()) return false;
  HWND header = HWND(send(h, LVM_GETHEADER));
  int columns = header ? int(send(header, HDM_GETITEMCOUNT)) : 1;
  // A header without columns still leaves the item's own text, so at least column 0 is reported.
  if (columns < 1) columns = 1;
  int count = int(send(h, LVM_GETITEMCOUNT));
  for (int row = 0; row < count; ++row) {
    LPARAM data = 0;
    list_view_cell(h, buffer, row, -1, nullptr, &data);
    bool selected = (send(h, LVM_GETITEMSTATE, WPARAM(row), LVIS_SELECTED) & LVIS_SELECTED) != 0;
    std::string line = format("row\t%d\t%d\t%ld", row, selected ? 1 : 0, long(data));
    for (int column = 0; column < columns; ++column) {
      std::wstring text;
      list_view_cell(h, buffer, row, column, &text, nullptr);
      line += "\t" + narrow(text);
    }
    lines->push_back(line);
  }
  return true;
}

// List boxes and combo boxes: the same questions under other message numbers.
struct list_messages {
  // describe_rows fills these by position, so a change of order here must be made there too.
  UINT count, text_length, text, data, current;
  int selected_by_item;  // LB_GETSEL, or 0 for a combo box (current only)
};

bool string_list_rows(HWND h, const list_messages& m, std::vector<std::string>* lines) {
  int count = int(send(h, m.count));
  if (count < 0) return false;
  int current = int(send(h, m.current));
  for (int row = 0; row < count; ++row) {
    int length = int(send(h, m.text_length, WPARAM(row)));
    // Leaves room for the terminator the control writes: a length of 5 makes 6 characters. An
    // error length of -1 leaves just the terminator, an empty text.
    std::wstring text(length > 0 ? size_t(length) + 1 : 1, L'\0');
    if (length > 0) send(h, m.text, WPARAM(row), LPARAM(&text[0]));
    // The reported length may exceed the real one, so the text is cut at its terminator.
    text.resize(wcslen(text.c_str()));
    // LB_GETSEL is asked per row because a list box may have several rows selected; its error
    // answer is -1, hence the > 0. A combo box without a selection has current -1, which matches
    // no row.
    bool selected = m.selected_by_item ? send(h, UINT(m.selected_by_item), WPARAM(row)) > 0 : row == current;
    lines->push_back(format("row\t%d\t%d\t%ld\t", row, selected ? 1 : 0, long(send(h, m.data, WPARAM(row)))) +
                     narrow(text));
  }
  return true;
}

}  // namespace

// Does not use send(), since it must know whether the call itself succeeded. Longer texts are cut
// at 1023 characters.
std::wstring text_of(HWND h) {
  wchar_t buf[1024] = L"";
  // A thread busy elsewhere (a program that has made its window but not yet
  // come to its message loop) would hold every question for the whole
  // time-out; the text the window manager keeps for it answers then.
  if (!SendMessageTimeoutW(h, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG, 250, nullptr))
    InternalGetWindowText(h, buf, 1024);
  return buf;
}

std::wstring class_of(HWND h) {
  wchar_t buf[256] = L"";
  GetClassNameW(h, buf, 256);
  return buf;
}

HWND focus_of(HWND h) {
  GUITHREADINFO info = {sizeof info};
  // Thread 0 makes GetGUIThreadInfo look at the foreground thread.
  DWORD thread = h ? GetWindowThreadProcessId(h, nullptr) : 0;
  return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

std::string describe(const char* kind, HWND h) {
  RECT r = {}, client = {};
  GetWindowRect(h, &r);
  GetClientRect(h, &client);
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  // BM_GETCHECK answers 0, 1 or 2 for unchecked, checked and indeterminate, so -1 is free to mean
  // that the question does not apply.
  int checked = is_check_or_radio(h) ? int(send(h, BM_GETCHECK)) : -1;
  std::wstring face;
  int points = 0, weight = 0;
  font_of(h, &face, &points, &weight);
  // Class, text and face pass through narrow() so that a tab inside them cannot shift the fields
  // after them.
  return format("%s\t%p\t%lu\t%d\t", kind, (void*)h, pid, GetDlgCtrlID(h)) + narrow(class_of(h)) + "\t" +
         narrow(text_of(h)) +
         format("\t%ld,%ld,%ld,%ld\t%d\t%d\t%d\t0x%08lX\t0x%08lX\t", r.left, r.top, r.right, r.bottom,
                IsWindowEnabled(h) ? 1 : 0, IsWindowVisible(h) ? 1 : 0, checked,
                static_cast<unsigned long>(GetWindowLongW(h, GWL_STYLE)),
                static_cast<unsigned long>(GetWindowLongW(h, GWL_EXSTYLE))) +
         narrow(face) +
         format("\t%d\t%d\t%d\t%p\t%ld,%ld", points, weight, focus_of(h) == h ? 1 : 0, (void*)GetParent(h),
                client.right, client.bottom);
}

bool describe_rows(HWND h, std::vector<std::string>* lines) {
  std::wstring cls = class_of(h);
  if (_wcsicmp(cls.c_str(), WC_LISTVIEWW) == 0) return list_view_rows(h, lines);
  if (_wcsicmp(cls.c_str(), L"ListBox") == 0 || _wcsicmp(cls.c_str(), L"ComboLBox") == 0)
    return string_list_rows(h, {LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT, LB_GETITEMDATA, LB_GETCURSEL, LB_GETSEL},
                            lines);
  if (_wcsicmp(cls.c_str(), L"ComboBox") == 0)
    return string_list_rows(h, {CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT, CB_GETITEMDATA, CB_GETCURSEL, 0}, lines);
  return false;
}

std::string describe_progress(HWND h) {
  // TRUE asks for the low limit and FALSE for the high one.
  return format("progress\t%ld\t%ld\t%ld", long(send(h, PBM_GETPOS)), long(send(h, PBM_GETRANGE, TRUE)),
                long(send(h, PBM_GETRANGE, FALSE)));
}

}  // namespace lkgui
