// Bad names for the helpers that take a path: a folder where a file is
// expected, a name too long, characters the file system refuses and a
// missing drive. Each must give a failure result with a cause, never throw.
#pragma once
#include <windows.h>

#include <vector>

#include "tests/unit/foundation/sysinfo_support.h"

namespace {

struct bad_name {
  stringx path;
  const char* what;
};

// Makes the folder it names in dir.
inline std::vector<bad_name> bad_names(sysinfo_test::temp_dir& dir) {
  CreateDirectoryW(dir.file(L"folder.exe").c_str(), nullptr);
  return {
      {dir.file(L"folder.exe"), "a folder where a file is expected"},
      {dir.file(stringx(300, L'n').c_str()), "a name too long"},
      {dir.file(L"bad<name>.exe"), "characters the file system refuses"},
      {stringx(L"Q:\\no\\drive.exe"), "a missing drive"},
  };
}

}  // namespace
