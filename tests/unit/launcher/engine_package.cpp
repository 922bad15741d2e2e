// The engine host tests' package folder and call-log reader.
#include "tests/unit/launcher/engine_package.h"

#include <shellapi.h>

#include <fstream>
#include <sstream>

#include "foundation/file_system.h"
#include "tests/unit/test_files.h"

namespace {

// Builds a throwaway installation package on disk, loads the engine library from it and turns the
// engine's text log into rows of fields. The constructor makes the folders, copies the library and
// cabinet, writes the header and setup.ini, and loads the library last. The log readers all go
// through calls(), which opens the file afresh each time, so a result shows what was logged up to
// that moment. The destructor undoes the work in reverse, module first and then the folder tree.
void write_utf16(const stringx& path, const stringx& text) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  // The byte order mark comes first so that a reader can tell the file is UTF-16.
  stringx all = stringx(L"\xFEFF") + text;
  DWORD written = 0;
  // The size is in bytes and leaves out the terminator: ten characters and the mark make 22 bytes.
  WriteFile(f, all.c_str(), DWORD(all.size() * sizeof(wchar_t)), &written, nullptr);
  CloseHandle(f);
}

stringx unique_folder(const wchar_t* prefix) {
  wchar_t temp[MAX_PATH + 1];
  GetTempPathW(MAX_PATH + 1, temp);
  static int serial = 0;
  // The process id keeps test programs running side by side apart, and the serial keeps packages
  // within one process apart. GetTempPathW ends its path with a backslash, so none is added before
  // the prefix.
  stringx folder = stringx::formatted(L"%s%s-%lu-%d\\", temp, prefix, GetCurrentProcessId(), ++serial);
  lk::create_directory_tree(folder);
  return folder;
}

}  // namespace

std::string narrow(const stringx& s) { return lk::to_utf8(s); }

stringx built_engine_folder() { return test_files::build_path(L"engine\\"); }

void remove_tree(const stringx& folder) {
  stringx from = folder;
  from.remove_backslash();
  from.push_back(L'\0');  // a double terminator for SHFileOperation
  SHFILEOPSTRUCTW op = {};
  op.wFunc = FO_DELETE;
  op.pFrom = from.c_str();
  // A confirmation or progress window would hold up an unattended test run.
  op.fFlags = FOF_NO_UI;
  SHFileOperationW(&op);
}

engine_package::engine_package(const engine_package_description& d) {
  folder_ = unique_folder(L"lkengine");
  temp_ = folder_ + L"temp\\";
  lk::create_directory_tree(temp_);
  stringx engine = built_engine_folder() + (d.without_typelib_export ? L"LKSetup_no_typelib" : L"LKSetup") +
                   L"\\LKSetup.dll";
  // Both builds of the engine get the same file name here. As each package loads its own copy by
  // full path, the engine's global state is not shared between packages.
  CopyFileW(engine.c_str(), path(L"LKSetup.dll").c_str(), FALSE);
  CopyFileW((stringx(LK_SOURCE_DIR) + L"\\tests\\fixtures\\engine\\data1.cab").c_str(), path(L"data1.cab").c_str(),
            FALSE);
  stringx header = L"[Package]\r\n";
  header += L"ProductName=" + d.product_name + L"\r\n";
  header += L"ProductCode=" + d.product_code + L"\r\n";
  header += L"Version=1.0.0\r\n";
  // The default lies inside the package folder and is deleted with it; a folder named by the test
  // is left for the test to remove.
  header += L"InstallFolder=" + (d.install_folder.empty() ? folder_ + L"installed" : d.install_folder) + L"\r\n";
  header += stringx::formatted(L"SupportSize=%I64u\r\n", d.support_size);
  header += stringx::formatted(L"[Files]\r\nCount=%d\r\n", int(d.files.size()));
  // The keys count from 1: two files give Count=2, File1 and File2.
  for (std::size_t i = 0; i < d.files.size(); ++i) header += stringx::formatted(L"File%d=%s\r\n", int(i + 1), d.files[i].c_str());
  header += L"[Test]\r\nCallLog=" + path(L"calls.log") + L"\r\n";
  header += L"Fail=" + d.faults + L"\r\n";
  header += stringx(L"PendingReboot=") + (d.pending_reboot ? L"1" : L"0") + L"\r\n";
  header += L"TransferEvents=" + d.transfer_events + L"\r\n";
  write_utf16(path(L"data1.hdr"), header);
  // From the web, the launcher has fetched the first-disk files into its temporary folder.
  CopyFileW(path(L"data1.hdr").c_str(), (temp_ + L"data1.hdr").c_str(), FALSE);
  CopyFileW(path(L"data1.cab").c_str(), (temp_ + L"data1.cab").c_str(), FALSE);
  write_utf16(path(L"setup.ini"), stringx(L"[Startup]\r\nAllUsers=") + (d.all_users ? L"1" : L"0") + L"\r\n");
  module_ = LoadLibraryW(path(L"LKSetup.dll").c_str());
}

engine_package::~engine_package() {
  // Windows does not delete a library file while it is loaded, so the module has to go before the
  // folder.
  if (module_) FreeLibrary(module_);
  remove_tree(folder_);
}

std::vector<std::vector<std::string>> engine_package::calls() const {
  std::vector<std::vector<std::string>> out;
  std::ifstream f(narrow(path(L"calls.log")).c_str(), std::ios::binary);
  // The log is read through its Windows path by the C library of Wine's msvcrt.
  for (std::string line; std::getline(f, line);) {
    // Binary mode keeps the carriage return of a CRLF line end, which would otherwise stick to the
    // last field.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> fields;
    std::stringstream ss(line);
    for (std::string field; std::getline(ss, field, '|');) fields.push_back(field);
    // getline reports no empty field after a final separator, so "name|a|" would yield two fields.
    // Adding the third keeps an empty last argument visible.
    if (!line.empty() && line.back() == '|') fields.push_back("");
    // An empty line gives an entry without fields, which is why the readers below check for that
    // before they look at c[0].
    out.push_back(fields);
  }
  return out;
}

std::vector<std::string> engine_package::call_names() const {
  std::vector<std::string> names;
  for (const auto& c : calls())
    if (!c.empty()) names.push_back(c[0]);
  return names;
}

std::vector<std::vector<std::string>> engine_package::all_calls(const char* name) const {
  std::vector<std::vector<std::string>> out;
  for (const auto& c : calls())
    if (!c.empty() && c[0] == name) out.push_back(c);
  return out;
}

std::vector<std::string> engine_package::first_call(const char* name) const {
  auto all = all_calls(name);
  return all.empty() ? std::vector<std::string>() : all.front();
}
