// The version resource of a file (lk::version_info) and the facts read from
// version resources and the installed components for the error report.
#pragma once
#include <windows.h>

#include <vector>

#include "foundation/stringx.h"

namespace lk {

// The fixed part of a file's version resource (all zero until loaded), its
// translations and its strings. Copies share one raw block.
class version_info : public VS_FIXEDFILEINFO {
 public:
  struct translation {
    WORD language;
    WORD code_page;
  };

  version_info() : VS_FIXEDFILEINFO() {}
  version_info(const version_info& other);
  version_info& operator=(const version_info& other);
  virtual ~version_info();

  // Reads the resource of file. False when the file has none or cannot be
  // read (GetLastError tells why); a resource without translations is no
  // failure.
  bool load(const stringx& file);
  // VerQueryValueW with the name as given, then for each translation in
  // order "\StringFileInfo\<lang><cp>\" + name; the first hit wins. Null
  // when no translation has it. Valid while this object (or a copy) lives.
  const wchar_t* query_string(const stringx& name) const;
  const std::vector<translation>& translations() const { return translations_; }

 private:
  // The value at a path of the block (the block's own walk; the system's
  // for the 16-bit form). False when it has none.
  bool find(const wchar_t* path, const void** value, std::size_t* bytes) const;

  // The raw block and the number of objects that share it.
  struct shared_block {
    std::vector<unsigned char> bytes;
    LONG uses;
  };
  // Lets go of the current block (the last user frees it) and shares `block`.
  void share(shared_block* block);

  shared_block* block_ = nullptr;
  std::vector<translation> translations_;
};

// The "LKInternalVersion" string of the file's version resource, or empty.
stringx internal_version(const stringx& file);
// HKLM\Software\Microsoft\Internet Explorer, value "Version", or empty.
stringx ie_version();
// MsiGetProductInfoW(product_code, "InstalledProductName"), or empty on any
// failure (also when msi.dll is missing).
stringx installed_product_name(const stringx& product_code);

}  // namespace lk
