// zpath: the launcher's path-or-URL string with the URL-aware decomposition
// (root, directory, file name, extension). Pure text work: separators are
// the slash and the backslash, nothing touches the file system.
#pragma once
#include "foundation/stringx.h"

class zpath : public stringx {
 public:
  // A piece of a zpath returned by its decomposition.
  class _substr_ref {
   public:
    _substr_ref(const zpath& owner, int pos, int count) : owner_(&owner), pos_(pos), count_(count) {}
    int position() const { return pos_; }
    int length() const { return count_; }
    bool empty() const { return count_ == 0; }
    stringx str() const { return owner_->substr(pos_, count_); }
    operator stringx() const { return str(); }

   private:
    const zpath* owner_;
    int pos_;
    int count_;
  };

  zpath() {}
  zpath(const wchar_t* text) : stringx(text) {}
  zpath(const stringx& text) : stringx(text) {}
  zpath(const zpath& other) : stringx(other) {}
  zpath& operator=(const zpath& other) { stringx::operator=(other); return *this; }
  zpath& operator=(const stringx& other) { stringx::operator=(other); return *this; }
  zpath& operator=(const wchar_t* text) { stringx::operator=(text); return *this; }
  virtual ~zpath() {}

  // Longer than 2 characters and beginning with two backslashes.
  bool is_unc() const;
  // 7 "http://", 6 "ftp://", 8 "https://", 7 "file://" (prefix only, in that
  // order), 0 for any other text, -1 for an empty one.
  int scheme_length() const;
  // UNC: \\server\share; URL: the host, with the scheme in front when asked;
  // otherwise the drive ("C:") or nothing.
  _substr_ref root(bool with_scheme = true) const;
  // Through the last separator, or the root when there is none after it.
  _substr_ref directory() const;
  _substr_ref file_name() const;
  // From the last '.' after the directory (after the dot when asked).
  _substr_ref extension(bool without_dot = false) const;
  zpath& strip_trailing_separator();
};

namespace lk {
inline int scheme_length(const zpath& p) { return p.scheme_length(); }
}  // namespace lk
