// Hosting of the setup engine LKSetup.dll: every step the run takes with the
// engine, each a recovery scope with its stage's result code, and the
// engine's interfaces, released in their fixed order. The engine module is
// loaded and unloaded by the owner (CSetup), which passes its fields here.
// (Named engine_hosting: the build keeps files named *_host.cpp for the host build.)
#pragma once
#include <cstdint>

#include "foundation/stringx.h"
#include "contracts/com_ptr.h"
#include "contracts/engine_interfaces.h"
#include "launcher/recovery.h"
#include "contracts/setup_settings.h"
#include "launcher/transfer_events.h"
#include "resources/ui_ids.h"

// Credentials read back from an internet source, handed to the package header.
struct engine_credentials {
  stringx url_user;
  stringx url_password;
  stringx url_proxy_user;
  stringx url_proxy_password;
};

// What the engine steps ask of the run's windows (CSetup implements it).
class engine_window_host {
 public:
  virtual ~engine_window_host() = default;
  // Cancel and Help of the initialization dialog, when it shows, work again.
  virtual void enable_init_dialog_buttons() = 0;
  // The initialization dialog's window goes (its object stays).
  virtual void destroy_init_dialog_window() = 0;
};

// The owner's fields the engine steps read and write.
struct engine_host_context {
  const CSetupSettings& settings;
  error_record& errors;
  std::int32_t& result_code;
  HMODULE engine_module;               // loaded by the owner before the first step
  stringx& error_text_override;        // message 2008 after a failed disk-space test
  const engine_credentials& credentials;
  engine_window_host& windows;
  transfer_events& events;             // the owner's answers to the engine's callbacks
  // The string table lookup in the current language; an empty text (or no
  // function) falls back to the built-in English text.
  stringx (*load_string)(unsigned id);
};

// Message 2008: the disk-space text, formatted with the shortfall in KB and the drive.
constexpr unsigned disk_space_message_id = IDS_DISK_SPACE;
extern const wchar_t disk_space_message_english[];

class engine_host {
 public:
  explicit engine_host(const engine_host_context& context) : c_(context) {}
  // Releases the interfaces (see release_engine). The owner must destroy
  // this object, or call release_engine, before it unloads the module.
  ~engine_host() { release_engine(); }
  engine_host(const engine_host&) = delete;
  engine_host& operator=(const engine_host&) = delete;

  // The steps. Each returns 0, or the failure code after setting
  // result_code to its stage's code (-5003 ... -5012); the caller checks it.
  std::int32_t register_type_library();          // -5003
  std::int32_t create_engine_object();           // -5004
  std::int32_t open_package_header();            // -5005
  std::int32_t prepare_support_folders();        // -5006, includes the disk-space test
  std::int32_t pass_language_and_command_line(); // -5008
  std::int32_t first_preparation();              // -5009
  std::int32_t second_preparation();             // -5011
  std::int32_t resume_preparation();             // first_preparation, then the engine's resume
  std::int32_t run_engine();                     // -5012; returns when the engine has finished

  // Gives a visible window to the engine (any failure ends this silently),
  // then destroys the initialization dialog window. True when the engine
  // took the window.
  bool hand_over_window(HWND window);
  // The failure path: tells the support component to stop (engine state 5).
  void stop_engine();
  // The failure path: the engine control's notification, when offered.
  void notify_engine();
  // The setup's result, the exit code; 0 without a package or its result interface.
  std::int32_t query_result();

  // Releases the interfaces in the order control, commands, package,
  // support component, components, engine object, then calls
  // "RemoveEngineTypelib" unless no_engine. Does nothing the second time.
  void release_engine();

  bool has_support_component() const { return bool(support_component_); }
  bool has_engine_control() const { return bool(engine_control_); }
  bool has_package() const { return bool(package_); }

 private:
  void check(HRESULT hr, int line) { c_.errors.check_result(std::int32_t(hr), line); }
  [[noreturn]] void fail(std::int32_t code, int line) { c_.errors.fail(code, line); }
  // The engine object's service as iid into *out (emptied first by the
  // caller); a failure unwinds with qi_line or query_line.
  void query_service(REFGUID service, REFIID iid, void** out, int qi_line, int query_line);
  std::int32_t find_by_path(IEngineCollection* collection, const stringx& path, com_ptr<IEngineComponent>& item);
  void check_support_space();
  void set_engine_properties();
  stringx disk_space_text(std::int64_t shortfall_kb, const stringx& drive) const;
  IUnknown* events() { return static_cast<DOvideTransferEvents3*>(&c_.events); }

  engine_host_context c_;
  com_ptr<IEngineObject> engine_object_;
  com_ptr<IEngineCollection> components_;
  com_ptr<IEngineComponent> support_component_;
  com_ptr<IEnginePackage> package_;
  com_ptr<IEngineCommands> engine_commands_;
  com_ptr<IEngineControl> engine_control_;
  bool released_ = false;
};
