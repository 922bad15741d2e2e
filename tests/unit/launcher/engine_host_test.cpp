// The engine host against the real reference engine loaded under Wine: the
// failure code and position of every engine step (faults injected through
// the package header), the disk-space test, the properties and command line
// the engine receives, the order of calls, and the transfer progress.
#include "launcher/engine_hosting.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/file_system.h"
#include "foundation/windows_version.h"
#include "launcher/result_codes.h"
#include "ui/cancel_request.h"
#include "tests/unit/foundation/test_text.h"
#include "tests/unit/launcher/engine_package.h"

namespace {

// Answers the engine's progress calls from plain fields and records what it is sent. send_progress
// does not move position, so the start value a test chose stays the same for the whole run and the
// expected positions can be worked out by hand.
struct recording_sink : engine_progress_sink {
  bool dialog = true;
  int position = 50;
  std::vector<int> sent;
  int text_refreshes = 0;
  std::vector<ULONG> rates;

  bool init_dialog_exists() override { return dialog; }
  int progress_position() override { return position; }
  void send_progress(int p) override { sent.push_back(p); }
  // Counts the calls and drops the values; the tests compare the count with the number of
  // positions sent.
  void refresh_transfer_texts(DWORD, std::uint64_t, std::uint64_t) override { ++text_refreshes; }
  void report_transfer_rate(ULONG r) override { rates.push_back(r); }
  stringx product_text() override { return L"Larkspan Test Product"; }
};

// The run's windows as the engine steps see them.
struct recording_windows : engine_window_host {
  int buttons_enabled = 0;
  int init_dialog_destroyed = 0;
  void enable_init_dialog_buttons() override { ++buttons_enabled; }
  void destroy_init_dialog_window() override { ++init_dialog_destroyed; }
};

// Sets an environment variable for the life of the object.
class scoped_env {
 public:
  scoped_env(const wchar_t* name, const stringx& value) : name_(name) {
    wchar_t old[2048];
    DWORD n = GetEnvironmentVariableW(name, old, 2048);
    // A length of 0 means unset or empty, and one of 2048 or more means that the text did not fit
    // the buffer. In both cases old_ stays empty and the destructor deletes the variable.
    had_ = n > 0 && n < 2048;
    if (had_) old_ = old;
    SetEnvironmentVariableW(name, value.c_str());
  }
  // A null value removes the variable, which differs from setting it to an empty text.
  ~scoped_env() { SetEnvironmentVariableW(name_, had_ ? old_.c_str() : nullptr); }

 private:
  // Only the pointer is kept, so the name must outlive the object; the uses here pass literals.
  const wchar_t* name_;
  bool had_ = false;
  stringx old_;
};

// The string file's texts as the host sees them: only message 2008, and
// only while a test sets its pattern.
const wchar_t* disk_space_pattern = nullptr;
stringx test_strings(unsigned id) {
  return id == disk_space_message_id && disk_space_pattern ? stringx(disk_space_pattern) : stringx();
}

// The owner's fields (as CSetup keeps them) around one engine host.
struct hosted_engine {
  // Builds the settings around a package whose module is already loaded. With no second argument
  // the user's temporary folder is usertemp inside the package folder, so what the engine puts
  // there stays with the package; the disk-space test passes a folder on another volume instead.
  // TMP and TEMP are both set because Windows looks at TMP first.
  explicit hosted_engine(const engine_package& p, const stringx& temp_for_support = stringx())
      : tmp(L"TMP", temp_for_support.empty() ? p.folder() + L"usertemp\\" : temp_for_support),
        temp(L"TEMP", temp_for_support.empty() ? p.folder() + L"usertemp\\" : temp_for_support),
        module(p.module()) {
    lk::create_directory_tree(p.folder() + L"usertemp");
    settings.source_folder = p.folder();
    settings.source_folder.remove_backslash();
    settings.temp_folder = p.temp();
    settings.launcher_path = p.path(L"setup.exe");
    settings.ini_path = p.path(L"setup.ini");
    settings.ui_language = 0x0409;
    // Keeps the clean-up list from deleting anything until a test clears the flag and calls run
    // itself.
    cleanup.keep_files = true;
  }

  scoped_env tmp, temp;
  CSetupSettings settings;
  error_record errors;
  std::int32_t result_code = 0;
  HMODULE module;  // loaded before the host is made, as CSetup does
  stringx error_text;
  engine_credentials credentials;
  recording_windows windows;
  recording_sink sink;
  lk::cleanup_list cleanup;
  transfer_events events{settings, sink, &cleanup};
  engine_host host{engine_host_context{settings, errors, result_code, module, error_text, credentials, windows,
                                       events, &test_strings}};
};

// Pairs a step with its name, which serves both as the stopping point for run_main_steps and as
// the answer when the step fails.
struct step {
  const char* name;
  std::int32_t (engine_host::*run)();
};

// The engine steps in the order of the main stages.
const step main_steps[] = {
    {"register_type_library", &engine_host::register_type_library},
    {"create_engine_object", &engine_host::create_engine_object},
    {"open_package_header", &engine_host::open_package_header},
    {"prepare_support_folders", &engine_host::prepare_support_folders},
    {"pass_language_and_command_line", &engine_host::pass_language_and_command_line},
    {"first_preparation", &engine_host::first_preparation},
    {"second_preparation", &engine_host::second_preparation},
    {"run_engine", &engine_host::run_engine},
};

// Runs the main steps up to and including `last`; gives the failing step's name, or "".
std::string run_main_steps(hosted_engine& e, std::int32_t* code, const char* last = "run_engine") {
  *code = 0;
  // A later step needs what the earlier ones set up, so the first answer other than 0 ends the run
  // and stays in *code. The comparison with last comes after the call, so that step is still run;
  // a name that matches no entry runs all eight.
  for (const auto& s : main_steps) {
    *code = (e.host.*s.run)();
    if (*code != 0) return s.name;
    if (std::string(s.name) == last) break;
  }
  return "";
}

// Removes what a completed run registers for the product, so that one test's key is not found by
// the next. The result is not looked at, so it can also be called after a run that failed before
// it registered anything.
void delete_uninstall_key(const engine_package_description& d, HKEY root = HKEY_CURRENT_USER) {
  RegDeleteTreeW(root, (stringx(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + d.product_code).c_str());
}

// Makes one engine call fail in each case and checks which step stops, what it returns and what is
// recorded. The cases follow the order in which the steps reach the calls.
TEST(EngineHostTest, EveryStepFailsWithItsResultCodeAtThePositionOfTheFailingCall) {
  const struct {
    // The call to fail, then a colon and the answer it gives. A number after # picks one of
    // several calls to the same slot: package.11#1, #2 and #3 fail at positions 542, 543 and 624.
    const wchar_t* fault;
    const char* step;
    // Belongs to the step and not to the call: every fault in prepare_support_folders gives -5006,
    // whatever the engine answered.
    std::int32_t result_code;
    // What the step returns, normally the engine's own error. The type library export has no such
    // error, so its step returns the result code itself: -5003 is 0xFFFFEC75 as an unsigned
    // number.
    std::uint32_t code;
    // The recorded position tells apart faults that share a step and an error. It may repeat where
    // one place is passed more than once: collection.8 fails at 738 on calls 1 and 4 and at 745 on
    // calls 2 and 3.
    int line;
  } cases[] = {
      {L"InstallEngineTypelib:0", "register_type_library", -5003, 0xFFFFEC75u, 520},
      {L"DllGetClassObject:0x80004005", "create_engine_object", -5004, 0x80004005u, 776},
      {L"factory.3:0x8007000E", "create_engine_object", -5004, 0x8007000Eu, 777},
      {L"engine.7:0x80070002", "open_package_header", -5005, 0x80070002u, 841},
      {L"package.11#1:0x80004005", "prepare_support_folders", -5006, 0x80004005u, 542},
      {L"package.11#2:0x80004005", "prepare_support_folders", -5006, 0x80004005u, 543},
      {L"package.7:0x80004005", "prepare_support_folders", -5006, 0x80004005u, 565},
      {L"collection.8#1:0x80020003", "prepare_support_folders", -5006, 0x80020003u, 738},
      {L"item.15#1:0x80004005", "prepare_support_folders", -5006, 0x80004005u, 570},
      {L"item.44:0x80070005", "prepare_support_folders", -5006, 0x80070005u, 573},
      {L"item.41:0x80004005", "prepare_support_folders", -5006, 0x80004005u, 682},
      {L"size.3:0x80004005", "prepare_support_folders", -5006, 0x80004005u, 685},
      {L"size.4:0x80004005", "prepare_support_folders", -5006, 0x80004005u, 686},
      {L"engine.qi_services#1:0x80004002", "prepare_support_folders", -5006, 0x80004002u, 701},
      {L"services.3#1:0x80004002", "prepare_support_folders", -5006, 0x80004002u, 702},
      {L"properties.7:0x80004005", "prepare_support_folders", -5006, 0x80004005u, 703},
      {L"collection.8#2:0x80020003", "prepare_support_folders", -5006, 0x80020003u, 745},
      {L"item.37#1:0x80004005", "prepare_support_folders", -5006, 0x80004005u, 747},
      {L"collection.8#3:0x80020003", "prepare_support_folders", -5006, 0x80020003u, 745},
      {L"collection.8#4:0x80020003", "prepare_support_folders", -5006, 0x80020003u, 738},
      {L"item.43#1:0x80004005", "prepare_support_folders", -5006, 0x80004005u, 588},
      {L"item.15#2:0x80004005", "prepare_support_folders", -5006, 0x80004005u, 591},
      {L"package.17:0x80004005", "prepare_support_folders", -5006, 0x80004005u, 594},
      {L"item.15#3:0x80004005", "prepare_support_folders", -5006, 0x80004005u, 597},
      {L"item.15#4:0x80004005", "prepare_support_folders", -5006, 0x80004005u, 600},
      {L"engine.qi_services#2:0x80004002", "prepare_support_folders", -5006, 0x80004002u, 794},
      {L"services.3#2:0x80004002", "prepare_support_folders", -5006, 0x80004002u, 795},
      {L"properties.8#1:0x80004005", "prepare_support_folders", -5006, 0x80004005u, 803},
      {L"properties.8#2:0x80004005", "prepare_support_folders", -5006, 0x80004005u, 809},
      {L"properties.8#3:0x80004005", "prepare_support_folders", -5006, 0x80004005u, 818},
      {L"item.43#2:0x80004005", "prepare_support_folders", -5006, 0x80004005u, 621},
      {L"package.11#3:0x80004005", "prepare_support_folders", -5006, 0x80004005u, 624},
      {L"platform.36#3:0x80004005", "prepare_support_folders", -5006, 0x80004005u, 627},
      {L"engine.qi_services#3:0x80004002", "pass_language_and_command_line", -5008, 0x80004002u, 878},
      {L"services.3#3:0x80004002", "pass_language_and_command_line", -5008, 0x80004002u, 879},
      {L"commands.10:0x80004005", "pass_language_and_command_line", -5008, 0x80004005u, 894},
      {L"commands.9:0x80004005", "pass_language_and_command_line", -5008, 0x80004005u, 897},
      {L"commands.7:0x80004005", "pass_language_and_command_line", -5008, 0x80004005u, 901},
      {L"package.8:0x80004005", "first_preparation", -5009, 0x80004005u, 861},
      {L"control.3:0x80004005", "second_preparation", -5011, 0x80004005u, 479},
      {L"item.42:0x80004005", "run_engine", -5012, 0x80004005u, 663},
  };
  for (const auto& c : cases) {
    engine_package_description d;
    d.faults = c.fault;
    // The faults are read from the package, so each case needs its own. It is declared before the
    // hosted engine and therefore outlives it, which keeps the folder and module there while the
    // host is torn down.
    engine_package p(d);
    ASSERT_NE(p.module(), nullptr);
    hosted_engine e(p);
    std::int32_t code = 0;
    EXPECT_EQ(run_main_steps(e, &code), c.step) << u8(c.fault);
    // Compared as unsigned, because a value such as 0x80004005 is negative in the signed 32-bit
    // code.
    EXPECT_EQ(std::uint32_t(code), c.code) << u8(c.fault);
    EXPECT_EQ(e.result_code, c.result_code) << u8(c.fault);
    EXPECT_EQ(std::uint32_t(e.errors.first_error_code), c.code) << u8(c.fault);
    EXPECT_EQ(e.errors.first_error_line, c.line) << u8(c.fault);
    delete_uninstall_key(d);
  }
}

TEST(EngineHostTest, AnEngineWithoutTheTypeLibraryExportStopsAt516) {
  engine_package_description d;
  d.without_typelib_export = true;
  engine_package p(d);
  ASSERT_NE(p.module(), nullptr);
  hosted_engine e(p);
  EXPECT_EQ(e.host.register_type_library(), result::engine_typelib);
  EXPECT_EQ(e.result_code, result::engine_typelib);
  // A missing export has a position of its own: 516, against 520 for an export that is there and
  // answers 0.
  EXPECT_EQ(e.errors.first_error_line, 516);
}

TEST(EngineHostTest, AFailedPasswordDialogPropertyIsIgnored) {
  engine_package_description d;
  // The fourth property set is SHOW_PASSWORD_DIALOG, after ENGINECOMMONDIR, ENGINEDIR and
  // MULTI_INSTANCE_COUNT. A failure of one of the first three ends the step, at 803, 809 or 818;
  // this one lets it go on.
  d.faults = L"properties.8#4:0x80004005";
  engine_package p(d);
  hosted_engine e(p);
  std::int32_t code = 0;
  EXPECT_EQ(run_main_steps(e, &code, "prepare_support_folders"), "");
  EXPECT_EQ(e.result_code, 0);
  EXPECT_EQ(p.first_call("options.17").size(), 3u);
  EXPECT_EQ(p.all_calls("options.17").size(), 4u) << "each set is followed by its option, the failed one too";
}

// resume_preparation makes the same package.8 call as first_preparation and fails there with the
// same -5009 at 861. Its second call, control.4, records an error and a position but leaves the
// result code at 0, so a caller has to look at the returned value.
TEST(EngineHostTest, ResumePreparationHasNoResultCodeOfItsOwn) {
  const struct {
    const wchar_t* fault;
    std::int32_t result_code;
    int line;
  } cases[] = {
      {L"package.8:0x80004005", -5009, 861},
      {L"control.4:0x80004005", 0, 497},
  };
  for (const auto& c : cases) {
    engine_package_description d;
    d.faults = c.fault;
    engine_package p(d);
    hosted_engine e(p);
    std::int32_t code = 0;
    // The resume takes the place of first_preparation, so the steps before that one have to be
    // done.
    ASSERT_EQ(run_main_steps(e, &code, "pass_language_and_command_line"), "");
    EXPECT_EQ(std::uint32_t(e.host.resume_preparation()), 0x80004005u) << u8(c.fault);
    EXPECT_EQ(e.result_code, c.result_code) << u8(c.fault);
    EXPECT_EQ(e.errors.first_error_line, c.line) << u8(c.fault);
  }
}

// Free space of a volume in KB as the system reports it.
long long system_free_kb(const stringx& folder) {
  ULARGE_INTEGER available;
  // The first output is what the calling user may use, which a quota can make smaller than the
  // volume's free space. A failure gives -1, which the caller's check for more than 0 turns into a
  // test failure.
  if (!GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr)) return -1;
  return (long long)(available.QuadPart / 1024);
}

// A folder on a quiet volume, so that its free space holds still between
// the test's measurement and the engine host's: Wine maps Z: to the root of
// the Linux file system, where /dev/shm is a tmpfs that builds do not use.
stringx quiet_volume_folder() {
  stringx shm = L"Z:\\dev\\shm\\";
  // Without the mount there is no quiet volume; the empty answer makes the caller skip its test.
  if (!lk::path_exists(shm, lk::exists_as_folder)) return stringx();
  // The process id keeps test programs that run at the same time out of each other's folder.
  stringx folder = stringx::formatted(L"%slkengine-space-%lu\\", shm.c_str(), GetCurrentProcessId());
  lk::create_directory_tree(folder);
  return folder;
}

// Asks for exactly the free space and for 1 KB more. With 1000 KB free, the second case needs 1001
// * 1024 = 1025024 bytes and comes up 1 KB short, which is the number the message has to show;
// equal space must pass.
TEST(EngineHostTest, DiskSpaceTestFailsOneKilobyteShortAndPassesAtEqualSpace) {
  stringx quiet = quiet_volume_folder();
  if (quiet.empty()) GTEST_SKIP() << "no tmpfs at /dev/shm to hold the free space still";
  const struct {
    long long extra_kb;
    std::uint32_t code;
  } cases[] = {{1, 0x8004232Bu}, {0, 0}};
  for (const auto& c : cases) {
    bool measured = false;
    // Another program may write to the volume during a run, so a case gets up to five attempts,
    // each with a fresh measurement, package and host.
    for (int attempt = 0; attempt < 5 && !measured; ++attempt) {
      const long long free_kb = system_free_kb(quiet);
      ASSERT_GT(free_kb, 0);
      engine_package_description d;
      d.support_size = (unsigned long long)(free_kb + c.extra_kb) * 1024;
      engine_package p(d);
      hosted_engine e(p, quiet);
      std::int32_t code = 0;
      std::string failed = run_main_steps(e, &code, "prepare_support_folders");
      // Stands before the expectations on purpose: a run during which the free space changed
      // proves nothing, so its results are dropped unread.
      if (system_free_kb(quiet) != free_kb) continue;  // someone else wrote there: measure again
      measured = true;
      EXPECT_EQ(std::uint32_t(code), c.code) << "extra " << c.extra_kb << " KB";
      // The total is known in both cases, so it is set before the space is compared.
      EXPECT_EQ(e.events.transfer_total, d.support_size);
      if (c.code) {
        EXPECT_EQ(failed, "prepare_support_folders");
        EXPECT_EQ(e.result_code, result::support_folders);
        EXPECT_EQ(e.errors.first_error_line, 715);
        // No string file text is given here, so the built-in English message appears, with the
        // drive of the temporary folder and not that of the package.
        EXPECT_EQ(u8(e.error_text),
                  "There is not enough space to initialize the setup.  Please free up at least 1 KB on your Z: drive "
                  "before you run the setup.");
      } else {
        EXPECT_EQ(failed, "");
        EXPECT_TRUE(e.error_text.empty());
      }
    }
    EXPECT_TRUE(measured) << "the free space never held still";
  }
  remove_tree(quiet);
}

TEST(EngineHostTest, ASupportFolderLargerThanAnyDiskFailsWithTheShortfallClamped) {
  engine_package_description d;
  // The largest 64-bit size is about 1.8e16 KB, far more than the message's number can hold, so
  // the shortfall is shown as 2147483647, the largest signed 32-bit value.
  d.support_size = 0xFFFFFFFFFFFFFFFFull;
  engine_package p(d);
  hosted_engine e(p);
  e.sink.dialog = true;
  std::int32_t code = 0;
  EXPECT_EQ(run_main_steps(e, &code, "prepare_support_folders"), "prepare_support_folders");
  EXPECT_EQ(std::uint32_t(code), 0x8004232Bu);
  EXPECT_EQ(e.errors.first_error_line, 715);
  // The support folder lies in usertemp below the package folder here, so the drive named is the
  // package's.
  const stringx expected = L"at least 2147483647 KB on your " + p.folder().path_root() + L" drive";
  EXPECT_TRUE(e.error_text.contains(expected.c_str())) << u8(e.error_text);
}

// Message 2008 as a translator may write it: the drive first, a width, or
// conversions that a printf format would take as pointers. Each still shows
// the number and the drive where its conversions stand.
TEST(EngineHostTest, TheDiskSpaceTextOfAStringFileIsNeverAPrintfFormat) {
  engine_package_description d;
  d.support_size = 0xFFFFFFFFFFFFFFFFull;
  engine_package p(d);
  const std::string drive = u8(p.folder().path_root());
  const struct {
    const wchar_t* pattern;
    std::string expected;
  } cases[] = {
      {L"Laufwerk %s: es fehlen %ld KB.", "Laufwerk " + drive + ": es fehlen 2147483647 KB."},
      {L"%-4s|%12ld|%%", drive + std::string(4 - std::min<std::size_t>(4, drive.size()), ' ') + "|  2147483647|%"},
      {L"%s %s %n %p %x", drive + " " + drive + " %n 2147483647 2147483647"},
      {L"", "There is not enough space to initialize the setup.  Please free up at least 2147483647 KB on your " +
                drive + " drive before you run the setup."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(u8(c.pattern));
    hosted_engine e(p);
    disk_space_pattern = c.pattern;
    std::int32_t code = 0;
    EXPECT_EQ(run_main_steps(e, &code, "prepare_support_folders"), "prepare_support_folders");
    disk_space_pattern = nullptr;
    EXPECT_EQ(std::uint32_t(code), 0x8004232Bu);
    EXPECT_EQ(u8(e.error_text), c.expected);
  }
}

// Gives each setting a value that can be recognised and then looks for it in the engine's record
// of its calls. Run from the internet, two things differ: the last argument of engine.7 is the
// temporary folder, and the command line ends in -internet.
TEST(EngineHostTest, TheEngineReceivesHeaderPropertiesAndCommandLine) {
  const struct {
    bool from_internet;
    const char* command_line;
  } cases[] = {
      {false, "/v\"-x\" -sel_lang0407"},
      {true, "/v\"-x\" -sel_lang0407 -internet"},
  };
  for (const auto& c : cases) {
    engine_package_description d;
    engine_package p(d);
    hosted_engine e(p);
    e.settings.from_internet = c.from_internet;
    e.settings.passed_command_line = L"/v\"-x\"";
    // Reaches the engine twice: as -sel_lang0407 on the command line and as 0x00000407 in the
    // second call of package.11.
    e.settings.ui_language = 0x0407;
    // Only the number of entries is passed on, as MULTI_INSTANCE_COUNT 2.
    e.settings.installed_instances = {L"{A}", L"{B}"};
    e.settings.show_password_dialog = true;
    e.settings.install_guid = L"{A}";
    e.credentials.url_user = L"ann";
    // The record shows a password by its length: this one as <6 chars> and the proxy's as <11
    // chars>.
    e.credentials.url_password = L"secret";
    e.credentials.url_proxy_user = L"proxy";
    e.credentials.url_proxy_password = L"proxysecret";
    std::int32_t code = 0;
    ASSERT_EQ(run_main_steps(e, &code, "pass_language_and_command_line"), "") << std::hex << code;

    const std::string pkg = narrow(p.folder());
    const std::string temp = narrow(p.temp());
    EXPECT_EQ(p.first_call("engine.7"),
              (std::vector<std::string>{"engine.7", pkg + "data1.hdr", "ann", "<6 chars>", "proxy", "<11 chars>", "{A}",
                                        "setup.exe", c.from_internet ? temp : ""}));
    EXPECT_EQ(p.first_call("InstallEngineTypelib"), (std::vector<std::string>{"InstallEngineTypelib", "0"}));
    EXPECT_EQ(p.first_call("factory.3"),
              (std::vector<std::string>{"factory.3", "null", "{3FAB5B06-7FAB-45E5-8D29-546D3A95E227}"}));
    std::vector<std::vector<std::string>> props;
    // Both slots go into one list in the order of the calls, so the comparison also proves that
    // each property is followed at once by its own option.
    for (const auto& call : p.calls())
      if (!call.empty() && (call[0] == "properties.8" || call[0] == "options.17")) props.push_back(call);
    EXPECT_EQ(props, (std::vector<std::vector<std::string>>{
                         {"properties.8", "ENGINECOMMONDIR", temp},
                         {"options.17", "ENGINECOMMONDIR", "1"},
                         {"properties.8", "ENGINEDIR", temp},
                         {"options.17", "ENGINEDIR", "1"},
                         {"properties.8", "MULTI_INSTANCE_COUNT", "2"},
                         {"options.17", "MULTI_INSTANCE_COUNT", "1"},
                         {"properties.8", "SHOW_PASSWORD_DIALOG", "1"},
                         {"options.17", "SHOW_PASSWORD_DIALOG", "1"},
                     }));
    EXPECT_EQ(p.first_call("commands.10"), (std::vector<std::string>{"commands.10", narrow(p.path(L"setup.ini"))}));
    EXPECT_EQ(p.first_call("commands.9"), (std::vector<std::string>{"commands.9", c.command_line}));
    auto languages = p.all_calls("package.11");
    ASSERT_EQ(languages.size(), 3u);
    EXPECT_EQ(languages[1], (std::vector<std::string>{"package.11", "0x00000407", "-1"}));
    // The same functions as the host's environment are asked here, so the expectation holds on
    // 32-bit and 64-bit systems. On an x64 system the first term is 0 and the sum is 0x00000800.
    const unsigned flags = (lk::is_64bit_os() ? 0 : 0x1000) | (lk::is_x64() ? 0x800 : 0) | (lk::is_ia64() ? 0x400 : 0);
    auto platform = p.all_calls("platform.36");
    ASSERT_EQ(platform.size(), 3u);
    EXPECT_EQ(platform[1][1], narrow(stringx::formatted(L"0x%08X", flags)));
    // The engine's log folder (commands slot 7) exists now.
    EXPECT_TRUE(lk::path_exists(p.folder() + L"usertemp\\{5E1A9C1B-7D11-4C6E-9A11-2B3C4D5E6F70}\\Log",
                                lk::exists_as_folder));
  }
}

// Pins the exact sequence of calls up to the start of the installation. A change that adds, drops
// or swaps a call in a step shows up here even when each step still succeeds.
TEST(EngineHostTest, MainStepsCallTheEngineInTheirOrder) {
  engine_package_description d;
  engine_package p(d);
  hosted_engine e(p);
  std::int32_t code = 0;
  ASSERT_EQ(run_main_steps(e, &code), "") << std::hex << code;
  const std::vector<std::string> expected = {
      "InstallEngineTypelib", "DllGetClassObject", "factory.3", "engine.7",
      "package.11", "package.11", "platform.36", "platform.36", "package.7",
      "collection.8", "item.15", "item.44", "item.41", "size.3", "size.4", "services.3", "properties.7",
      "collection.8", "item.37", "collection.8", "item.37", "collection.8", "item.43",
      "item.15", "package.17", "item.15", "item.15",
      "services.3", "properties.8", "options.17", "properties.8", "options.17", "properties.8", "options.17",
      "properties.8", "options.17",
      "item.43", "package.11", "platform.36",
      "services.3", "commands.10", "commands.9", "commands.7",
      "package.8", "control.3",
      "services.3", "reboot.7", "item.42"};
  std::vector<std::string> names = p.call_names();
  // The engine goes on making calls once the installation runs, and those are not part of this
  // order. The list is therefore cut just after the first item.42.
  auto end = std::find(names.begin(), names.end(), "item.42");
  // Must hold before the next line, where end + 1 would lie past the end of the list.
  ASSERT_NE(end, names.end());
  EXPECT_EQ(std::vector<std::string>(names.begin(), end + 1), expected);
  EXPECT_EQ(p.first_call("item.42"), (std::vector<std::string>{"item.42", "<Support>", "events3"}));
  // The log item is announced during prepare_support_folders, ahead of the support item, and both
  // get the same events object that item.42 receives later.
  EXPECT_EQ(p.all_calls("item.43")[0], (std::vector<std::string>{"item.43", "Log", "events3"}));
  EXPECT_EQ(p.all_calls("item.43")[1], (std::vector<std::string>{"item.43", "<Support>", "events3"}));
  EXPECT_EQ(e.host.query_result(), 0);
  delete_uninstall_key(d);
}

// Follows one complete run through its effects: the files on disk, the last position sent, the
// clean-up list and the product's uninstall key.
TEST(EngineHostTest, RunInstallsTheFilesReportsProgressAndRegistersTheProduct) {
  engine_package_description d;
  d.files = {L"readme.txt", L"bin\\tool.txt"};
  d.support_size = 36;  // the two files' bytes
  engine_package p(d);
  hosted_engine e(p);
  e.sink.position = 50;
  std::int32_t code = 0;
  ASSERT_EQ(run_main_steps(e, &code), "") << std::hex << code;
  EXPECT_TRUE(lk::path_exists(p.folder() + L"installed\\readme.txt", lk::exists_as_file));
  EXPECT_TRUE(lk::path_exists(p.folder() + L"installed\\bin\\tool.txt", lk::exists_as_file));
  EXPECT_EQ(e.events.transfer_done, 36u);
  ASSERT_FALSE(e.sink.sent.empty());
  // All 36 of 36 bytes are done, so the position has covered the whole way from 50 to 95. The
  // transfer stops there and not at 100.
  EXPECT_EQ(e.sink.sent.back(), 95);
  EXPECT_EQ(e.sink.text_refreshes, 0) << "no transfer texts unless from the web";
  // The engine's temporary file went to the clean-up list with the answer 5.
  auto file_request = p.first_call("events.11");
  // The record of the request holds the call's name, the file's path at index 1 and the answer at
  // index 3. The size has to be right before those are read.
  ASSERT_EQ(file_request.size(), 4u);
  EXPECT_EQ(file_request[3], "5");
  EXPECT_EQ(p.first_call("events.19"), (std::vector<std::string>{"events.19", "0x00000000", "Larkspan Test Product"}));
  // The engine's temporary file is still only noted at this point. Clearing the flag lets run
  // delete it, and the checks below look for that.
  e.cleanup.keep_files = false;
  e.cleanup.run();
  stringx engine_temp_file;
  engine_temp_file.from_bytes(file_request[1].data(), int(file_request[1].size()), CP_UTF8);
  // An empty path would not exist either, and the next check would then pass without proving
  // anything.
  EXPECT_FALSE(engine_temp_file.empty());
  EXPECT_FALSE(lk::path_exists(engine_temp_file, lk::exists_as_file)) << file_request[1];

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER,
                          (stringx(L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + d.product_code).c_str(),
                          0, KEY_READ, &key),
            ERROR_SUCCESS);
  auto value = [&](const wchar_t* name) {
    // Starts empty, so a value that is missing from the key reads as an empty text and fails its
    // comparison.
    wchar_t data[1024] = L"";
    // The registry counts in bytes, so this is the size of the array and not its 1024 characters.
    DWORD size = sizeof data;
    RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(data), &size);
    return u8(data);
  };
  EXPECT_EQ(value(L"ProductGuid"), u8(d.product_code));
  EXPECT_EQ(value(L"DisplayName"), "Larkspan Test");
  EXPECT_EQ(value(L"InstallLocation"), narrow(p.folder()) + "installed\\");
  // Made from the launcher path and the interface language 0x0409 of the settings.
  EXPECT_EQ(value(L"UninstallString"), "\"" + narrow(p.folder()) + "setup.exe\" -l0x0409");
  EXPECT_EQ(value(L"LogFile"), narrow(p.folder()) + "installed\\setup.ilg");
  // Closed before the removal, so that no handle is open on the key that is being deleted.
  RegCloseKey(key);
  delete_uninstall_key(d);
}

// From 50 the bytes done move the position over the remaining 45. 250 of 1000 gives 50 + 11.25,
// sent as 61; 500 gives 50 + 22.5, sent as 72; 1000 gives 95. The empty transfer and the 100 bytes
// beyond the total send nothing more. With a total of 0 there is no share to work out, and the
// list stays empty.
TEST(EngineHostTest, ProgressMovesTowards95AndATotalOfZeroSendsNoPosition) {
  const struct {
    unsigned long long total;
    // The bytes of each transfer report, in order; they are amounts to add and not running totals.
    const wchar_t* events;
    std::vector<int> sent;
  } cases[] = {
      {1000, L"250,250,0,500,100", {61, 72, 95}},
      {0, L"100,200", {}},
  };
  for (const auto& c : cases) {
    engine_package_description d;
    d.support_size = c.total;
    d.transfer_events = c.events;
    engine_package p(d);
    hosted_engine e(p);
    e.sink.position = 50;
    std::int32_t code = 0;
    ASSERT_EQ(run_main_steps(e, &code), "") << std::hex << code;
    EXPECT_EQ(e.sink.sent, c.sent) << c.total;
    delete_uninstall_key(d);
  }
}

TEST(EngineHostTest, FromTheWebTheTransferTextsFollowTheProgress) {
  engine_package_description d;
  d.files = {L"readme.txt"};
  d.support_size = 25;
  engine_package p(d);
  hosted_engine e(p);
  // Set before the first step, because the steps read it as well as the transfer events.
  e.settings.from_internet = true;
  std::int32_t code = 0;
  ASSERT_EQ(run_main_steps(e, &code), "") << std::hex << code;
  // One refresh goes with each position sent, so a report that sends no position leaves the texts
  // alone too.
  EXPECT_EQ(e.sink.text_refreshes, int(e.sink.sent.size()));
  EXPECT_FALSE(e.sink.rates.empty()) << "the engine reports rates through slot 16";
  delete_uninstall_key(d);
}

TEST(EngineHostTest, APendingRebootIsAnsweredWithState100AndCancelStopsTheRun) {
  {
    engine_package_description d;
    d.pending_reboot = true;
    engine_package p(d);
    hosted_engine e(p);
    std::int32_t code = 0;
    ASSERT_EQ(run_main_steps(e, &code), "");
    // Without a pending reboot a run answers 5, as the installation test above sees in the same
    // argument of events.11.
    EXPECT_EQ(e.events.engine_state, 100);
    EXPECT_EQ(p.first_call("events.11").at(3), "100");
    delete_uninstall_key(d);
  }
  {
    engine_package_description d;
    d.transfer_events = L"10";
    d.support_size = 100;
    engine_package p(d);
    hosted_engine e(p);
    // The request is one flag for the whole process. The steps before run_engine do not react to
    // it, so the run gets as far as the engine and is stopped there.
    ui::set_cancel_requested(true);
    std::int32_t code = 0;
    EXPECT_EQ(run_main_steps(e, &code), "run_engine");
    EXPECT_EQ(std::uint32_t(code), 0x80042000u);
    // A flag left set would cancel the next run in this process as well.
    EXPECT_FALSE(ui::cancel_requested()) << "the flag is cleared once the engine is told";
    // The host keeps the outcome, so it can still be asked for after the step has returned.
    EXPECT_EQ(std::uint32_t(e.host.query_result()), 0x80042000u);
  }
}

// Takes the path of a run that is given up after the engine was prepared but before it installed
// anything. The order is stop, notify, release, since the first two still need the engine object.
TEST(EngineHostTest, FailurePathStopsAndNotifiesAndReleaseRemovesTheTypeLibrary) {
  engine_package_description d;
  engine_package p(d);
  hosted_engine e(p);
  std::int32_t code = 0;
  ASSERT_EQ(run_main_steps(e, &code, "first_preparation"), "");
  e.host.stop_engine();
  e.host.notify_engine();
  EXPECT_EQ(e.events.engine_state, 5);
  EXPECT_EQ(p.first_call("item.45"), (std::vector<std::string>{"item.45", "<Support>", "events3"}));
  EXPECT_FALSE(p.first_call("notify.4").empty());
  e.host.release_engine();
  auto names = p.call_names();
  // With fewer than two names, size() - 2 would wrap around to a huge index.
  ASSERT_GE(names.size(), 2u);
  // The type library may go only after the engine object has been released, so its removal is the
  // very last call.
  EXPECT_EQ(names[names.size() - 2], "engine.released");
  EXPECT_EQ(names.back(), "RemoveEngineTypelib");
}

TEST(EngineHostTest, HandOverGivesAVisibleWindowAndDestroysTheInitializationDialog) {
  engine_package_description d;
  engine_package p(d);
  hosted_engine e(p);
  std::int32_t code = 0;
  ASSERT_EQ(run_main_steps(e, &code, "first_preparation"), "");
  // Counted before any window is handed over, so the one call comes from the preparation steps and
  // not from hand_over_window.
  EXPECT_EQ(e.windows.buttons_enabled, 1) << "the support folders enable Cancel again";
  HWND hidden = CreateWindowExW(0, L"STATIC", L"hidden", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(e.host.hand_over_window(hidden)) << "a hidden window is not handed over";
  // A refused window does not reach the engine at all; the first window.22 call in the record is
  // the visible wizard's.
  EXPECT_TRUE(p.first_call("window.22").empty());
  EXPECT_FALSE(e.host.hand_over_window(nullptr));
  // WS_VISIBLE is what sets this window apart from the hidden one; class, style and size are the
  // same otherwise.
  HWND wizard = CreateWindowExW(0, L"STATIC", L"wizard", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(e.host.hand_over_window(wizard));
  EXPECT_EQ(p.first_call("window.22"), (std::vector<std::string>{"window.22", "window"}));
  // Three calls were made, with a hidden window, a null one and a visible one, and each destroyed
  // the dialog whether or not the window was taken.
  EXPECT_EQ(e.windows.init_dialog_destroyed, 3) << "in every case";
  DestroyWindow(wizard);
  DestroyWindow(hidden);
}

}  // namespace
