// The engine log lines that loading a .prq file writes to the verbose log:
// their exact text, their order, and the elements that write none. The log
// is switched on for this whole test program before its first message.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "prerequisites/setup_prerequisite.h"
#include "tests/unit/foundation/test_text.h"

namespace {

// SetUp writes two values under this key and TearDown removes those values, not the key itself.
const wchar_t kSwitchKey[] = L"SOFTWARE\\Larkspan\\23.0\\Professional";

// The process id keeps test programs that run at the same time apart. GetTempPathW ends its result
// with a backslash, so the name is appended directly.
stringx log_folder() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  return stringx(temp) + stringx::formatted(L"lkprq_log_%lu", GetCurrentProcessId());
}

// The verbose log reads its switch once per process: set it before any test.
class VerboseLogOn : public ::testing::Environment {
 public:
  // GoogleTest runs this before the first test, so the folder and both values are in place when a
  // test loads its first description.
  void SetUp() override {
    CreateDirectoryW(log_folder().c_str(), nullptr);
    DWORD one = 1;
    stringx folder = log_folder();
    RegSetKeyValueW(HKEY_CURRENT_USER, kSwitchKey, L"DoVerboseLogging", REG_DWORD, &one, sizeof one);
    // The size is in bytes and includes the terminating null, hence one more character, times two.
    RegSetKeyValueW(HKEY_CURRENT_USER, kSwitchKey, L"VerboseLogPath", REG_SZ, folder.c_str(),
                    DWORD((folder.size() + 1) * 2));
  }
  // RemoveDirectoryW takes an empty folder only, so the log file has to go first. The .prq files
  // are deleted by load_and_log itself.
  void TearDown() override {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kSwitchKey, L"DoVerboseLogging");
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kSwitchKey, L"VerboseLogPath");
    DeleteFileW((log_folder() + L"\\Larkspan.log").c_str());
    RemoveDirectoryW(log_folder().c_str());
  }
};
// The initializer registers the environment before main starts the tests. GoogleTest owns the
// object from then on, so it must not be deleted here.
const ::testing::Environment* const kLogOn = ::testing::AddGlobalTestEnvironment(new VerboseLogOn);

// The messages of the log from `offset` (bytes) on, without date and source.
std::vector<std::string> messages_from(std::size_t offset, std::vector<std::string>* sources = nullptr) {
  std::vector<std::string> out;
  // Sharing for writing lets the open succeed while the log is still held open for writing. A log
  // that does not exist gives an empty list.
  HANDLE h = CreateFileW((log_folder() + L"\\Larkspan.log").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return out;
  // The extra unit keeps the buffer from being empty for an empty file.
  std::vector<wchar_t> units(GetFileSize(h, nullptr) / 2 + 1);
  DWORD got = 0;
  ReadFile(h, units.data(), DWORD(units.size() * 2), &got, nullptr);
  CloseHandle(h);
  // Offsets are bytes and the text is UTF-16, so both are halved: offset 200 with 260 bytes read
  // leaves 30 units, from unit 100 on.
  stringx text(units.data() + offset / 2, got / 2 > offset / 2 ? got / 2 - offset / 2 : 0);
  int from = 0;
  // A last line without its line end is not returned.
  for (int end; (end = text.find(L"\r\n", from)) >= 0; from = end + 2) {
    stringx line = text.substr(from, end - from);
    // The message lies between the first "]: " and the last file marker, so a message that
    // contains the marker itself is not cut short. Lines lacking either are skipped.
    int start = line.find(L"]: "), tail = line.rfind(L"  --  File: ");
    if (start < 0 || tail < 0) continue;
    out.push_back(u8(line.substr(start + 3, tail - start - 3)));
    // The marker is 12 characters long; what follows it is the source.
    if (sources) sources->push_back(u8(line.substr(tail + 12)));
  }
  return out;
}

// A missing log counts as size 0, so the first load is read from the start of the file.
std::size_t log_size() {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW((log_folder() + L"\\Larkspan.log").c_str(), GetFileExInfoStandard, &data)) return 0;
  return data.nFileSizeLow;
}

// Only the log is judged here; what load returns is dropped.
std::vector<std::string> load_and_log(const char* prq_text, bool check = true) {
  stringx path = log_folder() + L"\\engine.prq";
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(h, prq_text, DWORD(strlen(prq_text)), &written, nullptr);
  CloseHandle(h);
  // Taken before the object is built, so that the result covers its messages and none of an
  // earlier load.
  std::size_t before = log_size();
  CSetupPreRequisite prq(nullptr, nullptr, nullptr, nullptr);
  prq.load(path, check, L"");
  DeleteFileW(path.c_str());
  return messages_from(before);
}

TEST(EngineLog, OneLinePerElementInDocumentOrder) {
  std::vector<std::string> sources;
  // load_and_log returns no sources, so the test keeps its own start and reads the same stretch
  // again below.
  std::size_t before = log_size();
  std::vector<std::string> got = load_and_log(
      "<r><file LocalFile=\"a.msi\" URL=\"http://x/a.msi\" CheckSum=\"ABC\"/>"
      "<properties Id=\"{ID}\" AltPrqURL=\"http://x/a.prq\"/>"
      "<execute file=\"a.msi\" cmdline=\"/i\" cmdlinesilent=\"/q\" returncodetoreboot=\"3010\" forcesilent=\"1\"/>"
      "<dependency File=\"b.prq\"/>"
      "<behavior Optional=\"1\" Reboot=\"2\" MsiProgress=\"x\"/>"
      "<condition Type=\"1\" Comparison=\"2\" Path=\"HKEY_CURRENT_USER\\Software\\LarkspanPrqTest\\None\" Bits=\"1\"/>"
      "<condition Type=\"4\" Comparison=\"1\" FileName=\"C:\\no\\such.file\"/>"
      "<unknown a=\"b\"/></r>");
  // Absent attributes leave their commas in place. The behavior element writes four lines, with
  // Lua and Hidden among them although neither is given. The first condition succeeds because
  // comparison 2 asks for a missing key, so nothing may create that key; the second asks for a
  // file that is not there.
  const std::vector<std::string> expected = {
      "PrereqEngine: file,ABC,a.msi,http://x/a.msi,,, -- Successful,",
      "PrereqEngine: Id,{ID},http://x/a.prq, -- Successful",
      "PrereqEngine: execute,a.msi,/i,/q,3010,1, -- Successful",
      "PrereqEngine: dependency,b.prq, -- Successful",
      "PrereqEngine: behavior,Optional,1,Reboot,2,Failure,",
      "PrereqEngine: Lua,",
      "PrereqEngine: Hidden,",
      "PrereqEngine: MsiProgress,x",
      "PrereqEngine: condition,1,2,HKEY_CURRENT_USER\\Software\\LarkspanPrqTest\\None,,1, -- Successful",
      "PrereqEngine: condition,4,1,,C:\\no\\such.file,, -- Failed!",
  };
  EXPECT_EQ(expected, got);
  messages_from(before, &sources);
  // Stops the test here, as the next line reads the first entry.
  ASSERT_FALSE(sources.empty());
  EXPECT_EQ(0u, sources[0].find("Setup\\SetupPreRequisite, Line: ")) << sources[0];
}

TEST(EngineLog, OperatingSystemAlternativesStopAtTheFirstMatch) {
  // GetVersionExW needs the structure size filled in beforehand.
  OSVERSIONINFOW v = {sizeof v};
  GetVersionExW(&v);
  char doc[512];
  // Built from the running system's version so that the first alternative misses by one minor
  // number and the second matches. The third would fail but is not reached, hence two lines.
  snprintf(doc, sizeof doc,
           "<r><operatingsystemcondition MajorVersion=\"%lu\" MinorVersion=\"%lu\"/>"
           "<operatingsystemcondition MajorVersion=\"%lu\" MinorVersion=\"%lu\" Bits=\"16\"/>"
           "<operatingsystemcondition MajorVersion=\"1\"/></r>",
           v.dwMajorVersion, v.dwMinorVersion + 1, v.dwMajorVersion, v.dwMinorVersion);
  std::vector<std::string> got = load_and_log(doc);
  ASSERT_EQ(2u, got.size());
  // A failed alternative ends in a comma after "Failed!", a successful one has none.
  EXPECT_EQ("PrereqEngine: operatingsystemcondition," + std::to_string(v.dwMajorVersion) + "," +
                std::to_string(v.dwMinorVersion + 1) + ", -- Failed!,",
            got[0]);
  EXPECT_EQ("PrereqEngine: operatingsystemcondition," + std::to_string(v.dwMajorVersion) + "," +
                std::to_string(v.dwMinorVersion) + ", -- Successful",
            got[1]);
}

// With check false the two condition elements leave no line, but the dependency is still logged.
TEST(EngineLog, ThePlainModeLogsNoConditions) {
  std::vector<std::string> got = load_and_log(
      "<r><operatingsystemcondition/><condition Type=\"4\" Comparison=\"1\"/><dependency File=\"d\"/></r>", false);
  EXPECT_EQ(std::vector<std::string>{"PrereqEngine: dependency,d, -- Successful"}, got);
}

}  // namespace
