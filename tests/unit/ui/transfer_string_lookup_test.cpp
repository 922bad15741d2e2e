// The transfer lines as the user reads them: ProgressCalculator and the
// engine texts with the launcher's own string table and a string file.
#include "ui/transfer_string_lookup.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "tests/unit/foundation/scratch_folder.h"
#include "tests/unit/foundation/test_text.h"
#include "tests/unit/ui/launcher_module.h"
#include "transfer/engine_transfer_texts.h"
#include "transfer/progress_calculator.h"

namespace {

// Checks the download texts from byte counts to finished lines. The fixture points the settings at
// a setup.ini in a scratch folder and at the launcher module, and the string lookup built on them
// serves both ProgressCalculator and the engine functions. The clock stays at 0, as rates and
// times are passed in directly.
std::uint32_t g_now = 0;
std::uint32_t test_clock() { return g_now; }

class transfer_lines : public ::testing::Test {
 protected:
  transfer_lines() : folder_(L"transfer-lines") {
    settings_.ini_path = folder_ / L"setup.ini";
    settings_.instance_handle = launcher_module();
    // Selects the string file 0x0407.ini beside setup.ini, with its section of the same name.
    // Without that file the built-in English applies.
    settings_.ui_language = 0x0407;
    scratch_folder::write_file(settings_.ini_path, "[Startup]\r\n");
  }
  scratch_folder folder_;
  CSetupSettings settings_;
};

}  // namespace

TEST_F(transfer_lines, BuiltInEnglish) {
  ASSERT_NE(launcher_module(), nullptr) << "build the setup target";
  string_table_transfer_strings strings(&settings_);
  lk::ProgressCalculator calc(strings, test_clock);
  calc.start(2097152);
  EXPECT_EQ(u8(calc.transfer_text(1536, 524288)), "512 KB of 2048 KB downloaded at 1.5 KB/s");
  EXPECT_EQ(u8(calc.time_left_text(3725)), "Estimated time remaining:  1 hr 2 min 5 sec");
  lk::engine_progress_texts texts;
  // 3072 bytes in 2000 ms make 1536 bytes/s, shown as 1.5 KB/s; the remaining 1536 * 125 bytes
  // then take 125 s, or 2 min 5 sec.
  ASSERT_TRUE(lk::engine_progress_update(strings, 0, 2000, 3072 + 1536 * 125, 3072, &texts));
  EXPECT_EQ(u8(texts.time_left), "2 min 5 sec");
  EXPECT_EQ(u8(texts.rate), "1.5 KB/s");
  EXPECT_EQ(u8(lk::engine_reported_rate_text(strings, 2u << 20)), "2.0 MB/s");
}

TEST_F(transfer_lines, AStringFileWithPositionalAndPrintfTemplates) {
  string_table_transfer_strings strings(&settings_);
  // Written after the lookup was built and rewritten below, so the lookup must not hold on to
  // texts it read earlier.
  scratch_folder::write_file(folder_ / L"0x0407.ini",
                             "[0x0407]\r\n1616=Min.\r\n1617=Sek.\r\n1619=KB\r\n1622=Verbleibend: \r\n"
                             "1623=%1 von %2 %4 geladen (%3 %4/s)\r\n");
  lk::ProgressCalculator calc(strings, test_clock);
  calc.start(2097152);
  EXPECT_EQ(u8(calc.transfer_text(1536, 524288)), "512 von 2048 KB geladen (1.5 KB/s)");
  EXPECT_EQ(u8(calc.time_left_text(125)), "Verbleibend:  2 Min. 5 Sek.");
  // A printf-style translation that asks for more than it is given reads
  // nothing beyond the eight texts.
  scratch_folder::write_file(folder_ / L"0x0407.ini",
                             "[0x0407]\r\n1623=%s|%s|%s|%s|%s|%s|%s|%s|%s|%n\r\n");
  // The rate 1.5 is passed as two texts, 1 and 5. The ninth %s comes out empty and %n stays as it
  // is.
  EXPECT_EQ(u8(calc.transfer_text(1536, 524288)), "512|KB|2048|KB|1|5|KB|/s||%n");
}
