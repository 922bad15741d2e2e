/*
 * Runs the launcher's media steps on real files: copying with clean-up, copying language files,
 * measuring an executable for appended data, and choosing a splash image. Each test builds its
 * files in its own scratch folder, calls the function and then inspects the folder or the returned
 * value. Lists whose copies are inspected set keep_files; the deletion check uses a separate list
 * without it.
 */
#include "launcher/media_preparation.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "launcher/recovery.h"
#include "tests/unit/foundation/scratch_folder.h"
#include "tests/unit/foundation/test_text.h"

namespace {

// The test program itself is a real PE image to measure.
stringx own_exe() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return path;
}

TEST(MediaPreparationTest, CopyNeverOverwritesAndListsTheTarget) {
  scratch_folder dir(L"media-copy");
  scratch_folder::write_file(dir / L"src.txt", "new");
  scratch_folder::write_file(dir / L"dst.txt", "old");
  lk::cleanup_list cleanup;
  cleanup.keep_files = true;
  EXPECT_EQ(copy_to_temp(dir / L"src.txt", dir / L"dst.txt", cleanup), 0);
  EXPECT_EQ(scratch_folder::read_file(dir / L"dst.txt"), "old") << "an existing target stays unchanged";
  EXPECT_EQ(copy_to_temp(dir / L"src.txt", dir / L"SRC.TXT", cleanup), 0) << "the same path is no copy";
  // The folder sub does not exist yet, so the copy has to create it before it can write the file.
  EXPECT_EQ(copy_to_temp(dir / L"src.txt", dir / L"sub\\copy.txt", cleanup), 0);
  EXPECT_EQ(scratch_folder::read_file(dir / L"sub\\copy.txt"), "new");
  // A missing source comes back as a return value here, not as an unwinding failure: 0x80070002 is
  // the HRESULT form of Win32 error 2, file not found.
  EXPECT_EQ(copy_to_temp(dir / L"missing.txt", dir / L"m.txt", cleanup), std::int32_t(0x80070002));

  lk::cleanup_list deleting;
  copy_to_temp(dir / L"src.txt", dir / L"listed.txt", deleting);
  deleting.run();
  EXPECT_FALSE(scratch_folder::exists(dir / L"listed.txt")) << "a copied file is removed by the clean-up";
}

TEST(MediaPreparationTest, LanguageFilesStopAtTheFirstMissingOne) {
  scratch_folder dir(L"media-lang");
  scratch_folder::make_folder(dir / L"src");
  scratch_folder::make_folder(dir / L"tmp");
  scratch_folder::write_file(dir / L"src\\0x0407.ini", "[0x0407]\r\n");
  scratch_folder::write_file(dir / L"src\\0x0409.ini", "[0x0409]\r\n");
  scratch_folder::write_file(dir / L"src\\0x0c0c.ini", "[0x0c0c]\r\n");
  CSetupSettings s;
  s.source_folder = dir / L"src";
  s.temp_folder = dir / L"tmp\\";
  // The set sorts the languages, so the order written here does not matter: 0x0407 and 0x0409 are
  // copied, 0x040C has no file and fails, and 0x0C0C is never reached although its file exists.
  s.supported_languages = {0x0C0C, 0x0409, 0x040C, 0x0407};
  lk::cleanup_list cleanup;
  cleanup.keep_files = true;
  error_record errors;
  std::int32_t result = 0;
  // The failure leaves copy_language_files by unwinding, so the call needs a surrounding scope to
  // turn it into a code. The position 1244 checked below is recorded with the first error and
  // belongs to the tested behaviour.
  std::int32_t code = run_recovery_scope(result, 0, [&] { copy_language_files(s, cleanup, errors); });
  EXPECT_EQ(code, std::int32_t(0x80070002));
  EXPECT_EQ(errors.first_error_line, 1244);
  EXPECT_TRUE(scratch_folder::exists(dir / L"tmp\\0x0409.ini"));
  EXPECT_FALSE(scratch_folder::exists(dir / L"tmp\\0x0c0c.ini")) << "ascending order: nothing after the missing 0x040c";
}

TEST(MediaPreparationTest, PackagedOnlyWithMoreThan50KBeyondTheImage) {
  scratch_folder dir(L"media-packaged");
  std::string image = scratch_folder::read_file(own_exe());
  // The limit is strict: 50 * 1024 = 51200 extra bytes still count as a plain launcher, and 51201
  // is the first packaged size.
  const struct { std::size_t extra; bool packaged; } cases[] = {{0, false}, {10 * 1024, false}, {51200, false},
                                                                {51201, true}, {60 * 1024, true}};
  for (const auto& c : cases) {
    stringx path = dir / L"launcher.exe";
    // Bytes appended after the image change the file size but not the headers, so the measured
    // image end stays put. The 51200 row holds only while the test program itself carries nothing
    // behind its image.
    scratch_folder::write_file(path, image + std::string(c.extra, 'x'));
    EXPECT_EQ(is_packaged(path), c.packaged) << c.extra << " bytes after the image";
  }
  // Damaged headers count as image end 0: any file over 50 KB then looks packaged.
  scratch_folder::write_file(dir / L"junk.exe", std::string(60 * 1024, 'M'));
  EXPECT_TRUE(is_packaged(dir / L"junk.exe"));
  scratch_folder::write_file(dir / L"small.exe", std::string(100, 'M'));
  EXPECT_FALSE(is_packaged(dir / L"small.exe"));
}

TEST(MediaPreparationTest, SplashImageOrder) {
  scratch_folder dir(L"media-splash");
  CSetupSettings s;
  s.source_folder = dir.path();
  // The language folder is named by four hex digits without 0x, so 0x0407 looks in setupdir\0407.
  // Files are added from the weakest candidate to the strongest and none is removed, so each check
  // shows the newcomer beating those before it.
  s.ui_language = 0x0407;
  EXPECT_EQ(find_splash_image(s), L"") << "none gives an empty name";
  scratch_folder::write_file(dir / L"setup.gif", "g");
  EXPECT_EQ(find_splash_image(s), dir / L"setup.gif");
  scratch_folder::write_file(dir / L"setup.bmp", "b");
  EXPECT_EQ(find_splash_image(s), dir / L"setup.bmp");
  scratch_folder::make_folder(dir / L"setupdir");
  scratch_folder::make_folder(dir / L"setupdir\\0407");
  scratch_folder::write_file(dir / L"setupdir\\0407\\setup.gif", "g");
  EXPECT_EQ(find_splash_image(s), dir / L"setupdir\\0407\\setup.gif") << "the language folder comes first";
}

}  // namespace
