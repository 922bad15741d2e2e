// Version resources through the late-bound VERSION library, and the
// installed-component facts of the error report (Internet Explorer's
// version, an installed product's name through the late-bound msi.dll).
#include "foundation/version_info.h"

#include <cstring>

#include "foundation/library_loader.h"
#include "foundation/scoped_handles.h"
#include "foundation/version_block.h"

namespace lk {

namespace {

// Loads a file's version resource through run-time looked-up functions and answers string and
// component queries. load() fetches the raw block once, copies out the fixed part and the
// translation list, and keeps the block; find() then resolves paths in it with the program's own
// walk, and goes to the system's VerQueryValueW only when the block is in the 16-bit form.
// query_string() builds on find() and returns pointers into that block, so the block has to
// outlive them. The free functions at the end turn their failed lookups into an empty string.
typedef DWORD(WINAPI* get_size_fn)(LPCWSTR, LPDWORD);
typedef BOOL(WINAPI* get_info_fn)(LPCWSTR, DWORD, DWORD, LPVOID);
typedef BOOL(WINAPI* query_value_fn)(LPCVOID, LPCWSTR, LPVOID*, PUINT);

query_value_fn query_value() { return version_library().function_as<query_value_fn>("VerQueryValueW"); }

}  // namespace

version_info::version_info(const version_info& other)
    : VS_FIXEDFILEINFO(other), translations_(other.translations_) {
  share(other.block_);
}

version_info& version_info::operator=(const version_info& other) {
  *static_cast<VS_FIXEDFILEINFO*>(this) = other;
  share(other.block_);
  translations_ = other.translations_;
  return *this;
}

version_info::~version_info() { share(nullptr); }

void version_info::share(shared_block* block) {
  // Counted first, so that sharing the block already held keeps it.
  if (block) InterlockedIncrement(&block->uses);
  if (block_ && InterlockedDecrement(&block_->uses) == 0) delete block_;
  block_ = block;
}

bool version_info::load(const stringx& file) {
  *static_cast<VS_FIXEDFILEINFO*>(this) = VS_FIXEDFILEINFO();
  share(nullptr);
  translations_.clear();
  auto get_size = version_library().function_as<get_size_fn>("GetFileVersionInfoSizeW");
  auto get_info = version_library().function_as<get_info_fn>("GetFileVersionInfoW");
  auto query = query_value();
  if (!get_size || !get_info || !query) return false;

  DWORD ignored = 0;
  DWORD size = get_size(file.c_str(), &ignored);
  if (size == 0) return false;
  block_ = new shared_block{std::vector<unsigned char>(size), 1};
  if (!get_info(file.c_str(), 0, size, block_->bytes.data())) {
    share(nullptr);
    return false;
  }

  const void* fixed = nullptr;
  std::size_t fixed_len = 0;
  if (!find(L"\\", &fixed, &fixed_len) || fixed_len < sizeof(VS_FIXEDFILEINFO)) {
    share(nullptr);
    return false;
  }
  std::memcpy(static_cast<VS_FIXEDFILEINFO*>(this), fixed, sizeof(VS_FIXEDFILEINFO));

  const void* list = nullptr;
  std::size_t list_len = 0;
  if (find(L"\\VarFileInfo\\Translation", &list, &list_len)) {
    const translation* first = static_cast<const translation*>(list);
    translations_ = std::vector<translation>(first, first + list_len / sizeof(translation));
  }
  return true;
}

bool version_info::find(const wchar_t* path, const void** value, std::size_t* bytes) const {
  *value = nullptr;
  *bytes = 0;
  if (!block_) return false;
  switch (version_block::query(block_->bytes.data(), block_->bytes.size(), path, value, bytes)) {
    case version_block::answer::found:
      return true;
    case version_block::answer::missing:
      return false;
    case version_block::answer::not_unicode:
      break;
  }
  // The 16-bit form of old files: the system converts it as it reads.
  auto query = query_value();
  void* found = nullptr;
  UINT length = 0;
  if (!query || !query(block_->bytes.data(), path, &found, &length) || !found) return false;
  *value = found;
  *bytes = length;
  return true;
}

const wchar_t* version_info::query_string(const stringx& name) const {
  const void* value = nullptr;
  std::size_t len = 0;
  if (find(name.c_str(), &value, &len)) return static_cast<const wchar_t*>(value);
  for (const translation& t : translations_) {
    stringx path =
        stringx::formatted(L"\\StringFileInfo\\%04hX%04hX\\%s", t.language, t.code_page, name.c_str());
    if (path.length() > 260) path.erase(260);
    if (find(path.c_str(), &value, &len)) return static_cast<const wchar_t*>(value);
  }
  return nullptr;
}

stringx internal_version(const stringx& file) {
  version_info v;
  if (!v.load(file)) return stringx();
  return stringx(v.query_string(L"LKInternalVersion"));
}

stringx ie_version() {
  scoped_registry_key key;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Internet Explorer", 0, KEY_QUERY_VALUE,
                    key.receive()) != ERROR_SUCCESS)
    return stringx();
  wchar_t data[260] = L"";
  // One character of the buffer is held back, since registry strings may be stored without a
  // terminator. A value of more than 518 bytes makes the call fail and the result empty.
  DWORD type = 0, size = sizeof data - sizeof(wchar_t);
  LONG rc = RegQueryValueExW(key.get(), L"Version", nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
  if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return stringx();
  // The size is at most 518 bytes, so the index is at most 259, the last element.
  data[size / sizeof(wchar_t)] = 0;
  return stringx(data);
}

stringx installed_product_name(const stringx& product_code) {
  typedef UINT(WINAPI * get_product_info_fn)(LPCWSTR, LPCWSTR, LPWSTR, LPDWORD);
  auto get_info = msi_library().function_as<get_product_info_fn>("MsiGetProductInfoW");
  if (!get_info) return stringx();
  wchar_t name[260] = L"";
  DWORD len = 260;
  if (get_info(product_code.c_str(), L"InstalledProductName", name, &len) != ERROR_SUCCESS) return stringx();
  return stringx(name);
}

}  // namespace lk
