// Applying a skin section to a dialog: the composed background, the
// treatment of every child control, and the window procedures of the
// skinned dialog and its labels. Each dialog keeps its own state, so dialogs
// that resolve to the same section can be alive together.
#include "ui/skin_dialog.h"

#include <memory>

#include "ui/display_image.h"
#include "ui/image_layout.h"

namespace ui {

namespace {

// Puts a skin on an existing dialog. apply_skin finds the section, paints its rectangles and
// pictures into an offscreen bitmap, adapts the direct child controls and then replaces the
// dialog's window procedure. From then on painting, button drawing and control colours copy from
// that bitmap or from brushes cut out of it. The state hangs on the dialog as a window property
// and belongs to the dialog until WM_DESTROY deletes it; labels keep a borrowed pointer to the
// same state.
const wchar_t kDialogProperty[] = L"PROP_PSKIN";
const wchar_t kLabelProperty[] = L"PROP_STAT_PSKIN";
const wchar_t kLabelProcedure[] = L"PROP_STAT_OLDPROC";

// Null for a dialog without a skin, so this also serves as the test whether one is applied.
skin_dialog_state* state_of(HWND dialog) { return static_cast<skin_dialog_state*>(GetPropW(dialog, kDialogProperty)); }

bool class_is(HWND w, const wchar_t* name) {
  wchar_t cls[64] = {0};
  GetClassNameW(w, cls, 64);
  return stringx(cls).equals(name);
}

RECT rect_in_dialog(HWND dialog, HWND child) {
  RECT r = {};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  if (r.left > r.right) std::swap(r.left, r.right);  // a mirrored dialog maps right to left
  return r;
}

void switch_theme_off(const skin_dialog_state& s, HWND w) {
  // A blank theme name matches no theme, so the control falls back to classic drawing, which
  // follows the text colour and brush given for it.
  if (s.registry->themed_controls && s.registry->set_window_theme) s.registry->set_window_theme(w, L" ", L" ");
}

display_image* image_of(skin_image* p) { return static_cast<display_image*>(p); }

// The part of the composed background behind `control`, as a pattern brush.
void make_background_brush(skin_dialog_state& s, HWND control) {
  const RECT r = rect_in_dialog(s.dialog, control);
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  lk::scoped_bitmap part(CreateCompatibleBitmap(s.offscreen.get(), w, h));
  lk::scoped_memory_dc dc(CreateCompatibleDC(s.offscreen.get()));
  if (!part.valid() || !dc.valid()) return;
  {
    lk::scoped_selection selected(dc.get(), part.get());
    BitBlt(dc.get(), 0, 0, w, h, s.offscreen.get(), r.left, r.top, SRCCOPY);
  }
  s.controls[control].brush.reset(CreatePatternBrush(part.get()));
}

LRESULT CALLBACK label_procedure(HWND label, UINT message, WPARAM wparam, LPARAM lparam) {
  auto old = reinterpret_cast<WNDPROC>(GetPropW(label, kLabelProcedure));
  auto* s = static_cast<skin_dialog_state*>(GetPropW(label, kLabelProperty));
  if (!old) return DefWindowProcW(label, message, wparam, lparam);
  // The dialog's state goes before its children: only a label whose dialog
  // is still skinned copies its background.
  if (message == WM_SETTEXT && s && state_of(GetParent(label)) == s) {
    // The background is restored before the old procedure draws the new text. Labels draw
    // transparently, so the old text would otherwise show through the new one.
    const RECT r = rect_in_dialog(s->dialog, label);
    lk::scoped_window_dc dc(label);
    BitBlt(dc.get(), 0, 0, r.right - r.left, r.bottom - r.top, s->offscreen.get(), r.left, r.top, SRCCOPY);
  }
  // This is the last message a window gets, so the properties are removed here; the old procedure
  // is already in a local variable and can still be called below.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(label, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
    RemovePropW(label, kLabelProcedure);
    RemovePropW(label, kLabelProperty);
  }
  return CallWindowProcW(old, label, message, wparam, lparam);
}

void subclass_label(skin_dialog_state& s, HWND label) {
  // Subclassing twice would store label_procedure as its own predecessor, and every message would
  // then call itself without end.
  if (GetPropW(label, kLabelProcedure)) return;
  SetPropW(label, kLabelProperty, &s);
  auto old = SetWindowLongPtrW(label, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&label_procedure));
  SetPropW(label, kLabelProcedure, reinterpret_cast<HANDLE>(old));
}

// A group box's caption moves into a label of its own over the background.
void treat_group_box(skin_dialog_state& s, HWND box) {
  switch_theme_off(s, box);
  make_background_brush(s, box);
  wchar_t text[80] = {0};
  GetWindowTextW(box, text, 80);
  if (!text[0]) return;
  // The box must lose its caption, or the text would be drawn both by the frame and by the new
  // label.
  SetWindowTextW(box, L"");
  const RECT r = rect_in_dialog(s.dialog, box);
  const DWORD style = DWORD(GetWindowLongPtrW(box, GWL_STYLE));
  // The label first spans the box less 10 pixels on each side: a box from 100 to 300 gives a label
  // at 110 that is 180 wide. It is cut to the text's size below.
  HWND label = CreateWindowExW(DWORD(GetWindowLongPtrW(box, GWL_EXSTYLE)), L"STATIC", text,
                               WS_CHILD | WS_VISIBLE | ((style >> 16) & 0xAFFC), r.left + 10, r.top,
                               r.right - r.left - 20, r.bottom - r.top, s.dialog, reinterpret_cast<HMENU>(0xFFFF),
                               GetModuleHandleW(nullptr), nullptr);
  if (!label) return;
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(s.dialog, WM_GETFONT, 0, 0));
  SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // EnumChildWindows does not report windows created while it runs, so the new label is subclassed
  // and given its brush here instead of through treat_static.
  subclass_label(s, label);
  {
    lk::scoped_window_dc dc(label);
    lk::scoped_selection selected(dc.get(), font);
    SIZE extent = {};
    GetTextExtentPoint32W(dc.get(), text, int(wcslen(text)), &extent);
    // Only the size and the Z order change, the label going directly behind the box; the two zeros
    // are ignored because of SWP_NOMOVE.
    SetWindowPos(label, box, 0, 0, extent.cx, extent.cy, SWP_NOMOVE | SWP_NOACTIVATE);
  }
  // The brush has to wait for the final size, since it is cut to the label's rectangle.
  make_background_brush(s, label);
}

// A push button becomes owner-drawn with its entry's pictures, at least as
// wide and high as its up picture.
void treat_push_button(skin_dialog_state& s, HWND button) {
  SetWindowLongPtrW(button, GWL_STYLE, GetWindowLongPtrW(button, GWL_STYLE) | BS_OWNERDRAW);
  const skin_button* entry = s.registry->description.button_for(*s.section, GetDlgCtrlID(button));
  if (!entry) return;
  const RECT r = rect_in_dialog(s.dialog, button);
  int bw = r.right - r.left, bh = r.bottom - r.top;
  skin_dialog_state::button_size size = {s.horizontal_scale, s.vertical_scale};
  if (const display_image* up = image_of(entry->up)) {
    const bool scaled = (up->flags & image_flag::scaled) != 0;
    const int pw = scaled ? MulDiv(up->width(), s.horizontal_scale, 100000) : up->width();
    const int ph = scaled ? MulDiv(up->height(), s.vertical_scale, 100000) : up->height();
    if (bw < pw) bw = pw;
    else if (up->width() > 0) size.explicit_width = MulDiv(bw, 100000, up->width());
    if (bh < ph) bh = ph;
    else if (up->height() > 0) size.explicit_height = MulDiv(bh, 100000, up->height());
  }
  s.controls[button].size = size;
  int x = r.left, y = r.top;
  if (entry->x != -1) {
    x = MulDiv(entry->x, s.horizontal_unit, 4);
    y = MulDiv(entry->y, s.vertical_unit, 8);
  }
  MoveWindow(button, x, y, bw, bh, FALSE);
}

void treat_static(skin_dialog_state& s, HWND control) {
  const DWORD kind = DWORD(GetWindowLongPtrW(control, GWL_STYLE)) & 0x1F;
  if (kind == SS_ICON) {
    if (!IsWindowVisible(control)) return;
    HICON icon = reinterpret_cast<HICON>(SendMessageW(control, STM_GETICON, 0, 0));
    // The icon is painted into the background later by apply_skin, so its place is noted and the
    // control is hidden. Icons that are already hidden are left out above.
    s.icons.push_back({icon, rect_in_dialog(s.dialog, control), GetDlgCtrlID(control)});
    ShowWindow(control, SW_HIDE);
    return;
  }
  // These kinds draw their own content and need neither a subclass nor a background brush.
  if (kind == SS_OWNERDRAW || kind == SS_BITMAP || kind == SS_ENHMETAFILE) return;
  wchar_t start[10] = {0};
  GetWindowTextW(control, start, 10);
  if (start[0] == L'@') return;  // an image descriptor: the page image takes its place
  subclass_label(s, control);
  // Pages clip their children, so a label paints its own part of the
  // background rather than showing through to the dialog's.
  make_background_brush(s, control);
}

void treat_child(skin_dialog_state& s, HWND w) {
  if (class_is(w, L"Button")) {
    const DWORD kind = DWORD(GetWindowLongPtrW(w, GWL_STYLE)) & 0xF;
    if (kind == BS_GROUPBOX) {
      treat_group_box(s, w);
    } else if (kind == BS_AUTOCHECKBOX || kind == BS_AUTORADIOBUTTON) {
      switch_theme_off(s, w);
      make_background_brush(s, w);
    } else if (kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON) {
      treat_push_button(s, w);
    }
  } else if (class_is(w, L"Static")) {
    treat_static(s, w);
  } else if (class_is(w, L"msctls_progress32")) {
    switch_theme_off(s, w);
  }
}

void draw_skinned_button(skin_dialog_state& s, const DRAWITEMSTRUCT& item) {
  HWND button = item.hwndItem;
  lk::scoped_window_dc dc(button);
  const int saved = SaveDC(dc.get());
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0));
  if (font) SelectObject(dc.get(), font);
  SetBkMode(dc.get(), TRANSPARENT);
  wchar_t text[1025] = {0};
  GetWindowTextW(button, text, 1025);
  const skin_button* entry = s.registry->description.button_for(*s.section, int(item.CtlID));
  RECT r;
  GetClientRect(button, &r);
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  if (item.itemAction != ODA_FOCUS) {
    // The background behind the button first, so that a picture that does
    // not cover it, or a pressed text, leaves nothing of the last drawing.
    const RECT place = rect_in_dialog(s.dialog, button);
    BitBlt(dc.get(), 0, 0, r.right, r.bottom, s.offscreen.get(), place.left, place.top, SRCCOPY);
    if (entry) {
      if (display_image* picture = image_of(pressed ? entry->down : entry->up)) {
        const auto treated = s.controls.find(button);
        if (treated != s.controls.end()) {
          picture->explicit_width = treated->second.size.explicit_width;
          picture->explicit_height = treated->second.size.explicit_height;
        }
        picture->x_offset = picture->y_offset = 0;
        picture->deep_colour = display_bits(s.dialog) >= 8;
        picture->draw(dc.get(), r);
      }
      SetTextColor(dc.get(), (item.itemState & ODS_DISABLED) ? entry->disabled_text : entry->text);
    }
    RECT t = r;
    if (pressed) OffsetRect(&t, 2, 2);
    DrawTextW(dc.get(), text, -1, &t, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  }
  if (item.itemAction == ODA_FOCUS || (item.itemState & ODS_FOCUS)) {
    RECT t = r;
    DrawTextW(dc.get(), text, -1, &t, DT_SINGLELINE | DT_CALCRECT);
    RECT focus = r;
    InflateRect(&focus, -((r.right - r.left - (t.right - t.left)) / 2 - 2), -((r.bottom - r.top - (t.bottom - t.top)) / 2 - 2));
    DrawFocusRect(dc.get(), &focus);
    SendMessageW(s.dialog, kSkinButtonFocus, item.CtlID, 0);
  }
  RestoreDC(dc.get(), saved);
}

LRESULT CALLBACK skinned_dialog_procedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  skin_dialog_state* s = state_of(dialog);
  if (!s) return DefWindowProcW(dialog, message, wparam, lparam);
  const WNDPROC old = s->old_procedure;
  switch (message) {
    case WM_DESTROY: {
      std::unique_ptr<skin_dialog_state> owned(s);
      RemovePropW(dialog, kDialogProperty);
      SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
      owned.reset();
      return CallWindowProcW(old, dialog, message, wparam, lparam);
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(dialog, &ps);
      BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left, ps.rcPaint.bottom - ps.rcPaint.top,
             s->offscreen.get(), ps.rcPaint.left, ps.rcPaint.top, SRCCOPY);
      EndPaint(dialog, &ps);
      return CallWindowProcW(old, dialog, message, wparam, lparam);
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (item && item->CtlType == ODT_BUTTON && class_is(item->hwndItem, L"Button") &&
          (GetWindowLongPtrW(item->hwndItem, GWL_STYLE) & 0xF) == BS_OWNERDRAW) {
        draw_skinned_button(*s, *item);
        return TRUE;
      }
      break;
    }
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC: {
      HWND control = reinterpret_cast<HWND>(lparam);
      const bool button = class_is(control, L"Button");
      if (!button && !(message == WM_CTLCOLORSTATIC && class_is(control, L"Static"))) break;
      HDC dc = reinterpret_cast<HDC>(wparam);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, s->registry->description.text_colour_of(*s->section));
      auto treated = s->controls.find(control);
      if (message == WM_CTLCOLORSTATIC && treated != s->controls.end() && treated->second.brush.valid())
        return reinterpret_cast<LRESULT>(treated->second.brush.get());
      return reinterpret_cast<LRESULT>(GetStockObject(HOLLOW_BRUSH));
    }
  }
  return CallWindowProcW(old, dialog, message, wparam, lparam);
}

BOOL CALLBACK treat_child_callback(HWND child, LPARAM param) {
  auto* s = reinterpret_cast<skin_dialog_state*>(param);
  if (GetParent(child) == s->dialog) treat_child(*s, child);  // controls of controls keep their look
  return TRUE;
}

}  // namespace

skin_dialog_state::~skin_dialog_state() {
  // A bitmap cannot be deleted while it is selected into a DC, so the original one goes back in
  // before the members are released. After an early failure there is none to restore.
  if (offscreen.valid() && offscreen_previous) SelectObject(offscreen.get(), offscreen_previous);
}

const skin_dialog_state* skin_state(HWND dialog) { return state_of(dialog); }

bool apply_skin(const skin_registry& registry, const skin_request& request) {
  int length = 0;
  while (length < 99 && request.name[length]) ++length;
  stringx base;
  base.from_bytes(request.name, length, CP_ACP);
  const stringx name = stringx::formatted(request.language ? L"%s-%04x" : L"%s", base.c_str(), request.language);
  const skin_section* section = find_skin_section(registry, skin_section_name(name.c_str(), name.size()));
  HWND dialog = request.dialog;
  if (!section || !dialog || state_of(dialog)) return false;
  std::unique_ptr<skin_dialog_state> s(new skin_dialog_state);
  s->registry = &registry;
  s->section = section;
  s->dialog = dialog;

  RECT units = {0, 0, 4, 8};
  MapDialogRect(dialog, &units);
  s->horizontal_unit = units.right;
  s->vertical_unit = units.bottom;
  s->horizontal_scale = MulDiv(units.right, 100000, 6);
  s->vertical_scale = MulDiv(units.bottom, 100000, 13);
  const bool deep = display_bits(dialog) >= 8;
  const skin_description& skin = registry.description;
  const auto& pictures = skin.pictures_of(*section);
  for (const auto& p : pictures) {
    display_image* image = image_of(p.second.image);
    if (!image) continue;
    image->window = dialog;
    image->deep_colour = deep;
    image->x_offset = (p.second.flags & image_flag::hcenter) ? kCenteredOffset : MulDiv(p.second.x, s->horizontal_unit, 4);
    image->y_offset = (p.second.flags & image_flag::vcenter) ? kCenteredOffset : MulDiv(p.second.y, s->vertical_unit, 8);
    image->explicit_width = s->horizontal_scale;
    image->explicit_height = s->vertical_scale;
  }

  RECT client;
  GetClientRect(dialog, &client);
  s->size = {client.right, client.bottom};
  lk::scoped_memory_dc display(CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr));
  s->offscreen.reset(CreateCompatibleDC(display.get()));
  s->offscreen_bitmap.reset(CreateCompatibleBitmap(display.get(), client.right, client.bottom));
  if (!s->offscreen.valid() || !s->offscreen_bitmap.valid()) return false;
  s->offscreen_previous = SelectObject(s->offscreen.get(), s->offscreen_bitmap.get());
  // What no rectangle or picture covers shows the dialog's usual face.
  FillRect(s->offscreen.get(), &client, GetSysColorBrush(COLOR_BTNFACE));
  for (const auto& r : skin.rectangles_of(*section)) {
    const skin_rectangle& rect = r.second;
    const RECT place = {MulDiv(rect.left, s->horizontal_unit, 4), MulDiv(rect.top, s->vertical_unit, 8),
                        MulDiv(rect.right, s->horizontal_unit, 4), MulDiv(rect.bottom, s->vertical_unit, 8)};
    lk::scoped_brush brush(CreateSolidBrush(rect.colour));
    FillRect(s->offscreen.get(), &place, brush.get());
  }
  for (const auto& p : pictures)
    if (const display_image* image = image_of(p.second.image)) image->draw(s->offscreen.get(), client);

  EnumChildWindows(dialog, treat_child_callback, reinterpret_cast<LPARAM>(s.get()));
  for (const skin_dialog_state::icon& icon : s->icons)
    if (icon.handle && GetDlgItem(dialog, icon.id)) DrawIcon(s->offscreen.get(), icon.place.left, icon.place.top, icon.handle);

  skin_dialog_state* state = s.release();
  SetPropW(dialog, kDialogProperty, state);
  state->old_procedure = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(dialog, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&skinned_dialog_procedure)));
  InvalidateRect(dialog, nullptr, TRUE);
  UpdateWindow(dialog);
  return true;
}

bool skin_dialog(HWND dialog, const char* name, std::uint16_t product_language) {
  skin_request request;
  request.dialog = dialog;
  if (name) request.name = name;
  request.language = product_language == 1033 ? 0 : product_language;
  return apply_skin(get_skin_registry(), request);
}

}  // namespace ui
