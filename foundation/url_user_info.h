// The user information of the URLs inside a text ("scheme://user:password@
// host/..."): masking the password for traces and logs, and removing the
// user information for records that outlive the run. Header-only templates
// over any string of 16-bit characters (the launcher's string, the engine's
// std::wstring), with no system call.
#pragma once
#include <cstddef>

namespace lk {
namespace url_user_info {

// Where one URL's user information lies: [begin, at) before the '@' at `at`;
// `colon` is the first ':' in it, or `at` when it holds no password.
struct span {
  std::size_t begin = 0;
  std::size_t colon = 0;
  std::size_t at = 0;
};

template <class Char>
bool ends_authority(Char c) {
  return c == '/' || c == '\\' || c == '?' || c == '#' || c == ' ' || c == '\t' || c == '"' || c == '\r' || c == '\n';
}

// The next URL at or after `from` whose authority (the text after "://" up
// to the first '/', '\\', '?', '#', blank, tab, quote or line end) holds an
// '@'; the last '@' of the authority ends the user information, so a
// password may itself contain '@'. False when no further URL carries any.
template <class String>
bool find_next(const String& text, std::size_t from, span& found) {
  const std::size_t n = text.size();
  for (std::size_t i = from; i + 3 <= n; ++i) {
    if (!(text[i] == ':' && text[i + 1] == '/' && text[i + 2] == '/')) continue;
    const std::size_t begin = i + 3;
    std::size_t end = begin, at = n;
    for (; end < n && !ends_authority(text[end]); ++end)
      if (text[end] == '@') at = end;
    if (at == n) continue;
    std::size_t colon = begin;
    while (colon < at && text[colon] != ':') ++colon;
    found.begin = begin;
    found.colon = colon;
    found.at = at;
    return true;
  }
  return false;
}

// The text with the part [from, at) of each URL's user information that
// `pick` chooses replaced by `replacement`; `pick` returns false to keep it.
template <class String, class Pick>
String replace_user_info(const String& text, Pick pick, const char* replacement) {
  String out;
  std::size_t copied = 0, from = 0;
  span s;
  for (std::size_t next = 0; find_next(text, next, s); next = s.at + 1) {
    std::size_t end = s.at;
    if (!pick(s, from, end)) continue;
    out.append(text, copied, from - copied);
    for (const char* r = replacement; *r; ++r) out.push_back(*r);
    copied = end;
  }
  if (copied == 0) return text;
  out.append(text, copied, text.size() - copied);
  return out;
}

// Every URL password in the text replaced by eight asterisks (the mask the
// trace uses for passwords); user names and empty passwords stay.
template <class String>
String mask_passwords(const String& text) {
  return replace_user_info(
      text, [](const span& s, std::size_t& from, std::size_t& end) {
        from = s.colon + 1;
        end = s.at;
        return s.colon + 1 < s.at;
      },
      "********");
}

// Every URL's user information ("user:password@") removed.
template <class String>
String without_user_info(const String& text) {
  return replace_user_info(
      text, [](const span& s, std::size_t& from, std::size_t& end) {
        from = s.begin;
        end = s.at + 1;
        return true;
      },
      "");
}

}  // namespace url_user_info
}  // namespace lk
