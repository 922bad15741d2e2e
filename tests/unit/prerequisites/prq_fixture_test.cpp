// Runs every .prq fixture in tests/fixtures/prq against the real Wine
// system. A fixture carries its own machine state (lktest_registry,
// lktest_file, lktest_machine_path, lktest_env), optional follow-up loads
// (lktest_then) and the expected results (lktest_expect); the prerequisite
// reader ignores these elements. Tokens like @SCRATCH@ are filled in first.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "prerequisites/fs_redirection.h"
#include "prerequisites/prq_system.h"
#include "prerequisites/setup_prerequisite.h"
#include "tests/unit/foundation/test_text.h"

namespace {

// Runs each fixture found in the folder through the same path: the tokens in its text are filled
// in, its test elements are collected by a SAX pass, MachineState puts the described state on the
// machine, and CSetupPreRequisite loads the file. Conditions marked with lkexpect are evaluated
// right after that load, and the expected values are compared through field() once the whole chain
// of follow-up loads is done. State has to be applied before the load and stay in place until the
// comparisons end. One MachineState and one CSetupPreRequisite serve a whole chain, and both are
// new for the next fixture.
const wchar_t kFixtures[] = LK_SOURCE_DIR L"\\tests\\fixtures\\prq\\";

stringx exe_folder() {
  wchar_t buffer[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  return stringx(buffer).path_directory();
}

stringx u(const sax::string& s) { return stringx(s.c_str(), s.size()); }

// One fixture's test elements, in document order.
struct TestElements : sax::DocumentHandler {
  // A vector and not a map, because a fixture may repeat an element and its state has to be
  // applied in the order written.
  std::vector<std::pair<stringx, std::map<std::wstring, stringx>>> items;
  void startDocument() override {}
  void startElement(const sax::string& name, const sax::AttributeList& a) override {
    // A `condition` with an lkexpect attribute is also checked on its own.
    if (!name.starts_with(L"lktest_") && !(name == L"condition" && !a.getValue(L"lkexpect").empty())) return;
    std::map<std::wstring, stringx> attributes;
    // Values are looked up by name and not by position, so a repeated attribute ends up with the
    // value of its first occurrence.
    for (int i = 0; i < a.getLength(); ++i)
      attributes[std::wstring(a.getName(i).c_str())] = u(a.getValue(a.getName(i).c_str()));
    items.emplace_back(u(name), attributes);
  }
  void endDocument() override {}
  void endElement(const sax::string&) override {}
  void ignorableWhitespace(const sax::string&, int, int) override {}
  void characters(const sax::string&, int, int) override {}
};

// Changes the machine for one fixture and takes the changes back in the destructor. Each change
// adds a closure to undo_ that holds by value what it needs, since it runs long after the call
// that made the change has returned.
class MachineState {
 public:
  explicit MachineState(const stringx& scratch) : scratch_(scratch) {}
  ~MachineState() { undo(); }

  // Replaces the tokens one after the other in table order, so text put in by an earlier entry is
  // searched again for the later ones. @OTHERMINOR@ is the running minor version plus one, which
  // gives a fixture a version that differs from the system's: with minor version 0 it becomes 1.
  stringx tokens(stringx text) const {
    OSVERSIONINFOW v = {sizeof v};
    GetVersionExW(&v);
    // The zeroed buffers make a failed query yield empty text.
    wchar_t temp[MAX_PATH] = {}, system[MAX_PATH] = {};
    GetEnvironmentVariableW(L"TEMP", temp, MAX_PATH);
    GetSystemDirectoryW(system, MAX_PATH);
    const std::pair<const wchar_t*, stringx> table[] = {
        {L"@SCRATCH@", scratch_},
        {L"@TEMP@", temp},
        {L"@SYSTEM@", system},
        {L"@PROGRAMFILES64@", prq::read_registry_text(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion",
                                                      L"ProgramFilesDir", KEY_READ | KEY_WOW64_64KEY)},
        {L"@MAJOR@", stringx::formatted(L"%lu", v.dwMajorVersion)},
        {L"@MINOR@", stringx::formatted(L"%lu", v.dwMinorVersion)},
        {L"@OTHERMINOR@", stringx::formatted(L"%lu", v.dwMinorVersion + 1)},
        {L"@BUILD@", stringx::formatted(L"%lu", v.dwBuildNumber)},
        {L"@LANGUAGE@", stringx::formatted(L"%u", unsigned(GetSystemDefaultUILanguage()))},
    };
    for (const auto& t : table) {
      lk::stringx_exact exact(text.c_str(), text.size());
      exact.replace_all(t.first, t.second.c_str());
      text = stringx(exact.c_str(), exact.size());
    }
    return text;
  }

  // Kinds not listed here, such as lktest_expect or condition, change nothing. The map is not
  // const because reading a missing attribute with [] inserts it as empty text; the helpers
  // therefore ask count() about an optional attribute before they read it.
  void apply(const stringx& kind, std::map<std::wstring, stringx>& a) {
    if (kind == L"lktest_registry") registry(a);
    else if (kind == L"lktest_file") file(a);
    else if (kind == L"lktest_machine_path") machine_path(a[L"add"]);
    else if (kind == L"lktest_env") env(a[L"name"], a[L"value"]);
  }

 private:
  void registry(std::map<std::wstring, stringx>& a) {
    stringx path = a[L"key"];
    // The part before the first backslash names the root and the rest is the subkey, so the key
    // attribute needs at least one backslash.
    int slash = path.find(L'\\');
    HKEY root = reinterpret_cast<HKEY>(ULONG_PTR(prq::registry_root(path.substr(0, slash).c_str())));
    stringx subkey = path.substr(slash + 1);
    // Any other value, or none, leaves the choice of registry view to the process's default.
    REGSAM view = a[L"view"] == L"64" ? KEY_WOW64_64KEY : a[L"view"] == L"32" ? KEY_WOW64_32KEY : 0;
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(root, subkey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr,
                                             &key, nullptr)) << u8(path);
    // Every fixture key lives below a LarkspanPrqTest key, removed afterwards.
    int test_key = subkey.find(L"LarkspanPrqTest");
    // For SOFTWARE\LarkspanPrqTest\A, test_key is 9 and the parent is the first 8 characters,
    // SOFTWARE. The same view flag is needed again, or the tree would be looked for in the other
    // registry view. When several elements of a fixture share the test key, the first undo removes
    // it and the later ones find nothing, which is ignored.
    undo_.push_back([root, subkey, test_key, view] {
      HKEY parent = nullptr;
      if (RegOpenKeyExW(root, subkey.substr(0, test_key - 1).c_str(), 0, KEY_ALL_ACCESS | view, &parent) == 0) {
        RegDeleteTreeW(parent, L"LarkspanPrqTest");
        RegCloseKey(parent);
      }
    });
    // Without a type the element only creates the key.
    if (a.count(L"type")) {
      stringx type = a[L"type"], data = a[L"data"];
      std::vector<BYTE> bytes;
      DWORD kind = REG_SZ;
      if (type == L"REG_DWORD" || type == L"REG_QWORD") {
        kind = type == L"REG_DWORD" ? REG_DWORD : REG_QWORD;
        // Base 0 accepts decimal and 0x-prefixed numbers; a leading 0 alone means octal.
        unsigned long long n = std::wcstoull(data.c_str(), nullptr, 0);
        // Takes the low bytes of the little-endian number, so a REG_DWORD of 0x10 is stored as 10
        // 00 00 00.
        bytes.assign(reinterpret_cast<BYTE*>(&n), reinterpret_cast<BYTE*>(&n) + (kind == REG_DWORD ? 4 : 8));
      } else if (type == L"REG_BINARY") {
        kind = REG_BINARY;
        // Two hex digits make one byte and an odd last digit is dropped: 0A1F3 gives 0A 1F.
        for (int i = 0; i + 1 < data.length(); i += 2) bytes.push_back(BYTE(std::wcstoul(data.substr(i, 2).c_str(), nullptr, 16)));
      } else {
        kind = type == L"REG_EXPAND_SZ" ? REG_EXPAND_SZ : type == L"REG_MULTI_SZ" ? REG_MULTI_SZ : REG_SZ;
        std::vector<wchar_t> units(data.begin(), data.end());
        // A bar separates the strings of a REG_MULTI_SZ, as an attribute cannot show a NUL. The
        // data a|b becomes a, 0, b, 0 here and gets the list's final 0 below; with unterminated
        // set to 1 that final 0 is missing, and a plain string has no terminator at all.
        if (kind == REG_MULTI_SZ) {
          for (wchar_t& c : units) if (c == L'|') c = 0;
          units.push_back(0);
        }
        if (a[L"unterminated"] != L"1") units.push_back(0);
        bytes.assign(reinterpret_cast<BYTE*>(units.data()), reinterpret_cast<BYTE*>(units.data() + units.size()));
      }
      EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(key, a[L"name"].c_str(), 0, kind, bytes.data(), DWORD(bytes.size())));
    }
    RegCloseKey(key);
  }

  void file(std::map<std::wstring, stringx>& a) {
    bool native = a[L"native"] == L"1";
    stringx path = a[L"path"];
    fs_redirection_switch redirection;
    // Must come before the first use of the path: a 32-bit process on 64-bit Windows would
    // otherwise have System32 redirected to SysWOW64.
    if (native) redirection.switch_off();
    // Starting at index 3 skips the drive's own backslash. For C:\a\b\f.dll this creates C:\a and
    // then C:\a\b; a folder that exists already makes the call fail harmlessly.
    for (int i = path.find(L'\\', 3); i > 0; i = path.find(L'\\', i + 1)) CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
    // A copy is taken from the folder of the test program and replaces an existing file; otherwise
    // the file is created empty.
    if (a.count(L"copy")) {
      ASSERT_TRUE(CopyFileW((exe_folder() + L"\\" + a[L"copy"]).c_str(), path.c_str(), FALSE)) << u8(a[L"copy"]);
    } else {
      HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      ASSERT_NE(INVALID_HANDLE_VALUE, h) << u8(path);
      CloseHandle(h);
    }
    if (a.count(L"date")) {
      prq::halves d = prq::parse_file_date(a[L"date"]);
      // The parsed date is treated as local time, while SetFileTime expects UTC. Only the
      // last-write time is set; the two null arguments leave creation and access times alone.
      FILETIME local = {d.low, d.high}, utc;
      ASSERT_TRUE(LocalFileTimeToFileTime(&local, &utc));
      HANDLE h = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
      ASSERT_NE(INVALID_HANDLE_VALUE, h);
      EXPECT_TRUE(SetFileTime(h, nullptr, nullptr, &utc));
      CloseHandle(h);
    }
    HMODULE module = a[L"loaded"] == L"1" ? LoadLibraryW(path.c_str()) : nullptr;
    if (a[L"loaded"] == L"1") {
      ASSERT_NE(nullptr, module) << u8(path);
    }
    undo_.push_back([path, native, module] {
      // The module goes first, because Windows does not delete a file that is still mapped as a
      // loaded image.
      if (module) FreeLibrary(module);
      fs_redirection_switch r;
      if (native) r.switch_off();
      // DeleteFileW refuses read-only files, and CopyFileW carries that attribute over from the
      // source.
      SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(path.c_str());
      RemoveDirectoryW(path.path_directory().c_str());  // only when the fixture made it and left it empty
    });
  }

  void machine_path(const stringx& entry) {
    const wchar_t* key = L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment";
    stringx old = prq::read_registry_text(HKEY_LOCAL_MACHINE, key, L"PATH", KEY_READ);
    stringx added = old + L";" + entry;
    // The size counts bytes including the terminator. Only the registry value changes; the PATH in
    // this process's own environment stays as it was.
    ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_LOCAL_MACHINE, key, L"PATH", REG_EXPAND_SZ, added.c_str(),
                                             DWORD((added.size() + 1) * 2)));
    undo_.push_back([key, old] {
      RegSetKeyValueW(HKEY_LOCAL_MACHINE, key, L"PATH", REG_EXPAND_SZ, old.c_str(), DWORD((old.size() + 1) * 2));
    });
  }

  void env(const stringx& name, const stringx& value) {
    wchar_t old[32768];
    DWORD n = GetEnvironmentVariableW(name.c_str(), old, 32768);
    // An unset or empty variable gives 0, and a value too long for the buffer gives the size
    // needed; both count as not had, and the undo then deletes the variable.
    bool had = n > 0 && n < 32768;
    stringx previous = had ? stringx(old) : stringx();
    SetEnvironmentVariableW(name.c_str(), value.c_str());
    undo_.push_back([name, had, previous] { SetEnvironmentVariableW(name.c_str(), had ? previous.c_str() : nullptr); });
  }

  void undo() {
    // Newest first, since each undo restores what it found. If PATH P grew to P;A and then P;A;B,
    // going backwards restores P;A and then P; going forwards would end with P;A.
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) (*it)();
    undo_.clear();
  }

  stringx scratch_;
  std::vector<std::function<void()>> undo_;
};

// Maps an attribute name of lktest_expect to the matching getter, as text. known tells an
// unsupported name from a field that is really empty, so a misspelt expectation fails the test. A
// new getter needs a line here before fixtures can name it.
stringx field(const CSetupPreRequisite& p, const std::wstring& name, bool& known) {
  known = true;
  auto flag = [](bool b) { return stringx(b ? L"1" : L"0"); };
  if (name == L"conditions_met") return flag(p.conditions_met());
  if (name == L"conditions_present_and_met") return flag(p.conditions_present_and_met());
  if (name == L"prereq_id") return p.prereq_id();
  if (name == L"alt_prq_url") return p.alt_prq_url();
  if (name == L"exe_file") return p.exe_file();
  if (name == L"cmdline") return p.cmdline();
  if (name == L"cmdline_silent") return p.cmdline_silent();
  if (name == L"return_codes_to_reboot") return p.return_codes_to_reboot();
  if (name == L"force_silent") return p.force_silent();
  if (name == L"hidden") return flag(p.hidden());
  if (name == L"optional") return flag(p.optional());
  if (name == L"lua") return flag(p.lua());
  if (name == L"msi_progress") return flag(p.msi_progress());
  if (name == L"requires_msi_engine") return flag(p.requires_msi_engine());
  if (name == L"reboot_behavior") return stringx::formatted(L"%u", p.reboot_behavior());
  if (name == L"failure_behavior") return stringx::formatted(L"%u", p.failure_behavior());
  if (name == L"file_count") return stringx::formatted(L"%d", p.file_count());
  // Matches file plus one character, meant as a digit: file0 gives the local file, URL and
  // checksum of entry 0 joined by bars. The longer file_count does not match.
  if (name.compare(0, 4, L"file") == 0 && name.size() == 5) {
    int i = name[4] - L'0';
    return p.file_local_file(i) + L"|" + p.file_url(i) + L"|" + p.file_checksum(i);
  }
  if (name == L"dependencies") {
    stringx all;
    for (const stringx& d : p.dependencies()) all += (all.empty() ? L"" : L"|") + d;
    return all;
  }
  known = false;
  return stringx();
}

class PrqFixtures : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // The process id keeps test programs that run at the same time out of each other's folder.
    scratch_ = stringx(temp) + stringx::formatted(L"lkprq_%lu", GetCurrentProcessId());
    CreateDirectoryW(scratch_.c_str(), nullptr);
  }
  void TearDown() override {
    SHFILEOPSTRUCTW op = {};
    // pFrom is a list that ends in a double NUL; one is appended here and c_str() supplies the
    // other. The string has to live until the call returns, as op holds only the pointer.
    stringx from = scratch_ + L'\0';
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NO_UI;
    SHFileOperationW(&op);
  }
  // The fixture's text with tokens filled in, written into the scratch
  // folder when it had any; returns the path to load.
  stringx render(const stringx& fixture, MachineState& state, TestElements& elements) {
    stringx text;
    prq::read_prq_text(fixture, text);  // a missing follow-up file renders as nothing
    stringx filled = state.tokens(text);
    // Parses the filled text, so the state elements and conditions carry the real paths and
    // versions, the same ones the loaded copy contains.
    sax::Parser().parse(sax::string(filled.c_str(), filled.size()), elements);
    if (filled == text) return fixture;
    stringx copy = scratch_ + L"\\" + fixture.path_file_name();
    std::vector<char> bytes = filled.to_bytes(CP_UTF8);
    HANDLE h = CreateFileW(copy.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(h, bytes.data(), DWORD(bytes.size() - 1), &written, nullptr);
    CloseHandle(h);
    return copy;
  }
  stringx scratch_;
};

TEST_F(PrqFixtures, EveryFixtureGivesItsExpectedResults) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((stringx(kFixtures) + L"*.prq").c_str(), &found);
  ASSERT_NE(INVALID_HANDLE_VALUE, search);
  do {
    stringx name(found.cFileName);
    SCOPED_TRACE(u8(name));
    // Declared before prq, so it is destroyed after it: the machine state is still in place while
    // the prerequisite object goes away.
    MachineState state(scratch_);
    CSetupPreRequisite prq(nullptr, nullptr, nullptr, nullptr);
    stringx next = name;
    std::map<std::wstring, stringx> expect;
    // Follows lktest_then from file to file; a chain has to end in a fixture without it. A later
    // lktest_expect replaces the earlier one as a whole, and a follow-up without one keeps it.
    while (!next.empty()) {
      TestElements elements;
      stringx path = render(stringx(kFixtures) + next, state, elements);
      next.clear();
      bool check = true;
      stringx override_text;
      // Has to finish before the load, because it both sets up the machine and collects the load's
      // options, wherever they stand in the file.
      for (auto& item : elements.items) {
        state.apply(item.first, item.second);
        if (item.first == L"lktest_expect") expect = item.second;
        if (item.first == L"lktest_then") next = item.second[L"load"];
        if (item.first == L"lktest_load") {
          check = item.second[L"mode"] != L"plain";
          override_text = item.second[L"override"];
        }
      }
      prq.load(path, check, override_text);
      for (auto& item : elements.items) {
        if (item.first != L"condition") continue;
        auto& c = item.second;
        bool result = prq.evaluate_condition(prq::number(c[L"Type"]), prq::number(c[L"Comparison"]), c[L"Path"],
                                             c[L"FileName"], c[L"ReturnValue"], prq::number(c[L"Bits"]));
        // An lkexpect other than 1 means the condition must evaluate to false.
        EXPECT_EQ(c[L"lkexpect"] == L"1", result)
            << "condition Type " << u8(c[L"Type"]) << " Comparison " << u8(c[L"Comparison"]) << " Path " << u8(c[L"Path"])
            << " FileName " << u8(c[L"FileName"]) << " ReturnValue " << u8(c[L"ReturnValue"]) << " Bits " << u8(c[L"Bits"]);
      }
    }
    // Without this a fixture that states no results would pass unnoticed.
    ASSERT_FALSE(expect.empty()) << "fixture without lktest_expect";
    // The parser drops attributes with an empty value, so an expectation written as empty text
    // does not reach this loop and is not compared.
    for (const auto& e : expect) {
      bool known = false;
      stringx got = field(prq, e.first, known);
      ASSERT_TRUE(known) << "unknown expectation " << u8(e.first.c_str());
      EXPECT_TRUE(lk::stringx_exact(got.c_str(), got.size()) == e.second.c_str())
          << u8(e.first.c_str()) << ": expected " << u8(e.second) << ", got " << u8(got);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

}  // namespace
