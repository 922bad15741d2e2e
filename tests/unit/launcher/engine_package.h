// Test package for the engine host: a private folder with a copy of the
// reference engine, a data1.hdr written from the test's description, the
// fixture cabinet and setup.ini, plus the reader of the engine's call log.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "foundation/stringx.h"

struct engine_package_description {
  stringx product_name = L"Larkspan Test";
  stringx product_code = L"{5E1A9C1B-7D11-4C6E-9A11-2B3C4D5E6F70}";
  unsigned long long support_size = 4096;
  std::vector<stringx> files;  // names in the fixture cabinet
  stringx install_folder;      // default: <package>\installed
  stringx faults;              // [Test] Fail
  bool pending_reboot = false;
  stringx transfer_events;     // [Test] TransferEvents
  bool without_typelib_export = false;
  bool all_users = false;
};

class engine_package {
 public:
  explicit engine_package(const engine_package_description& d);
  ~engine_package();

  const stringx& folder() const { return folder_; }  // with a trailing backslash
  const stringx& temp() const { return temp_; }      // ditto
  HMODULE module() const { return module_; }
  stringx path(const wchar_t* name) const { return folder_ + name; }
  // One entry per line of the call log: the call's name, then its arguments.
  std::vector<std::vector<std::string>> calls() const;
  // The names of the calls in order.
  std::vector<std::string> call_names() const;
  // The first logged call with that name, or an empty entry.
  std::vector<std::string> first_call(const char* name) const;
  std::vector<std::vector<std::string>> all_calls(const char* name) const;

 private:
  stringx folder_;
  stringx temp_;
  HMODULE module_ = nullptr;
};

// The folder of the built engines (build/win/engine/).
stringx built_engine_folder();
// Deletes a folder and everything below it.
void remove_tree(const stringx& folder);
// UTF-8 of a wide text.
std::string narrow(const stringx& s);
