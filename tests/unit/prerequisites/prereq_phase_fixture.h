// The fixture of the manager and loop tests: a package's media folder with
// .prq files and the child program, a private temporary folder, a private
// HKEY_CURRENT_USER with the verbose log on, and a fake host.
#pragma once
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "prerequisites/prereq_mgr.h"
#include "tests/unit/prerequisites/fake_host.h"
#include "tests/unit/prerequisites/prereq_sandbox.h"

class PrereqPhaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    media_ = box_.file(L"media");
    temp_ = box_.file(L"temp");
    CreateDirectoryW(media_.c_str(), nullptr);
    CreateDirectoryW(temp_.c_str(), nullptr);
    CreateDirectoryW(prq_folder().c_str(), nullptr);
    host_.settings.source_folder = media_;
    host_.settings.temp_folder = temp_;
    host_.settings.product_name = L"Test Product";
    host_.settings.script_driven = 4;  // the bookkeeping names the setup.ini product
    host_.settings.silent = true;
    host_.settings.ui_language = 1033;
    // Every profile has this key; the bookkeeping opens it without creating it.
    box_.hkcu().set_string(L"Software\\Microsoft\\Windows\\CurrentVersion", nullptr, L"");
  }

  stringx prq_folder() const { return media_ + L"\\LKSetupPrerequisites"; }
  // Writes LKSetupPrerequisites\<name> and lists it as PreReq<index>.
  void add(int index, const wchar_t* name, const std::string& body, const wchar_t* features = nullptr) {
    test_files::write_bytes(prq_folder() + L"\\" + name, "<SetupPrereq>" + body + "</SetupPrereq>");
    host_.setup_ini[L"PreReq" + std::to_wstring(index)] = name;
    if (features) host_.setup_ini[L"PreReqFeatures" + std::to_wstring(index)] = features;
  }
  // The child program on the media, in LKSetupPrerequisites\<id>.
  void media_child(const wchar_t* id) {
    stringx folder = prq_folder() + L"\\" + id;
    CreateDirectoryW(folder.c_str(), nullptr);
    CopyFileW(prq_test::lkchild().c_str(), (folder + L"\\lkchild.exe").c_str(), FALSE);
  }
  // A file in the sandbox as a .prq attribute value.
  std::string path_xml(const wchar_t* name) { return prq_test::xml(box_.file(name)); }
  bool sandbox_file_exists(const wchar_t* name) { return test_files::exists(box_.file(name)); }
  // A prerequisite that runs the child (on the media under `id`) while the
  // sandbox file `marker` is missing; the child creates it unless told not to.
  std::string child_prq(const wchar_t* id, const wchar_t* marker, const std::string& extra = "",
                        const std::string& behavior = "", bool creates_marker = true) {
    std::string cmd = (creates_marker ? "/touch:" + path_xml(marker) + " " : std::string()) + extra;
    return "<condition Type=\"4\" Comparison=\"2\" Path=\"" + prq_test::xml(box_.folder()) + "\" FileName=\"" +
           u8(marker) + "\"/><file LocalFile=\"lkchild.exe\" URL=\"\"/><execute file=\"lkchild.exe\" cmdline=\"" +
           cmd + "\" cmdlinesilent=\"" + cmd + "\"/><properties Id=\"" + u8(id) + "\"/><behavior " + behavior + "/>";
  }
  std::string value(const wchar_t* subkey, const stringx& name) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS) return "<missing>";
    wchar_t data[1024] = L"";
    DWORD size = sizeof data - 2;
    LONG rc = RegQueryValueExW(key, name.c_str(), nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? u8(data) : "<missing>";
  }
  void set_value(const wchar_t* subkey, const stringx& name, const stringx& data) {
    box_.hkcu().set_string(subkey, name.c_str(), data);
  }

  prq_test::sandbox box_;
  fake_host host_;
  stringx media_, temp_;
};

const wchar_t kCurrentVersion[] = L"Software\\Microsoft\\Windows\\CurrentVersion";
const wchar_t kRunOnce[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
const wchar_t kResumeValue[] = L"%LK_PREREQ%-Test Product";
const wchar_t kRunOnceValue[] = L"  LKSetupPrerequisistes";
