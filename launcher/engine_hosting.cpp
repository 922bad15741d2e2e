// The engine steps. Every engine call's result goes through check_result
// with its source position; the step's recovery scope turns an unwinding
// into its result code, and the first failure keeps its own position.
#include "launcher/engine_hosting.h"

#include <oleauto.h>

#include "foundation/file_system.h"
#include "foundation/windows_version.h"
#include "launcher/free_space.h"
#include "launcher/result_codes.h"
#include "reporting/trace.h"
#include "ui/text_format.h"

// Takes the setup engine through its life by way of its COM interfaces. The steps hand state on
// through members: create_engine_object() fills engine_object_, open_package_header() uses it to
// get package_, prepare_support_folders() takes the components from the package, and
// first_preparation() gets engine_control_ for the preparation calls. Steps that return a result
// code run inside a recovery scope, where a failed check abandons the rest of the step. The
// window, stop, notify and result calls are best effort and ignore failures, and release_engine()
// ends it by dropping the interfaces before the type library is removed.
const wchar_t disk_space_message_english[] =
    L"There is not enough space to initialize the setup.  Please free up at least %ld KB on your %s drive before "
    L"you run the setup.";

namespace {

// BSTR copies of a few texts, owned for the length of one call.
class scoped_bstrs {
 public:
  scoped_bstrs(std::initializer_list<const wchar_t*> texts) {
    for (const wchar_t* text : texts) b_[n_++] = SysAllocString(text);
  }
  ~scoped_bstrs() {
    for (int i = 0; i < n_; ++i) SysFreeString(b_[i]);
  }
  scoped_bstrs(const scoped_bstrs&) = delete;
  scoped_bstrs& operator=(const scoped_bstrs&) = delete;
  BSTR operator[](int i) const { return b_[i]; }

 private:
  BSTR b_[8];
  int n_ = 0;
};

// One BSTR copy of a text, owned for the length of one call.
class scoped_bstr : public scoped_bstrs {
 public:
  explicit scoped_bstr(const wchar_t* text) : scoped_bstrs{text} {}
  operator BSTR() const { return (*this)[0]; }
};

stringx bstr_text(BSTR b) { return stringx(b ? b : L"", b ? SysStringLen(b) : 0); }

stringx take_bstr(BSTR b) {
  stringx s = bstr_text(b);
  SysFreeString(b);
  return s;
}

}  // namespace

void engine_host::query_service(REFGUID service, REFIID iid, void** out, int qi_line, int query_line) {
  com_ptr<IEngineServiceProvider> services;
  check(engine_object_ ? engine_object_->QueryInterface(engine_abi::iid_service_provider, services.receive_void())
                       : failure::unexpected,
        qi_line);
  check(services->query_service(service, iid, out), query_line);
  if (!*out) fail(failure::unexpected, query_line);
}

std::int32_t engine_host::register_type_library() {
  return run_recovery_scope(c_.result_code, result::engine_typelib, [&] {
    auto install = reinterpret_cast<engine_abi::install_typelib_fn>(
        c_.engine_module ? GetProcAddress(c_.engine_module, engine_abi::export_install_typelib) : nullptr);
    if (!install) fail(result::engine_typelib, 516);
    // The export returns zero for failure, the reverse of an HRESULT, so it must not go through
    // check().
    if (install(c_.settings.no_engine ? 1 : 0) == 0) fail(result::engine_typelib, 520);
  });
}

std::int32_t engine_host::create_engine_object() {
  return run_recovery_scope(c_.result_code, result::engine_object, [&] {
    auto get_class_object = reinterpret_cast<engine_abi::get_class_object_fn>(
        c_.engine_module ? GetProcAddress(c_.engine_module, engine_abi::export_get_class_object) : nullptr);
    // The fallback to ERROR_PROC_NOT_FOUND keeps a last error of 0 from being turned into a
    // success code.
    if (!get_class_object) fail(failure::from_win32(std::int32_t(GetLastError() ? GetLastError() : ERROR_PROC_NOT_FOUND)), 776);
    com_ptr<IClassFactory> factory;
    // The factory comes straight from the loaded module's export, so the class needs no COM
    // registration on the machine.
    check(get_class_object(engine_abi::clsid_engine, IID_IClassFactory, factory.receive_void()), 776);
    if (!factory) fail(failure::unexpected, 776);
    check(factory->CreateInstance(nullptr, engine_abi::iid_engine_object, engine_object_.receive_void()), 777);
    if (!engine_object_) fail(failure::unexpected, 777);
  });
}

std::int32_t engine_host::open_package_header() {
  return run_recovery_scope(c_.result_code, result::package_header, [&] {
    const CSetupSettings& s = c_.settings;
    stringx header = s.source_folder;
    header.append_path(L"data1.hdr");
    const wchar_t* extract_folder = s.from_internet ? s.temp_folder.c_str() : L"";
    lk::trace::cab_open_request request;
    request.header_path = header.c_str();
    request.user = c_.credentials.url_user.c_str();
    request.password = c_.credentials.url_password.c_str();
    request.proxy_user = c_.credentials.url_proxy_user.c_str();
    request.proxy_password = c_.credentials.url_proxy_password.c_str();
    lk::trace::open_cab_begin(request);
    HRESULT hr = failure::unexpected;
    if (engine_object_) {
      const stringx launcher_name = s.launcher_path.path_file_name();
      const scoped_bstrs b{request.header_path,    request.user,           request.password,
                           request.proxy_user,     request.proxy_password, s.install_guid.c_str(),
                           launcher_name.c_str(), extract_folder};
      hr = engine_object_->open_package_header(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], package_.receive());
      if (SUCCEEDED(hr) && !package_) hr = failure::unexpected;
    }
    lk::trace::open_cab_end(long(hr), request);
    check(hr, 841);
  });
}

std::int32_t engine_host::find_by_path(IEngineCollection* collection, const stringx& path,
                                       com_ptr<IEngineComponent>& item) {
  return run_recovery_scope(c_.result_code, 0, [&] {
    if (!collection) fail(failure::unexpected, 738);
    int cut = path.find(L'\\');
    VARIANT name;
    VariantInit(&name);
    name.vt = VT_BSTR;
    const stringx first = path.substr(0, cut);  // a count of -1 takes it all
    scoped_bstr first_name(first.c_str());
    name.bstrVal = first_name;
    if (cut < 0) {
      check(collection->item(name, item.receive()), 738);
      if (!item) fail(failure::unexpected, 738);
      return;
    }
    com_ptr<IEngineComponent> parent;
    check(collection->item(name, parent.receive()), 745);
    if (!parent) fail(failure::unexpected, 745);
    com_ptr<IEngineCollection> children;
    check(parent->get_children(children.receive()), 747);
    check(find_by_path(children.get(), path.substr(cut + 1), item), 747);
  });
}

stringx engine_host::disk_space_text(std::int64_t shortfall_kb, const stringx& drive) const {
  stringx pattern = c_.load_string ? c_.load_string(disk_space_message_id) : stringx();
  if (pattern.empty()) pattern = disk_space_message_english;
  // The message takes a 32-bit count; a larger shortfall is shown at its limit.
  long shown = shortfall_kb > 2147483647 ? 2147483647L : long(shortfall_kb);
  // The pattern may come from a translator's string file: it is never a
  // printf format. Each conversion gets a text by its kind, so a translation
  // that names the drive first still reads right.
  const stringx number = stringx::formatted(L"%ld", shown);
  return format_number_and_text(pattern.c_str(), number.c_str(), drive.c_str());
}

void engine_host::check_support_space() {
  com_ptr<IEngineSize> size;
  check(support_component_->get_size(size.receive()), 682);
  if (!size) fail(failure::unexpected, 682);
  LONG low = 0, high = 0;
  check(size->get_low(&low), 685);
  check(size->get_high(&high), 686);
  c_.events.transfer_total = (std::uint64_t(DWORD(high)) << 32) | DWORD(low);
  const std::int64_t required_kb = std::int64_t(c_.events.transfer_total / 1024);

  com_ptr<IEngineProperties> properties;
  query_service(engine_abi::sid_properties, engine_abi::iid_properties, properties.receive_void(), 701, 702);
  BSTR value = nullptr;
  check(properties->get_property(scoped_bstr(L"SUPPORTDIR"), &value), 703);
  const stringx support_dir = take_bstr(value);

  const std::int32_t free_kb = lk::free_space_kb(support_dir);
  // A volume that cannot be measured is not reported as full.
  if (free_kb >= 0 && free_kb < required_kb) {
    c_.error_text_override = disk_space_text(required_kb - free_kb, support_dir.path_root());
    check(failure::disk_space, 715);
  }
}

void engine_host::set_engine_properties() {
  com_ptr<IEngineProperties> properties;
  query_service(engine_abi::sid_properties, engine_abi::iid_properties, properties.receive_void(), 794, 795);
  com_ptr<IEnginePropertyOptions> options;
  properties->QueryInterface(engine_abi::iid_property_options, options.receive_void());
  stringx engine_dir = c_.settings.temp_folder;
  engine_dir.add_backslash();
  const stringx instance_count = stringx::formatted(L"%d", int(c_.settings.installed_instances.size()));
  const struct {
    const wchar_t* name;
    const wchar_t* value;
    int line;  // 0: a failure is ignored
  } values[] = {
      {L"ENGINECOMMONDIR", engine_dir.c_str(), 803},
      {L"ENGINEDIR", engine_dir.c_str(), 809},
      {L"MULTI_INSTANCE_COUNT", instance_count.c_str(), 818},
      {L"SHOW_PASSWORD_DIALOG", c_.settings.show_password_dialog ? L"1" : L"0", 0},
  };
  for (const auto& v : values) {
    const scoped_bstrs b{v.name, v.value};
    HRESULT hr = properties->set_property(b[0], b[1]);
    if (options) options->set_property_option(b[0], 1);
    if (v.line) check(hr, v.line);
  }
}

// The order matters: the support component must be found before its mode, folders and size are
// used, and the space check fills transfer_total before events() is attached to the log or the
// support component.
std::int32_t engine_host::prepare_support_folders() {
  return run_recovery_scope(c_.result_code, result::support_folders, [&] {
    if (!package_) fail(failure::unexpected, 542);
    check(package_->set_language(0, 0), 542);
    check(package_->set_language(LONG(c_.settings.ui_language), -1), 543);

    // The flags come out as 0x1000 on a system that is neither IA64 nor x64, 0x400 on IA64 and
    // 0x800 on x64.
    LONG flags = lk::is_64bit_os() ? 0 : 0x1000;
    if (lk::is_ia64()) flags |= 0x400;
    if (lk::is_x64()) flags |= 0x800;
    com_ptr<IEnginePlatformOptions> platform;
    package_->QueryInterface(engine_abi::iid_platform_options, platform.receive_void());
    if (platform) {
      platform->set_platform(0, 0, 0);
      platform->set_platform(flags, 0, -1);
    }

    check(package_->get_components(components_.receive()), 565);
    // Kept as a member because run_engine() and stop_engine() work on this component later.
    check(find_by_path(components_.get(), L"<Support>", support_component_), 567);
    check(support_component_->set_mode(2), 570);
    check(support_component_->create_folders(), 573);
    check_support_space();  // position 584; its failures unwind from their own positions

    com_ptr<IEngineComponent> log;
    check(find_by_path(components_.get(), L"<Support>\\Engine\\Log", log), 587);
    check(log->attach_host(events()), 588);

    // The package mode is set while the support component is in mode 0; the component is back in
    // mode 2 before the properties are written.
    check(support_component_->set_mode(0), 591);
    check(package_->set_package_mode(0), 594);
    check(support_component_->set_mode(0), 597);
    check(support_component_->set_mode(2), 600);
    set_engine_properties();  // position 612, likewise

    // Reached only when the folders, the space check and the required properties have succeeded,
    // since an earlier failed check leaves the step.
    c_.windows.enable_init_dialog_buttons();
    check(support_component_->attach_host(events()), 621);
    check(package_->set_language(0, -1), 624);
    // The interface was optional above, where results were ignored; here its absence or a failed
    // call fails the step.
    check(platform ? platform->set_platform(0, 0, -1) : failure::unexpected, 627);
  });
}

std::int32_t engine_host::pass_language_and_command_line() {
  return run_recovery_scope(c_.result_code, result::engine_language, [&] {
    query_service(engine_abi::iid_null, engine_abi::iid_engine_commands, engine_commands_.receive_void(), 878, 879);
    const CSetupSettings& s = c_.settings;
    const stringx command_line = stringx::formatted(L"%s -sel_lang%04x%s", s.passed_command_line.c_str(),
                                                    unsigned(s.ui_language), s.from_internet ? L" -internet" : L"");
    check(engine_commands_->set_ini_path(scoped_bstr(s.ini_path.c_str())), 894);
    check(engine_commands_->set_command_line(scoped_bstr(command_line.c_str())), 897);
    VARIANT value;
    VariantInit(&value);
    check(engine_commands_->get_value(3, &value), 901);
    // A conversion that fails leaves the value as it was.
    if (value.vt != VT_BSTR) VariantChangeType(&value, &value, 0, VT_BSTR);
    const stringx path = value.vt == VT_BSTR ? bstr_text(value.bstrVal) : stringx();
    VariantClear(&value);
    // The engine writes its log there; a folder that cannot be made is the engine's to report.
    if (!path.empty()) lk::create_directory_tree(path.path_directory());
  });
}

// Only obtains the engine control; second_preparation(), resume_preparation() and notify_engine()
// depend on it.
std::int32_t engine_host::first_preparation() {
  return run_recovery_scope(c_.result_code, result::engine_prepare_first, [&] {
    check(package_ ? package_->get_engine_control(engine_control_.receive()) : failure::unexpected, 861);
    if (!engine_control_) fail(failure::unexpected, 861);
  });
}

std::int32_t engine_host::second_preparation() {
  return run_recovery_scope(c_.result_code, result::engine_prepare_second, [&] {
    check(engine_control_ ? engine_control_->prepare() : failure::unexpected, 479);
  });
}

std::int32_t engine_host::resume_preparation() {
  return run_recovery_scope(c_.result_code, 0, [&] {
    // A failure here leaves the scope, which is what guarantees that engine_control_ is set for
    // the call below.
    check(first_preparation(), 495);
    check(engine_control_->resume(), 497);
  });
}

std::int32_t engine_host::run_engine() {
  return run_recovery_scope(c_.result_code, result::engine_run, [&] {
    // With nothing to run the step ends without reporting a failure.
    if (!support_component_ || !engine_object_) return;
    // Set before the engine runs with events(). It changes to reboot_pending only if the whole
    // chain of queries below succeeds; a missing interface simply leaves it at running.
    c_.events.engine_state = engine_states::running;
    com_ptr<IEngineRebootQuery> reboot;
    com_ptr<IEngineServiceProvider> services;
    if (SUCCEEDED(engine_object_->QueryInterface(engine_abi::iid_service_provider, services.receive_void())) &&
        services &&
        SUCCEEDED(services->query_service(engine_abi::iid_null, engine_abi::iid_reboot_query, reboot.receive_void())) &&
        reboot) {
      VARIANT_BOOL pending = VARIANT_FALSE;
      if (SUCCEEDED(reboot->reboot_pending(&pending)) && pending) c_.events.engine_state = engine_states::reboot_pending;
    }
    check(support_component_->run(events()), 663);
  });
}

bool engine_host::hand_over_window(HWND window) {
  bool handed = false;
  if (window && IsWindowVisible(window) && engine_object_) {
    com_ptr<IEngineServiceProvider> services;
    com_ptr<IEngineWindowService> service;
    com_ptr<IUnknown> object;
    com_ptr<IEngineWindowTarget> target;
    if (SUCCEEDED(engine_object_->QueryInterface(engine_abi::iid_service_provider, services.receive_void())) &&
        services &&
        SUCCEEDED(services->query_service(engine_abi::iid_null, engine_abi::iid_window_service, service.receive_void())) &&
        service && SUCCEEDED(service->get_window_object(object.receive())) && object &&
        SUCCEEDED(object->QueryInterface(engine_abi::iid_window_target, target.receive_void())) && target)
      handed = SUCCEEDED(target->set_window(window));
  }
  // The dialog goes away whether or not the handover worked, so the window must be passed on
  // before this call.
  c_.windows.destroy_init_dialog_window();
  return handed;
}

void engine_host::stop_engine() {
  // Replaces an earlier reboot_pending state, even when there is no component to stop.
  c_.events.engine_state = engine_states::running;
  if (support_component_) support_component_->stop(events());
}

void engine_host::notify_engine() {
  if (!engine_control_) return;
  com_ptr<IEngineNotification> notification;
  if (SUCCEEDED(engine_control_->QueryInterface(engine_abi::iid_notification, notification.receive_void())) &&
      notification)
    notification->notify();
}

// Returns 0 when there is no package or no result interface, so a caller cannot tell these cases
// from an engine result of 0.
std::int32_t engine_host::query_result() {
  if (!package_) return 0;
  com_ptr<IEngineResult> result_interface;
  if (FAILED(package_->QueryInterface(engine_abi::iid_result, result_interface.receive_void())) || !result_interface)
    return 0;
  LONG value = 0;
  result_interface->get_result(&value);
  return std::int32_t(value);
}

void engine_host::release_engine() {
  if (released_) return;
  // Set before the releases, so a second call, even one made during them, does nothing.
  released_ = true;
  engine_control_.reset();
  engine_commands_.reset();
  package_.reset();
  support_component_.reset();
  components_.reset();
  // The engine object goes last, after the objects obtained through it, and while the module
  // holding their code is still needed for the export below.
  engine_object_.reset();
  // The type library is removed only after the interfaces are released, and left alone when
  // no_engine is set.
  if (c_.engine_module && !c_.settings.no_engine) {
    auto remove = reinterpret_cast<engine_abi::remove_typelib_fn>(
        GetProcAddress(c_.engine_module, engine_abi::export_remove_typelib));
    if (remove) remove();
  }
}
