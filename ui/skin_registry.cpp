// Loading the skin package: mapping and unscrambling, the entries, the
// temporary description file read with the system's profile functions, and
// the pictures made into display images from their entries.
#include "ui/skin_registry.h"

#include <cstring>

#include "foundation/library_loader.h"
#include "foundation/scoped_handles.h"
#include "ui/display_image.h"

namespace ui {

namespace {

// An entry's name (text in the system's ANSI code page) as a wide string.
stringx wide(const skin_entry_name& name) {
  stringx out;
  out.from_bytes(name.text, int(name.size), CP_ACP);
  return out;
}

// skin.ini read with the system's profile functions. The wide entry points
// are used so that a temporary folder outside the ANSI code page still
// works.
class profile_file : public skin_profile {
 public:
  explicit profile_file(const stringx& path) : path_(path) {}
  stringx value(const wchar_t* section, const wchar_t* key, std::size_t capacity) const override {
    std::vector<wchar_t> buffer(capacity + 1, L'\0');
    GetPrivateProfileStringW(section, key, L"", buffer.data(), DWORD(capacity), path_.c_str());
    return buffer.data();
  }
  std::vector<stringx> section_names(std::size_t capacity) const override {
    std::vector<wchar_t> buffer(capacity + 2, L'\0');
    GetPrivateProfileSectionNamesW(buffer.data(), DWORD(capacity), path_.c_str());
    std::vector<stringx> names;
    for (const wchar_t* p = buffer.data(); *p; p += wcslen(p) + 1) names.push_back(p);
    return names;
  }

 private:
  stringx path_;
};

// Pictures from the package's entries: ".gif" with the file's own
// transparent colour, ".bmp" with the given one; any other entry, or one
// missing or damaged, gives an empty picture that draws nothing.
class entry_pictures : public skin_picture_loader {
 public:
  explicit entry_pictures(const skin_registry& registry) : registry_(registry) {}
  std::unique_ptr<skin_image> load(const stringx& name, std::uint32_t flags, colour_ref transparent) override {
    std::unique_ptr<display_image> image(new display_image);
    image->transparent_colour = transparent;
    if (const skin_entry* e = find(name)) {
      if (name.ends_with(L".gif")) image->load_gif_bytes(e->data, e->size);
      else if (name.ends_with(L".bmp")) image->load_bmp_bytes(e->data, e->size);
    }
    image->flags = flags & image_flag::kept_by_image;
    return image;
  }

 private:
  // The entry a picture name finds: names compare as the package holds
  // them, in the ANSI code page without regard to the case of A-Z.
  const skin_entry* find(const stringx& name) const {
    char narrow[4 * 260];
    if (!name.to_bytes(narrow, sizeof narrow, CP_ACP)) return nullptr;
    const std::vector<skin_entry>& entries = registry_.picture_entries;
    for (auto e = entries.rbegin(); e != entries.rend(); ++e)
      if (same_entry_name(e->name.c_str(), narrow)) return &*e;
    return nullptr;
  }

  const skin_registry& registry_;
};

// "<folder>\<first four characters of the name without extension><%hx>.rra",
// created new (never over a file that appeared meanwhile) and written.
bool write_description(skin_registry& registry, const stringx& folder, const skin_entry& entry) {
  const stringx base = wide(entry.name).path_file_name(true).substr(0, 4);
  stringx dir = folder;
  dir.add_backslash();
  WORD counter = WORD(GetTickCount());
  for (int attempt = 0; attempt < 65535; ++attempt, ++counter) {
    const stringx name = stringx::formatted(L"%s%s%hx.rra", dir.c_str(), base.c_str(), counter);
    if (GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES) continue;
    lk::scoped_file_handle file(CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                            FILE_ATTRIBUTE_TEMPORARY, nullptr));
    if (!file.valid()) {
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return false;
    }
    registry.description_path = name;
    DWORD put = 0;
    return entry.size == 0 || (WriteFile(file.get(), entry.data, DWORD(entry.size), &put, nullptr) && put == entry.size);
  }
  SetLastError(ERROR_FILE_EXISTS);
  return false;
}

// The unscrambled package copied into the registry's content.
class content_copy : public package_receiver {
 public:
  explicit content_copy(std::vector<std::uint8_t>& content) : content_(content) {}
  void receive(const std::uint8_t* bytes, std::size_t count) override {
    content_.resize(count);  // grown as the other byte buffers are
    std::memcpy(content_.data(), bytes, count);
  }

 private:
  std::vector<std::uint8_t>& content_;
};

skin_system_colours system_colours() {
  skin_system_colours c;
  c.window_text = GetSysColor(COLOR_WINDOWTEXT);
  c.button_face = GetSysColor(COLOR_BTNFACE);
  c.gray_text = GetSysColor(COLOR_GRAYTEXT);
  return c;
}

// One library object, created on first use, serves both the registry's set-up and load_skin.
lk::late_bound_library& uxtheme() {
  static lk::late_bound_library library("uxtheme.dll");
  return library;
}

}  // namespace

// The registry is created on the first call and not destroyed, so the reference stays valid until
// the process ends.
skin_registry& get_skin_registry() {
  static skin_registry* registry = [] {
    auto* r = new skin_registry;
    r->set_window_theme = uxtheme().function_as<HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR)>("SetWindowTheme");
    return r;
  }();
  return *registry;
}

bool unscramble_package(const stringx& path, const char* key_text, std::size_t key_length,
                        scramble_direction direction, bool keep_file, package_receiver& receiver) {
  // A copy-on-write view needs only read access, so a package on read-only
  // media unscrambles too.
  const DWORD access = keep_file ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  lk::scoped_file_handle file(CreateFileW(path.c_str(), access, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size = {};
  if (!file.valid() || !GetFileSizeEx(file.get(), &size) || size.QuadPart == 0 || size.HighPart != 0) return false;
  lk::scoped_kernel_handle mapping(
      CreateFileMappingW(file.get(), nullptr, keep_file ? PAGE_WRITECOPY : PAGE_READWRITE, 0, 0, nullptr));
  if (!mapping.valid()) return false;
  lk::scoped_file_view view(MapViewOfFile(mapping.get(), keep_file ? FILE_MAP_COPY : FILE_MAP_WRITE, 0, 0, 0));
  if (!view.valid()) return false;
  auto* bytes = static_cast<std::uint8_t*>(view.get());
  const std::size_t count = std::size_t(size.QuadPart);
  scramble_bytes(bytes, count, skin_key_stream(key_text, key_length, kSkinKeyConstant), direction);
  receiver.receive(bytes, count);
  return true;
}

bool load_skin(skin_registry& registry, const stringx& path, const stringx& folder, bool once) {
  if (once && registry.loaded) return true;
  content_copy copy(registry.content);
  if (!unscramble_package(path, kSkinKeyText, 8, scramble_direction::decode, true, copy)) return false;
  std::vector<skin_entry> entries;
  if (read_skin_entries(registry.content.data(), registry.content.size(), entries) != skin_package_error::none) {
    registry.content.clear();
    return false;
  }
  const skin_entry* description = nullptr;
  for (const skin_entry& e : entries) {
    if (same_entry_name(e.name.c_str(), "skin.ini")) description = &e;
    else registry.picture_entries.push_back(e);
  }
  bool ok = description && write_description(registry, folder, *description);
  if (ok) {
    profile_file profile(registry.description_path);
    entry_pictures pictures(registry);
    registry.description.read(profile, pictures, system_colours());
    registry.version = registry.description.version();
  }
  registry.picture_entries.clear();
  registry.content.clear();  // every picture is decoded by now
  if (!registry.description_path.empty()) DeleteFileW(registry.description_path.c_str());
  registry.description_path.clear();
  if (!ok) return false;
  typedef DWORD(WINAPI * app_properties_fn)();
  if (auto app_properties = uxtheme().function_as<app_properties_fn>("GetThemeAppProperties"))
    registry.themed_controls = (app_properties() & 0x2) != 0;
  registry.loaded = true;
  return true;
}

const skin_section* find_skin_section(const skin_registry& registry, const skin_section_name& name) {
  return registry.loaded ? registry.description.find_section(name) : nullptr;
}

const skin_section* fallback_skin_section(const skin_registry& registry, const skin_section_name& name) {
  return registry.loaded ? registry.description.fallback_section(name) : nullptr;
}

}  // namespace ui
