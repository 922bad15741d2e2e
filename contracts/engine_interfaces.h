// The setup engine's binary interface, shared by the launcher and the
// reference engine: export names, class and interface identifiers, and the
// interfaces with every operation at its fixed vtable slot.
// Only the slots the launcher calls or answers are named; gaps are placeholders.
#pragma once
#include <windows.h>
#include <oaidl.h>
#include <unknwn.h>

// Slot bookkeeping. LK_SLOTS_BEGIN(first) opens an interface whose first own
// operation sits at slot `first`; every operation is declared through
// LK_SLOT (named) or LK_SLOT_GAP (placeholder), which checks at compile time
// that the operation really lands on the number it is given: inserting,
// removing or reordering a declaration breaks the build. LK_SLOTS_END(n)
// checks the slot count, so a derived interface can start at n.
// (The unit test engine_interfaces_test checks the same numbers against the
// compiler's own member-pointer encoding of the vtable.)
#define LK_SLOTS_BEGIN(first) \
  enum : int { lk_slot_first_ = (first), lk_counter_first_ = __COUNTER__ + 1 }
#define LK_SLOT_CHECK_(n) \
  static_assert((n) == lk_slot_first_ + (__COUNTER__ - lk_counter_first_), "vtable slot moved: " #n)
#define LK_SLOT(n, name, params) \
  LK_SLOT_CHECK_(n);             \
  virtual HRESULT STDMETHODCALLTYPE name params = 0
#define LK_SLOT_GAP(n) \
  LK_SLOT_CHECK_(n);   \
  virtual HRESULT STDMETHODCALLTYPE unused_slot_##n() { return E_NOTIMPL; }
#define LK_SLOTS_END(count)                                                        \
  static_assert((count) == lk_slot_first_ + (__COUNTER__ - lk_counter_first_), \
                "vtable slot count changed");                                      \
  enum : int { slot_count = (count) }

namespace engine_abi {

// Exports of LKSetup.dll.
constexpr char export_get_class_object[] = "DllGetClassObject";
constexpr char export_install_typelib[] = "InstallEngineTypelib";
constexpr char export_remove_typelib[] = "RemoveEngineTypelib";
// InstallEngineTypelib(no_engine) returns non-zero on success.
typedef BYTE(WINAPI* install_typelib_fn)(BYTE no_engine);
typedef void(WINAPI* remove_typelib_fn)();
typedef HRESULT(STDAPICALLTYPE* get_class_object_fn)(REFCLSID, REFIID, void**);

// Class and interface identifiers.
constexpr GUID clsid_engine = {0x437ACEBD, 0x43AC, 0x48C9, {0xAE, 0x5A, 0x8D, 0xAD, 0x29, 0xCA, 0x97, 0x7F}};
constexpr GUID iid_engine_object = {0x3FAB5B06, 0x7FAB, 0x45E5, {0x8D, 0x29, 0x54, 0x6D, 0x3A, 0x95, 0xE2, 0x27}};
constexpr GUID iid_service_provider = {0xB421854F, 0x05A0, 0x4ECA, {0xBE, 0x89, 0x43, 0x09, 0x4B, 0xE5, 0x4E, 0x6D}};
constexpr GUID iid_engine_commands = {0x64774064, 0x13C7, 0x4F86, {0x98, 0x01, 0xEF, 0x0A, 0xB2, 0x8E, 0x3D, 0x90}};
constexpr GUID sid_properties = {0x2942A10A, 0xADA0, 0x42A6, {0x85, 0x97, 0xDA, 0xCA, 0x9A, 0xB0, 0x03, 0x3A}};
constexpr GUID iid_properties = {0x35A81AC2, 0x7EF6, 0x4B20, {0x85, 0xA4, 0x4B, 0xAD, 0xCC, 0x12, 0xBE, 0xBC}};
constexpr GUID iid_property_options = {0x6A25C967, 0x3322, 0x4387, {0xA2, 0xA6, 0x2C, 0x0D, 0xE6, 0x36, 0xAC, 0x3D}};
constexpr GUID iid_platform_options = {0x84E2D1D6, 0x01D5, 0x4872, {0x88, 0x51, 0x16, 0x43, 0x48, 0xAC, 0x5F, 0xBB}};
constexpr GUID iid_result = {0xCEA84D3E, 0xBB98, 0x4BDB, {0xB2, 0x36, 0x45, 0x6F, 0x7F, 0x09, 0x05, 0x75}};
constexpr GUID iid_notification = {0x250A289C, 0x77A0, 0x42A5, {0xA9, 0xDD, 0x0E, 0xDB, 0xD2, 0xF1, 0xB8, 0xF6}};
constexpr GUID iid_reboot_query = {0xA9556F76, 0x7376, 0x4F6B, {0x80, 0xCD, 0x72, 0x66, 0x95, 0x3C, 0x51, 0xA6}};
constexpr GUID iid_window_service = {0x9428A859, 0x6DA5, 0x4B68, {0xB5, 0x99, 0x37, 0x51, 0xB6, 0xC6, 0xB2, 0x81}};
constexpr GUID iid_window_target = {0x3E906893, 0x7A1C, 0x42EF, {0x84, 0x1C, 0xFA, 0x3D, 0x7E, 0x46, 0x09, 0xC6}};
constexpr GUID iid_null = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

// The launcher's transfer-event interfaces.
constexpr GUID iid_transfer_events = {0xDFFF6DB3, 0xB18B, 0x4A5E, {0xB5, 0x5C, 0x21, 0x81, 0x97, 0xFE, 0xE0, 0xBA}};
constexpr GUID iid_transfer_events2 = {0xE3259E39, 0xBE60, 0x431C, {0xB2, 0x6D, 0xBA, 0x33, 0xF0, 0xD0, 0x27, 0x60}};
constexpr GUID iid_transfer_events3 = {0x0422AA95, 0x469A, 0x4974, {0xA3, 0xBE, 0x13, 0x7F, 0x42, 0xC9, 0x96, 0xD6}};

}  // namespace engine_abi

// Forward declarations, so that out places are typed.
struct IEnginePackage;
struct IEngineControl;
struct IEngineCollection;
struct IEngineComponent;

// engine_object: created by the class factory.
struct IEngineObject : IUnknown {
  LK_SLOTS_BEGIN(3);
  LK_SLOT_GAP(3);
  LK_SLOT_GAP(4);
  LK_SLOT_GAP(5);
  LK_SLOT_GAP(6);
  // Opens the package header; the strings are BSTRs, the extract folder is
  // empty unless the package comes from the internet.
  LK_SLOT(7, open_package_header,
          (BSTR header_path, BSTR user, BSTR password, BSTR proxy_user, BSTR proxy_password, BSTR install_guid,
           BSTR launcher_file_name, BSTR extract_folder, IEnginePackage** package));
  LK_SLOTS_END(8);
};

// Reached by QueryInterface on engine_object.
struct IEngineServiceProvider : IUnknown {
  LK_SLOTS_BEGIN(3);
  LK_SLOT(3, query_service, (REFGUID service, REFIID iid, void** out));
  LK_SLOTS_END(4);
};

struct IEnginePackage : IUnknown {
  LK_SLOTS_BEGIN(3);
  LK_SLOT_GAP(3);
  LK_SLOT_GAP(4);
  LK_SLOT_GAP(5);
  LK_SLOT_GAP(6);
  LK_SLOT(7, get_components, (IEngineCollection** components));
  LK_SLOT(8, get_engine_control, (IEngineControl** control));
  LK_SLOT_GAP(9);
  LK_SLOT_GAP(10);
  LK_SLOT(11, set_language, (LONG language, LONG mode));
  LK_SLOT_GAP(12);
  LK_SLOT_GAP(13);
  LK_SLOT_GAP(14);
  LK_SLOT_GAP(15);
  LK_SLOT_GAP(16);
  LK_SLOT(17, set_package_mode, (LONG mode));
  LK_SLOTS_END(18);
};

struct IEnginePlatformOptions : IUnknown {
  LK_SLOTS_BEGIN(3);
  LK_SLOT_GAP(3); LK_SLOT_GAP(4); LK_SLOT_GAP(5); LK_SLOT_GAP(6); LK_SLOT_GAP(7); LK_SLOT_GAP(8);
  LK_SLOT_GAP(9); LK_SLOT_GAP(10); LK_SLOT_GAP(11); LK_SLOT_GAP(12); LK_SLOT_GAP(13); LK_SLOT_GAP(14);
  LK_SLOT_GAP(15); LK_SLOT_GAP(16); LK_SLOT_GAP(17); LK_SLOT_GAP(18); LK_SLOT_GAP(19); LK_SLOT_GAP(20);
  LK_SLOT_GAP(21); LK_SLOT_GAP(22); LK_SLOT_GAP(23); LK_SLOT_GAP(24); LK_SLOT_GAP(25); LK_SLOT_GAP(26);
  LK_SLOT_GAP(27); LK_SLOT_GAP(28); LK_SLOT_GAP(29); LK_SLOT_GAP(30); LK_SLOT_GAP(31); LK_SLOT_GAP(32);
  LK_SLOT_GAP(33); LK_SLOT_GAP(34); LK_SLOT_GAP(35);
  LK_SLOT(36, set_platform, (LONG flags, LONG reserved, LONG mode));
  LK_SLOTS_END(37);
};

struct IEngineResult : IUnknown {
  LK_SLOTS_BEGIN(3);
  LK_SLOT_GAP(3); LK_SLOT_GAP(4); LK_SLOT_GAP(5); LK_SLOT_GAP(6); LK_SLOT_GAP(7); LK_SLOT_GAP(8);
  LK_SLOT_GAP(9); LK_SLOT_GAP(10); LK_SLOT_GAP(11); LK_SLOT_GAP(12); LK_SLOT_GAP(13); LK_SLOT_GAP(14);
  LK_SLOT_GAP(15); LK_SLOT_GAP(16); LK_SLOT_GAP(17); LK_SLOT_GAP(18); LK_SLOT_GAP(19); LK_SLOT_GAP(20);
  LK_SLOT_GAP(21); LK_SLOT_GAP(22); LK_SLOT_GAP(23); LK_SLOT_GAP(24); LK_SLOT_GAP(25); LK_SLOT_GAP(26);
  LK_SLOT_GAP(27); LK_SLOT_GAP(28); LK_SLOT_GAP(29); LK_SLOT_GAP(30); LK_SLOT_GAP(31); LK_SLOT_GAP(32);
  LK_SLOT_GAP(33); LK_SLOT_GAP(34); LK_SLOT_GAP(35); LK_SLOT_GAP(36); LK_SLOT_GAP(37); LK_SLOT_GAP(38);
  LK_SLOT_GAP(39); LK_SLOT_GAP(40); LK_SLOT_GAP(41); LK_SLOT_GAP(42); LK_SLOT_GAP(43); LK_SLOT_GAP(44);
  LK_SLOT_GAP(45); LK_SLOT_GAP(46); LK_SLOT_GAP(47); LK_SLOT_GAP(48); LK_SLOT_GAP(49); LK_SLOT_GAP(50);
  LK_SLOT_GAP(51); LK_SLOT_GAP(52); LK_SLOT_GAP(53); LK_SLOT_GAP(54); LK_SLOT_GAP(55); LK_SLOT_GAP(56);
  LK_SLOT(57, get_result, (LONG* result));
  LK_SLOTS_END(58);
};

// engine_control: from package slot 8.
struct IEngineControl : IUnknown {
  LK_SLOTS_BEGIN(3);
  LK_SLOT(3, prepare, ());
  LK_SLOT(4, resume, ());
  LK_SLOTS_END(5);
};

// Reached by QueryInterface on engine_control.
struct IEngineNotification : IUnknown {
  LK_SLOTS_BEGIN(3);
  LK_SLOT_GAP(3);
  LK_SLOT(4, notify, ());
  LK_SLOTS_END(5);
};

// engine_commands: service query with the null service.
struct IEngineCommands : IUnknown {
  LK_SLOTS_BEGIN(3);
  LK_SLOT_GAP(3);
  LK_SLOT_GAP(4);
  LK_SLOT_GAP(5);
  LK_SLOT_GAP(6);
  LK_SLOT(7, get_value, (LONG which, VARIANT* value));
  LK_SLOT_GAP(8);
  LK_SLOT(9, set_command_line, (BSTR command_line));
  LK_SLOT(10, set_ini_path, (BSTR ini_path));
  LK_SLOTS_END(11);
};

// A collection of components, navigated by name.
struct IEngineCollection : IUnknown {
  LK_SLOTS_BEGIN(3);
  LK_SLOT_GAP(3);
  LK_SLOT_GAP(4);
  LK_SLOT_GAP(5);
  LK_SLOT_GAP(6);
  LK_SLOT_GAP(7);
  LK_SLOT(8, item, (VARIANT name, IEngineComponent** item));
  LK_SLOTS_END(9);
};

// A byte count in two halves (support component slot 41).
struct IEngineSize : IUnknown {
  LK_SLOTS_BEGIN(3);
  LK_SLOT(3, get_low, (LONG* low));
  LK_SLOT(4, get_high, (LONG* high));
  LK_SLOTS_END(5);
};

// An item of a collection ("<Support>", "Engine", "Log" ...).
struct IEngineComponent : IUnknown {
  LK_SLOTS_BEGIN(3);
  LK_SLOT_GAP(3); LK_SLOT_GAP(4); LK_SLOT_GAP(5); LK_SLOT_GAP(6); LK_SLOT_GAP(7); LK_SLOT_GAP(8);
  LK_SLOT_GAP(9); LK_SLOT_GAP(10); LK_SLOT_GAP(11); LK_SLOT_GAP(12); LK_SLOT_GAP(13); LK_SLOT_GAP(14);
  LK_SLOT(15, set_mode, (LONG mode));
  LK_SLOT_GAP(16); LK_SLOT_GAP(17); LK_SLOT_GAP(18); LK_SLOT_GAP(19); LK_SLOT_GAP(20);
  LK_SLOT_GAP(21); LK_SLOT_GAP(22); LK_SLOT_GAP(23); LK_SLOT_GAP(24); LK_SLOT_GAP(25); LK_SLOT_GAP(26);
  LK_SLOT_GAP(27); LK_SLOT_GAP(28); LK_SLOT_GAP(29); LK_SLOT_GAP(30); LK_SLOT_GAP(31); LK_SLOT_GAP(32);
  LK_SLOT_GAP(33); LK_SLOT_GAP(34); LK_SLOT_GAP(35); LK_SLOT_GAP(36);
  LK_SLOT(37, get_children, (IEngineCollection** children));
  LK_SLOT_GAP(38); LK_SLOT_GAP(39); LK_SLOT_GAP(40);
  LK_SLOT(41, get_size, (IEngineSize** size));
  // Runs the setup; returns when the engine has finished. events is the
  // launcher's transfer-event sink.
  LK_SLOT(42, run, (IUnknown* events));
  LK_SLOT(43, attach_host, (IUnknown* host));
  LK_SLOT(44, create_folders, ());
  LK_SLOT(45, stop, (IUnknown* host));
  LK_SLOTS_END(46);
};

// Properties: service query with sid_properties.
struct IEngineProperties : IUnknown {
  LK_SLOTS_BEGIN(3);
  LK_SLOT_GAP(3);
  LK_SLOT_GAP(4);
  LK_SLOT_GAP(5);
  LK_SLOT_GAP(6);
  LK_SLOT(7, get_property, (BSTR name, BSTR* value));
  LK_SLOT(8, set_property, (BSTR name, BSTR value));
  LK_SLOTS_END(9);
};

// Reached by QueryInterface on the properties interface.
struct IEnginePropertyOptions : IUnknown {
  LK_SLOTS_BEGIN(3);
  LK_SLOT_GAP(3); LK_SLOT_GAP(4); LK_SLOT_GAP(5); LK_SLOT_GAP(6); LK_SLOT_GAP(7); LK_SLOT_GAP(8);
  LK_SLOT_GAP(9); LK_SLOT_GAP(10); LK_SLOT_GAP(11); LK_SLOT_GAP(12); LK_SLOT_GAP(13); LK_SLOT_GAP(14);
  LK_SLOT_GAP(15); LK_SLOT_GAP(16);
  LK_SLOT(17, set_property_option, (BSTR name, LONG option));
  LK_SLOTS_END(18);
};

struct IEngineRebootQuery : IUnknown {
  LK_SLOTS_BEGIN(3);
  LK_SLOT_GAP(3);
  LK_SLOT_GAP(4);
  LK_SLOT_GAP(5);
  LK_SLOT_GAP(6);
  LK_SLOT(7, reboot_pending, (VARIANT_BOOL* pending));
  LK_SLOTS_END(8);
};

// Window hand-over: the service gives an object whose target interface
// takes the window.
struct IEngineWindowService : IUnknown {
  LK_SLOTS_BEGIN(3);
  LK_SLOT_GAP(3);
  LK_SLOT_GAP(4);
  LK_SLOT_GAP(5);
  LK_SLOT_GAP(6);
  LK_SLOT(7, get_window_object, (IUnknown** object));
  LK_SLOTS_END(8);
};

struct IEngineWindowTarget : IUnknown {
  LK_SLOTS_BEGIN(3);
  LK_SLOT_GAP(3); LK_SLOT_GAP(4); LK_SLOT_GAP(5); LK_SLOT_GAP(6); LK_SLOT_GAP(7); LK_SLOT_GAP(8);
  LK_SLOT_GAP(9); LK_SLOT_GAP(10); LK_SLOT_GAP(11); LK_SLOT_GAP(12); LK_SLOT_GAP(13); LK_SLOT_GAP(14);
  LK_SLOT_GAP(15); LK_SLOT_GAP(16); LK_SLOT_GAP(17); LK_SLOT_GAP(18); LK_SLOT_GAP(19); LK_SLOT_GAP(20);
  LK_SLOT_GAP(21);
  LK_SLOT(22, set_window, (HWND window));
  LK_SLOTS_END(23);
};

// The launcher's transfer events, implemented by the launcher and called by
// the engine. Out places that are null give E_POINTER.
struct DOvideTransferEvents : IUnknown {
  LK_SLOTS_BEGIN(3);
  LK_SLOT(3, event_3, (LONG a, LONG b));
  LK_SLOT(4, event_4, (LONG a, LONG b));
  LK_SLOT(5, event_5, (LONG a, LONG b));
  LK_SLOT(6, event_6, (LONG a, LONG b));
  // Bytes just transferred; 0x80042000 asks the engine to cancel.
  LK_SLOT(7, progress, (ULONG byte_count));
  LK_SLOT(8, query_8, (LONG a, LONG b, LONG* answer));
  LK_SLOT(9, query_9, (LONG a, LONG b, LONG* answer));
  LK_SLOT(10, query_10, (LONG a, LONG b, LONG c, LONG* answer));
  // A file the engine creates; answered with the launcher's engine state.
  LK_SLOT(11, file_request, (BSTR file_path, LONG* answer));
  LK_SLOT(12, query_12, (LONG a, LONG b, LONG c, LONG d, LONG* answer));
  LK_SLOTS_END(13);
};

struct DOvideTransferEvents2 : DOvideTransferEvents {
  LK_SLOTS_BEGIN(13);
  LK_SLOT(13, event_13, (LONG a, LONG b));
  LK_SLOT(14, event_14, (LONG a, LONG b));
  LK_SLOT(15, query_15, (LONG a, LONG b, LONG* answer));
  // Bytes per second while installing from the web.
  LK_SLOT(16, transfer_rate, (ULONG bytes_per_second));
  LK_SLOTS_END(17);
};

struct DOvideTransferEvents3 : DOvideTransferEvents2 {
  LK_SLOTS_BEGIN(17);
  LK_SLOT(17, query_17, (LONG a, LONG b, LONG c, LONG d, LONG* answer));
  LK_SLOT(18, event_18, (LONG a, LONG b, LONG c));
  // The product's name for the engine's texts (a new BSTR the caller frees).
  LK_SLOT(19, product_text, (BSTR* text));
  LK_SLOTS_END(20);
};
