// The page image window: parses the control's descriptor, loads the picture,
// sizes it for the DPI and lays it out as a banner or a side picture. Labels
// that lie over the picture are painted again after it.
#include "ui/window_image.h"

#include "resources/picture_ids.h"
#include "ui/dpi.h"
#include "ui/image_descriptor.h"
#include "ui/image_layout.h"

namespace {

// Turns a dialog control into a child window that paints a picture. attach_page_image reads the
// control's text and passes it to attach, which parses it, creates the hidden window, loads the
// picture and then settles the rectangle, flags and background that paint uses later. The window
// is a sibling of the dialog's labels, so each paint ends by invalidating the labels it overlaps.
const wchar_t kClassName[] = L"LKWndImgCls";

// The count of 2 makes MapWindowPoints treat the rectangle as its two corner points, taking both
// from screen to the dialog's client coordinates.
RECT child_rect(HWND dialog, HWND child) {
  RECT r = {};
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// A relative file name is taken from the launcher's own folder.
stringx picture_path(HMODULE module, const stringx& name) {
  if (name.length() > 1 && (name[1] == L':' || (name[0] == L'\\' && name[1] == L'\\'))) return name;
  wchar_t path[MAX_PATH] = {0};
  GetModuleFileNameW(module, path, MAX_PATH);
  const stringx folder = stringx(path).path_directory(true);
  return stringx::formatted(L"%s%s", folder.c_str(), name.c_str());
}

struct repaint_labels {
  HWND image;
  RECT place;
};

// EnumChildWindows also visits children of children, so the parent test limits this to siblings of
// the picture. Controls without text are skipped, and TRUE keeps the enumeration going.
BOOL CALLBACK repaint_label(HWND child, LPARAM param) {
  const auto* r = reinterpret_cast<const repaint_labels*>(param);
  RECT c = child_rect(GetParent(child), child), overlap;
  if (child != r->image && GetParent(child) == GetParent(r->image) && GetWindowTextLengthW(child) > 0 &&
      IntersectRect(&overlap, &c, &r->place))
    InvalidateRect(child, nullptr, TRUE);
  return TRUE;
}

}  // namespace

bool CSetupWindowImage::attach(HWND dialog, HWND control, const stringx& descriptor, HMODULE module, bool header) {
  ui::image_descriptor d;
  if (!dialog || !control || !ui::parse_image_descriptor(descriptor, d)) return false;
  dialog_ = dialog;
  rect_ = child_rect(dialog, control);
  // The style has no WS_VISIBLE, so nothing shows until the picture is loaded and the final
  // rectangle is known. create stores hwnd_ through WM_NCCREATE, before it returns.
  if (!create(module, kClassName, dialog, WS_CHILD, WS_EX_TRANSPARENT, rect_)) return false;
  // Puts the picture directly below the control in the z-order without moving or activating it.
  SetWindowPos(hwnd_, control, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  image_.reset(new ui::display_image);
  ui::display_image& image = *image_;
  image.window = hwnd_;
  const int bits = ui::display_bits(dialog);
  image.deep_colour = bits >= 8;
  // The second entry is for displays with more colours; the side picture
  // keeps the first up to 16 bits per pixel.
  const bool second = image.deep_colour && !(!header && bits <= 16);
  bool loaded = false;
  if (d.png_resource) {
    loaded = image.load_png_resource(module, d.resource_id);
  } else if (d.numeric) {
    // At 16 bits per pixel a side picture takes ids[0] and a banner ids[1]; at 32 bits both take
    // ids[1]. A zero second id falls back to the first.
    const int id = second && d.ids[1] ? d.ids[1] : d.ids[0];
    loaded = id != 0 && image.load_bitmap_resource(module, id);
  } else {
    const stringx& name = second && !d.names[1].empty() ? d.names[1] : d.names[0];
    loaded = image.load_file(picture_path(module, name), 0);
  }
  // The control has not been touched yet, so removing the new window is enough to undo the work.
  // DestroyWindow leads to WM_NCDESTROY, which clears hwnd_ and keeps the destructor from
  // destroying it again.
  if (!loaded) {
    image_.reset();
    DestroyWindow(hwnd_);
    return false;
  }
  image.design_scale = d.scale;
  if (d.has_transparent_colour) image.transparent_colour = d.transparent_colour;
  transparent_ = d.transparent;

  bool explicit_size = false;
  ui::int_size size = ui::dpi_size({image.width(), image.height()}, d.scale, ui::dpi_percent(), explicit_size);
  if (header) {
    const ui::banner_layout b = ui::header_layout({rect_.left, rect_.top, rect_.right, rect_.bottom}, size);
    rect_ = {b.window.left, b.window.top, b.window.right, b.window.bottom};
    size = b.picture;
    // The banner layout may change the picture's size, so any difference from the loaded size also
    // has to reach the image as an explicit size.
    explicit_size = explicit_size || size.width != image.width() || size.height != image.height();
    flags_ = b.flags;
  } else {
    // A bordered control stays visible as the frame. The picture shrinks by one pixel on each
    // side, so 200 by 100 becomes 198 by 98, and the control's text is cleared because it would
    // show the descriptor.
    if (d.border) {
      InflateRect(&rect_, -1, -1);
      SetWindowTextW(control, L"");
      SetWindowLongPtrW(control, GWL_STYLE, (GetWindowLongPtrW(control, GWL_STYLE) & ~LONG_PTR(SS_TYPEMASK)) | SS_SUNKEN);
      SetWindowLongPtrW(control, GWL_EXSTYLE, GetWindowLongPtrW(control, GWL_EXSTYLE) | WS_EX_STATICEDGE);
      // Changed frame styles take effect only after SWP_FRAMECHANGED makes the system recalculate
      // the frame.
      SetWindowPos(control, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
    }
    flags_ = ui::image_flag::center;
    if (d.has_background) background_ = d.background;
  }
  // The control's text is the descriptor; only the frame of a bordered side
  // picture is left to show.
  if (header || !d.border) ShowWindow(control, SW_HIDE);
  image.flags = flags_;
  if (explicit_size) {
    image.flags |= ui::image_flag::explicit_size;
    image.explicit_width = size.width;
    image.explicit_height = size.height;
  }
  image.background = background_;
  MoveWindow(hwnd_, rect_.left, rect_.top, rect_.right - rect_.left, rect_.bottom - rect_.top, FALSE);
  ShowWindow(hwnd_, SW_SHOWNA);
  visible_ = 1;
  return true;
}

void CSetupWindowImage::paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  RECT client;
  GetClientRect(hwnd_, &client);
  // CLR_INVALID means no background was given. As WM_ERASEBKGND paints nothing either, whatever is
  // already on the screen then stays behind the picture.
  if (background_ != CLR_INVALID) {
    lk::scoped_brush brush(CreateSolidBrush(background_));
    FillRect(dc, &client, brush.get());
  }
  if (image_) image_->draw(dc, client, transparent_ ? std::uint32_t(ui::image_flag::transparent) : 0u);
  EndPaint(hwnd_, &ps);
  // rect_ is in the dialog's client coordinates, the same as child_rect returns, so the two can be
  // intersected directly.
  repaint_labels r = {hwnd_, rect_};
  EnumChildWindows(dialog_, repaint_label, reinterpret_cast<LPARAM>(&r));
}

LRESULT CSetupWindowImage::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      paint();
      return 0;
    case WM_NCHITTEST:
      return HTTRANSPARENT;  // clicks belong to what lies under the picture
  }
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

namespace ui {

std::unique_ptr<CSetupWindowImage> attach_page_image(HWND dialog) {
  HWND control = GetDlgItem(dialog, IDC_PAGE_IMAGE);
  if (!control) return nullptr;
  wchar_t text[260] = {0};
  GetWindowTextW(control, text, 260);
  std::unique_ptr<CSetupWindowImage> image(new CSetupWindowImage);
  if (!image->attach(dialog, control, text, GetModuleHandleW(nullptr), GetDlgItem(dialog, IDC_PAGE_HEADER) != nullptr))
    return nullptr;
  return image;
}

}  // namespace ui
