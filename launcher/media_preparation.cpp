// Media preparation: everything the engine needs from the first disk is
// put into the launcher's private temporary folder.
#include "launcher/media_preparation.h"

#include <windows.h>

#include "foundation/file_copy.h"
#include "foundation/file_system.h"
#include "foundation/kernel_wrappers.h"
#include "foundation/os_error.h"
#include "foundation/temp_names.h"
#include "launcher/result_codes.h"
#include "reporting/trace.h"
#include "transfer/launcher_image.h"
#include "transfer/payload_extractor.h"
#include "transfer/payload_table.h"
#include "transfer/source_names.h"

stringx path_in(const stringx& folder, const wchar_t* name) {
  stringx path = folder;
  path.append_path(name);
  return path;
}

// Fills the launcher's temporary folder, either by unpacking the payload attached to the launcher
// or by copying files one at a time from the source folder. The functions share the settings:
// temp_folder must be set before anything is unpacked or copied, and extract_package redirects
// source_folder and launcher_path, so code that runs later reads the unpacked files. Single files
// go through copy_to_temp, which enters each target in the clean-up list.
stringx obtain_temp_folder(bool user_is_admin) {
  return user_is_admin ? lk::create_private_temp_folder() : lk::make_temp_name(false, L"", L"");
}

std::int32_t copy_to_temp(const stringx& source, const stringx& target, lk::cleanup_list& cleanup) {
  lk::trace::copy_disk1_file_begin(source.c_str(), target.c_str());
  std::int32_t result = 0;
  // Listed before the copy: a copy that fails half-way (a 404, a full disk)
  // may already have created the target, and the run's end removes it too.
  cleanup.add_file(target);
  // A target that already exists is kept and counts as success, so asking twice for the same name
  // copies once.
  if (!source.equals(target) && !lk::path_exists(target, 12)) {
    if (!lk::copy_file(source, target, 0x8000, false)) {
      result = failure::from_win32(lk::last_os_error);
      // A failed copy that left no system error would otherwise return 0 and pass for success.
      if (result == 0) result = failure::unexpected;
      // Nothing may take an empty or partial file for the real one (an
      // optional setup.inx is not fatal): it goes at once.
      lk::delete_file(target.c_str());
    }
  }
  lk::trace::copy_disk1_file_end(result, source.c_str(), target.c_str());
  WIN32_FILE_ATTRIBUTE_DATA arrived = {};
  // The high half is widened before the shift, because shifting a 32-bit value by 32 is undefined;
  // high 1 and low 0 give 4294967296.
  if (result == 0 && GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &arrived))
    lk::trace::copy_disk1_file_size((unsigned long long)arrived.nFileSizeHigh << 32 | arrived.nFileSizeLow,
                                    target.c_str());
  return result;
}

std::int32_t copy_file_to_temp(const CSetupSettings& s, const wchar_t* name, lk::cleanup_list& cleanup) {
  return copy_to_temp(path_in(s.source_folder, name), path_in(s.temp_folder, name), cleanup);
}

void copy_language_files(const CSetupSettings& s, lk::cleanup_list& cleanup, error_record& errors) {
  for (langid id : s.supported_languages) {
    stringx name = stringx::formatted(L"0x%04lx.ini", (unsigned long)id);
    errors.check_result(copy_file_to_temp(s, name.c_str(), cleanup), 1244);
  }
}

bool is_packaged(const stringx& launcher_path) {
  std::uint64_t size = 0;
  // This call also fills size, so it must finish before the comparison below reads it.
  std::uint64_t image_end = lk::launcher_image_end(launcher_path, &size);
  return lk::payload::counts_as_packaged(size, image_end);
}

int extract_package(CSetupSettings& s, lk::cleanup_list& cleanup, stringx& command_line) {
  stringx destination(s.temp_folder);
  destination.add_backslash();
  int result;
  if (s.extract_all) {
    // Everything stays where it was put: nothing is listed for clean-up.
    result = lk::extract_payload(s.launcher_path, destination, nullptr, nullptr, true);
  } else {
    std::vector<stringx> files, folders;
    result = lk::extract_payload(s.launcher_path, destination, &files, &folders, false);
    for (const auto& f : files) cleanup.add_file(f);
    for (const auto& d : folders) cleanup.add_folder(d);
  }
  command_line = stringx::formatted(L"%s -package:\"%s\"", command_line.c_str(), s.launcher_path.c_str());
  stringx package_folder = path_in(s.temp_folder, L"Disk1");
  if (!lk::path_exists(package_folder, 8)) package_folder = s.temp_folder;
  package_folder.remove_backslash();
  s.source_folder = package_folder;
  s.launcher_path = path_in(package_folder, L"setup.exe");
  return result;
}

std::int32_t fetch_internet_files(CSetupSettings& s, lk::cleanup_list& cleanup, error_record& errors) {
  std::int32_t ignored_result = 0;
  return run_recovery_scope(ignored_result, 0, [&] {
    const struct {
      const wchar_t* name;
      int line;
    } files[] = {{L"layout.bin", 1167}, {L"data1.hdr", 1168}, {L"data1.cab", 1169}};
    for (const auto& f : files) errors.check_result(copy_file_to_temp(s, f.name, cleanup), f.line);
    errors.check_result(copy_file_to_temp(s, s.launcher_path.path_file_name().c_str(), cleanup), 1170);
    copy_file_to_temp(s, L"setup.inx", cleanup);  // optional: the engine may run without it
    cleanup.add_file(path_in(s.temp_folder, L"data1.hdr"));
  });
}

stringx find_splash_image(const CSetupSettings& s) {
  const stringx language_dir = stringx::formatted(L"setupdir\\%04x", unsigned(s.ui_language));
  for (const wchar_t* dir : {language_dir.c_str(), L""}) {
    for (const wchar_t* file : {L"setup.bmp", L"setup.gif"}) {
      stringx candidate = path_in(s.source_folder, dir);
      candidate.append_path(file);
      if (lk::path_exists(candidate, 4)) return candidate;
    }
  }
  return stringx();
}
