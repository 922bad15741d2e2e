/*
 * Checks the lk registry readers against real keys, written with the Windows API so that the
 * expected data never passes through the code under test. Each test makes a test_key, plants
 * well-formed or deliberately malformed values through its setters, and hands the same root and
 * path to the readers. Most checks compare the result and then lk::last_os_error, which a later
 * successful read sets back to 0, so it is looked at straight after the call it belongs to. The
 * test of the two registry views writes under HKEY_LOCAL_MACHINE and is skipped outside WOW64.
 */
#include "foundation/registry.h"

#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/os_error.h"
#include "tests/unit/foundation/test_text.h"

namespace {

// A key of its own under root\Software for one test, written with the real
// API in the given view and deleted with everything below it at the end.
class test_key {
 public:
  // The tag keeps keys of one process apart and the process id keeps parallel runs apart: tag
  // "str" in process 1234 gives Software\LkRegTest_str_1234.
  test_key(HKEY root, REGSAM view, const wchar_t* tag)
      : root_(root), view_(view), subkey_(stringx::formatted(L"Software\\LkRegTest_%s_%lu", tag, GetCurrentProcessId())) {
    RegCreateKeyExW(root_, subkey_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view_, nullptr, &key_, nullptr);
  }
  // Deletes through the parent, since RegDeleteTreeW takes a name relative to an open key; hence
  // only the last path component is passed. Software is opened with the same view bits, or the
  // delete would look in the other view and leave the tree behind.
  ~test_key() {
    RegCloseKey(key_);
    HKEY software = nullptr;
    if (RegOpenKeyExW(root_, L"Software", 0, KEY_ALL_ACCESS | view_, &software) == ERROR_SUCCESS) {
      RegDeleteTreeW(software, subkey_.path_file_name().c_str());
      RegCloseKey(software);
    }
  }
  const stringx& subkey() const { return subkey_; }

  void set(const wchar_t* name, DWORD type, const void* data, DWORD bytes) {
    // A failed ASSERT returns from this setter only; the calling test is marked as failed but runs
    // on.
    ASSERT_EQ(RegSetValueExW(key_, name, 0, type, static_cast<const BYTE*>(data), bytes), ERROR_SUCCESS) << u8(name);
  }
  // Stores the bytes exactly as given. Wine's RegSetValueExW adds a missing
  // terminator to string data (Windows stores what it is given), so data
  // that must stay malformed goes through the native call below it.
  void set_raw(const wchar_t* name, DWORD type, const void* data, DWORD bytes) {
    // Looked up at run time in ntdll.dll, which every Windows process has loaded. NTAPI must stay
    // in the type, because the calling convention matters in 32-bit code.
    typedef LONG(NTAPI * set_value_fn)(HANDLE, UNICODE_STRING*, ULONG, ULONG, const void*, ULONG);
    auto set_value = reinterpret_cast<set_value_fn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtSetValueKey")));
    UNICODE_STRING value_name;
    value_name.Buffer = const_cast<wchar_t*>(name);
    // UNICODE_STRING lengths count bytes without the terminator: "sz_odd" has 6 characters, so
    // Length is 12.
    value_name.Length = USHORT(lstrlenW(name) * sizeof(wchar_t));
    value_name.MaximumLength = value_name.Length;
    ASSERT_EQ(set_value(key_, &value_name, 0, type, data, bytes), 0) << u8(name);
  }
  // Text with (or, with terminators 0, without) its terminating characters.
  void set_text(const wchar_t* name, DWORD type, const std::wstring& text, int terminators, bool raw = false) {
    // REG_MULTI_SZ needs two terminators, one for the last string and one for the list. "abc" with
    // one terminator makes 4 characters, stored as 8 bytes.
    std::wstring data = text + std::wstring(std::size_t(terminators), L'\0');
    DWORD bytes = DWORD(data.size() * sizeof(wchar_t));
    if (raw) set_raw(name, type, data.data(), bytes);
    else set(name, type, data.data(), bytes);
  }
  void set_dword(const wchar_t* name, DWORD value) { set(name, REG_DWORD, &value, sizeof(value)); }
  // The handle can be closed at once: the subkey stays in the registry until the destructor
  // deletes the whole tree.
  void add_subkey(const wchar_t* name) {
    HKEY k = nullptr;
    RegCreateKeyExW(key_, name, 0, nullptr, 0, KEY_ALL_ACCESS | view_, nullptr, &k, nullptr);
    RegCloseKey(k);
  }

 private:
  HKEY root_;
  REGSAM view_;
  stringx subkey_;
  HKEY key_ = nullptr;
};

// Differs from all text stored below, so getting it back proves that the reader fell back.
const stringx kDefault(L"<default>");

TEST(RegistryTest, StringValuesOfEveryType) {
  test_key key(HKEY_CURRENT_USER, 0, L"str");
  key.set_text(L"sz", REG_SZ, L"hello", 1);
  key.set_text(L"sz_empty", REG_SZ, L"", 1);
  key.set_text(L"sz_unterminated", REG_SZ, L"abc", 0, true);
  key.set_text(L"expand_unterminated", REG_EXPAND_SZ, L"abc", 0, true);
  key.set_raw(L"sz_no_data", REG_SZ, L"", 0);
  // Five bytes are two and a half UTF-16 characters, a size that no valid string value can have.
  key.set_raw(L"sz_odd", REG_SZ, "a\0b\0\0", 5);
  key.set_text(L"expand", REG_EXPAND_SZ, L"%WINDIR%\\system32", 1);
  // The explicit length of 12 (5 + 1 + 6) is needed because a plain pointer would end the text at
  // the embedded null.
  key.set_text(L"multi", REG_MULTI_SZ, std::wstring(L"first\0second", 12), 2);
  key.set_text(L"multi_one_terminator", REG_MULTI_SZ, L"first", 1, true);
  key.set_text(L"", REG_SZ, L"default value", 1);
  key.set_text(L"long", REG_SZ, std::wstring(5000, L'x'), 1);
  key.set(L"binary", REG_BINARY, "\1\2\3\0", 4);
  key.set_dword(L"dword", 7);

  // A null text means that the fallback is expected. Expandable text comes back with %WINDIR%
  // unexpanded, a multi-string value yields its first string only, and other types are refused as
  // invalid data.
  const struct { const wchar_t* name; const wchar_t* text; long error; } cases[] = {
      {L"sz", L"hello", 0},
      {L"sz_empty", L"", 0},
      {L"sz_unterminated", nullptr, ERROR_INVALID_DATA},
      {L"expand_unterminated", nullptr, ERROR_INVALID_DATA},
      {L"sz_no_data", nullptr, ERROR_INVALID_DATA},
      {L"sz_odd", nullptr, ERROR_INVALID_DATA},
      {L"expand", L"%WINDIR%\\system32", 0},
      {L"multi", L"first", 0},
      {L"multi_one_terminator", nullptr, ERROR_INVALID_DATA},
      {L"", L"default value", 0},
      {L"binary", nullptr, ERROR_INVALID_DATA},
      {L"dword", nullptr, ERROR_INVALID_DATA},
      {L"missing", nullptr, ERROR_FILE_NOT_FOUND},
  };
  for (const auto& c : cases) {
    stringx got = lk::read_registry_string(HKEY_CURRENT_USER, key.subkey(), c.name, kDefault, KEY_READ);
    EXPECT_EQ(got, c.text ? stringx(c.text) : kDefault) << u8(c.name);
    EXPECT_EQ(lk::last_os_error, c.error) << u8(c.name);
  }
  // With its terminator this value takes 10002 bytes, so the reader has to cope with data of any
  // such length without cutting it.
  EXPECT_EQ(lk::read_registry_string(HKEY_CURRENT_USER, key.subkey(), L"long", kDefault).length(), 5000);
  EXPECT_EQ(lk::read_registry_string(HKEY_CURRENT_USER, key.subkey() + L"\\none", L"sz", kDefault), kDefault);
  EXPECT_EQ(lk::last_os_error, ERROR_FILE_NOT_FOUND);
}

TEST(RegistryTest, DwordValuesOfEveryType) {
  test_key key(HKEY_CURRENT_USER, 0, L"dw");
  key.set_dword(L"dword", 0x12345678);
  key.set(L"binary4", REG_BINARY, "\1\2\3\4", 4);
  key.set(L"short_dword", REG_DWORD, "\1\2", 2);
  key.set_text(L"sz_short", REG_SZ, L"a", 1);
  key.set_text(L"sz_long", REG_SZ, L"12345", 1);
  unsigned long long q = 5;
  key.set(L"qword", REG_QWORD, &q, sizeof(q));

  // Size decides the error first: more than four bytes gives ERROR_MORE_DATA, as for "12345",
  // which takes 12 with its terminator. Data that fits but has the wrong type or is too short
  // gives ERROR_INVALID_DATA; "a" fills exactly four bytes and is still refused for its type.
  const struct { const wchar_t* name; std::uint32_t value; long error; } cases[] = {
      {L"dword", 0x12345678, 0},
      {L"binary4", 99, ERROR_INVALID_DATA},
      {L"short_dword", 99, ERROR_INVALID_DATA},
      {L"sz_short", 99, ERROR_INVALID_DATA},
      {L"sz_long", 99, ERROR_MORE_DATA},
      {L"qword", 99, ERROR_MORE_DATA},
      {L"missing", 99, ERROR_FILE_NOT_FOUND},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lk::read_registry_dword(HKEY_CURRENT_USER, key.subkey(), c.name, 99), c.value) << u8(c.name);
    EXPECT_EQ(lk::last_os_error, c.error) << u8(c.name);
  }
}

TEST(RegistryTest, KeysAndSubkeys) {
  test_key key(HKEY_CURRENT_USER, 0, L"keys");
  EXPECT_TRUE(lk::registry_key_exists(HKEY_CURRENT_USER, key.subkey()));
  EXPECT_EQ(lk::last_os_error, 0);
  EXPECT_FALSE(lk::registry_key_exists(HKEY_CURRENT_USER, key.subkey() + L"\\missing"));
  EXPECT_EQ(lk::last_os_error, ERROR_FILE_NOT_FOUND);

  // Starts with one entry to tell appending from clearing; for the same reason names is cleared by
  // hand before later calls.
  std::vector<stringx> names{stringx(L"kept")};
  EXPECT_TRUE(lk::enumerate_subkeys(HKEY_CURRENT_USER, key.subkey(), names));
  EXPECT_EQ(names, std::vector<stringx>{stringx(L"kept")}) << "a key without subkeys appends nothing";

  for (const wchar_t* name : {L"beta", L"alpha", L"{8F2A-GUID}"}) key.add_subkey(name);
  names.clear();
  EXPECT_TRUE(lk::enumerate_subkeys(HKEY_CURRENT_USER, key.subkey(), names));
  EXPECT_EQ(lk::last_os_error, 0);
  // Sorted first so that the test does not depend on enumeration order; '{' comes after the
  // letters in ASCII.
  std::vector<stringx> sorted(names);
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<stringx>{stringx(L"alpha"), stringx(L"beta"), stringx(L"{8F2A-GUID}")}));

  names.clear();
  EXPECT_FALSE(lk::enumerate_subkeys(HKEY_CURRENT_USER, key.subkey() + L"\\missing", names));
  EXPECT_EQ(lk::last_os_error, ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(names.empty());
}

// True for a 32-bit process on 64-bit Windows; a failed query counts as false.
bool running_under_wow64() {
  BOOL wow64 = FALSE;
  return IsWow64Process(GetCurrentProcess(), &wow64) && wow64;
}

TEST(RegistryTest, ViewsAreChosenByTheAccessMask) {
  if (!running_under_wow64()) GTEST_SKIP() << "a 32-bit system has one registry view";
  // HKEY_LOCAL_MACHINE is needed here because its Software key is split by view, while the one
  // under HKEY_CURRENT_USER is shared. Creating keys there normally takes administrator rights.
  test_key only64(HKEY_LOCAL_MACHINE, KEY_WOW64_64KEY, L"view64");
  only64.set_text(L"where", REG_SZ, L"64-bit view", 1);
  only64.set_dword(L"bits", 64);
  only64.add_subkey(L"child64");
  const stringx& path = only64.subkey();
  const REGSAM read64 = KEY_READ | KEY_WOW64_64KEY, read32 = KEY_READ | KEY_WOW64_32KEY;

  EXPECT_TRUE(lk::registry_key_exists(HKEY_LOCAL_MACHINE, path, read64));
  EXPECT_FALSE(lk::registry_key_exists(HKEY_LOCAL_MACHINE, path)) << "the default view of this program is 32-bit";
  EXPECT_FALSE(lk::registry_key_exists(HKEY_LOCAL_MACHINE, path, read32));
  EXPECT_EQ(lk::read_registry_string(HKEY_LOCAL_MACHINE, path, L"where", kDefault, read64), L"64-bit view");
  EXPECT_EQ(lk::read_registry_string(HKEY_LOCAL_MACHINE, path, L"where", kDefault, KEY_READ), kDefault);
  EXPECT_EQ(lk::read_registry_dword(HKEY_LOCAL_MACHINE, path, L"bits", 0, read64), 64u);
  EXPECT_EQ(lk::read_registry_dword(HKEY_LOCAL_MACHINE, path, L"bits", 0), 0u);
  std::vector<stringx> names;
  EXPECT_TRUE(lk::enumerate_subkeys(HKEY_LOCAL_MACHINE, path, names, read64));
  EXPECT_EQ(names, std::vector<stringx>{stringx(L"child64")});

  // The same name in the 32-bit view is another key.
  test_key same32(HKEY_LOCAL_MACHINE, KEY_WOW64_32KEY, L"view64");
  // Same tag and process id, so path names this key too and only the access mask tells the two
  // apart.
  same32.set_text(L"where", REG_SZ, L"32-bit view", 1);
  EXPECT_EQ(lk::read_registry_string(HKEY_LOCAL_MACHINE, path, L"where", kDefault, KEY_READ), L"32-bit view");
  EXPECT_EQ(lk::read_registry_string(HKEY_LOCAL_MACHINE, path, L"where", kDefault, read64), L"64-bit view");
}

}  // namespace
