// GDI+ through its flat exports, bound at first use. The stream of a PNG
// resource stays with the image: GDI+ reads the stream lazily.
#include "ui/gdiplus_image.h"

#include <cstring>

#include "foundation/library_loader.h"

namespace ui {

namespace {

// Passed by pointer to GdiplusStartup, so the order and types of the fields must stay as the flat
// API lays out its startup input.
struct startup_input {
  UINT32 version = 1;
  void* debug_callback = nullptr;
  BOOL suppress_background_thread = FALSE;
  BOOL suppress_external_codecs = FALSE;
};

typedef int(WINAPI* startup_fn)(ULONG_PTR*, const startup_input*, void*);
typedef int(WINAPI* from_stream_fn)(IStream*, void**);
typedef int(WINAPI* from_resource_fn)(HINSTANCE, const WCHAR*, void**);
typedef int(WINAPI* dispose_fn)(void*);
typedef int(WINAPI* get_size_fn)(void*, UINT*);
typedef int(WINAPI* from_hdc_fn)(HDC, void**);
typedef int(WINAPI* set_mode_fn)(void*, int);
typedef int(WINAPI* draw_rect_fn)(void*, void*, INT, INT, INT, INT);

// GDI+'s interpolation mode number, a plain int because the GDI+ headers are not included.
constexpr int kHighQualityBicubic = 7;

lk::late_bound_library& gdiplus() {
  static lk::late_bound_library library("gdiplus.dll");
  return library;
}

// Starts GDI+ once for the process; later calls report the first outcome.
bool started() {
  static int state = 0;  // 0 not tried, 1 running, 2 unavailable
  // A failed start is remembered as 2, so later calls neither retry nor reach GDI+.
  if (state == 0) {
    auto startup = gdiplus().function_as<startup_fn>("GdiplusStartup");
    ULONG_PTR token = 0;
    startup_input input;
    state = (startup && startup(&token, &input, nullptr) == 0) ? 1 : 2;
  }
  return state == 1;
}

// Each lookup passes through started(), so no other export is used before GdiplusStartup has
// succeeded. The result can be null, and callers test it before the call.
template <class F>
F api(const char* name) {
  return started() ? gdiplus().function_as<F>(name) : nullptr;
}

// A copy of the resource's bytes in movable memory, as a stream that owns it.
bool resource_stream(HMODULE module, int id, com_ptr<IStream>& stream) {
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), L"PNG");
  if (!found) return false;
  const DWORD size = SizeofResource(module, found);
  HGLOBAL loaded = LoadResource(module, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes || size == 0) return false;
  // CreateStreamOnHGlobal needs a movable global block, which the locked resource bytes are not,
  // hence the copy.
  HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
  if (!copy) return false;
  void* target = GlobalLock(copy);
  if (!target) {
    GlobalFree(copy);
    return false;
  }
  std::memcpy(target, bytes, size);
  GlobalUnlock(copy);
  // TRUE hands the copy to the stream, which frees it on its last release. After a failure it
  // still belongs to this function and is freed here.
  if (FAILED(CreateStreamOnHGlobal(copy, TRUE, stream.receive()))) {
    GlobalFree(copy);
    return false;
  }
  return true;
}

}  // namespace

void gdiplus_image::reset() {
  if (image_) {
    // The image goes before its stream, since GDI+ may still read from the stream while the image
    // exists.
    if (auto dispose = api<dispose_fn>("GdipDisposeImage")) dispose(image_);
    image_ = nullptr;
  }
  stream_.reset();
  width_ = height_ = 0;
}

bool gdiplus_image::load_resource(HMODULE module, int id) {
  reset();
  if (!started()) return false;
  // The bitmap resource is tried whenever no stream could be made, so also when copying a PNG
  // resource failed. A PNG that GDI+ rejects does not fall back to it.
  if (resource_stream(module, id, stream_)) {
    auto from_stream = api<from_stream_fn>("GdipCreateBitmapFromStream");
    if (!from_stream || from_stream(stream_.get(), &image_) != 0) image_ = nullptr;
  } else {
    auto from_resource = api<from_resource_fn>("GdipCreateBitmapFromResource");
    if (!from_resource || from_resource(module, MAKEINTRESOURCEW(id), &image_) != 0) image_ = nullptr;
  }
  auto get_width = api<get_size_fn>("GdipGetImageWidth");
  auto get_height = api<get_size_fn>("GdipGetImageHeight");
  UINT w = 0, h = 0;
  // An image whose size is unknown or zero counts as not loaded; reset() then releases image and
  // stream together.
  if (!image_ || !get_width || !get_height || get_width(image_, &w) != 0 || get_height(image_, &h) != 0 || !w || !h) {
    reset();
    return false;
  }
  width_ = int(w);
  height_ = int(h);
  return true;
}

bool gdiplus_image::draw(HDC dc, int x, int y, int w, int h) const {
  auto from_hdc = api<from_hdc_fn>("GdipCreateFromHDC");
  auto set_mode = api<set_mode_fn>("GdipSetInterpolationMode");
  auto draw_rect = api<draw_rect_fn>("GdipDrawImageRectI");
  auto remove = api<dispose_fn>("GdipDeleteGraphics");
  void* graphics = nullptr;
  // from_hdc comes last, so a graphics object is created only when it can also be used and
  // deleted. The interpolation setter is optional: without it the picture is drawn in the default
  // mode.
  if (!image_ || !from_hdc || !draw_rect || !remove || from_hdc(dc, &graphics) != 0) return false;
  if (set_mode) set_mode(graphics, kHighQualityBicubic);
  const bool ok = draw_rect(graphics, image_, x, y, w, h) == 0;
  remove(graphics);
  return ok;
}

}  // namespace ui
