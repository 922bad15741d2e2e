// The URL scheme prefixes the transfer layer recognises, each written once
// so that the program holds one copy of each text. Pure declarations.
#pragma once

namespace lk {
namespace url_schemes {

inline constexpr wchar_t http[] = L"http://";
inline constexpr wchar_t https[] = L"https://";
inline constexpr wchar_t ftp[] = L"ftp://";
inline constexpr wchar_t file[] = L"file://";

// The prefix's length in characters.
template <int N>
constexpr int prefix_length(const wchar_t (&)[N]) { return N - 1; }

}  // namespace url_schemes
}  // namespace lk
