// The engine's COM objects. They hold no state of their own beyond names:
// everything the launcher hands over goes into the process's session.
#include "engine/engine_objects.h"

#include <shlobj.h>

#include <string>
#include <vector>

#include "engine/com_object.h"
#include "engine/session.h"

namespace lkengine {
namespace {

session& S() { return current_session(); }

// A null BSTR counts as an empty string. Using SysStringLen keeps characters after an embedded
// null, which a plain copy would cut off.
std::wstring text(BSTR b) { return b ? std::wstring(b, SysStringLen(b)) : std::wstring(); }

// Works without AddRef because ref_counted starts at 1. Callers check out for null first, and they
// name T themselves because the object's class differs from the interface type of the out place,
// so deduction would clash.
template <class T>
HRESULT hand_out(T* object, T** out) {
  *out = object;  // the new object's one reference goes to the caller
  return S_OK;
}

// ---- components -----------------------------------------------------------

// The component tree: <Support> holds Engine, which holds Log.
struct node {
  const wchar_t* name;
  std::vector<node> children;
};

// Built on first use and kept for the life of the process. Components and collections hold plain
// references into this tree, so its nodes must never be moved or changed.
const node& component_tree() {
  static const node root{L"", {node{L"<Support>", {node{L"Engine", {node{L"Log", {}}}}}}}};
  return root;
}

// Splits the 64-bit support size of the open header into two LONGs. A size of 6442450944
// (0x180000000) gives high = 1 and low = 0x80000000, which reads as a negative LONG, so a caller
// must treat low as unsigned when joining them.
class size_object : public IEngineSize, ref_counted {
 public:
  LKENGINE_IUNKNOWN
  HRESULT interfaces(REFIID iid, void** out) { return query(iid, out, {{&IID_IUnknown, this}}); }
  HRESULT STDMETHODCALLTYPE get_low(LONG* low) override {
    // The pattern for the operations here: the session gets the call first, under a label of
    // interface and vtable slot, and any non-zero HRESULT, even a success code such as S_FALSE,
    // ends the operation at once. The pointer check comes after it, so a call with a null out
    // place still reaches the session.
    if (HRESULT hr = S().call(L"size.3")) return hr;
    if (!low) return E_POINTER;
    *low = LONG(DWORD(S().header.support_size));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_high(LONG* high) override {
    if (HRESULT hr = S().call(L"size.4")) return hr;
    if (!high) return E_POINTER;
    *high = LONG(DWORD(S().header.support_size >> 32));
    return S_OK;
  }
};

// Describes a host to the session in one word, by asking it for the launcher's third
// transfer-event interface. The reference gained is given back at once; nothing is kept.
std::wstring host_answer(IUnknown* host) {
  if (!host) return L"null";
  IUnknown* events = nullptr;
  if (FAILED(host->QueryInterface(engine_abi::iid_transfer_events3, reinterpret_cast<void**>(&events))) || !events)
    return L"no-events";
  events->Release();
  return L"events3";
}

class collection_object;

// One class serves every level of the tree; the node's name in the session arguments tells the
// levels apart.
class component_object : public IEngineComponent, ref_counted {
 public:
  explicit component_object(const node& n) : node_(n) {}
  LKENGINE_IUNKNOWN
  HRESULT interfaces(REFIID iid, void** out) { return query(iid, out, {{&IID_IUnknown, this}}); }

  HRESULT STDMETHODCALLTYPE set_mode(LONG mode) override { return S().call(L"item.15", {node_.name, dec(mode)}); }
  // Defined after collection_object, which is still incomplete here and cannot be created yet.
  HRESULT STDMETHODCALLTYPE get_children(IEngineCollection** children) override;
  HRESULT STDMETHODCALLTYPE get_size(IEngineSize** size) override {
    if (HRESULT hr = S().call(L"item.41", {node_.name})) return hr;
    if (!size) return E_POINTER;
    return hand_out<IEngineSize>(new size_object, size);
  }
  // The host_answer word is only passed to the session. A null or unsuitable events pointer does
  // not stop the run here and goes on to run_installation unchanged.
  HRESULT STDMETHODCALLTYPE run(IUnknown* events) override {
    if (HRESULT hr = S().call(L"item.42", {node_.name, host_answer(events)})) return hr;
    return run_installation(events);
  }
  HRESULT STDMETHODCALLTYPE attach_host(IUnknown* host) override {
    return S().call(L"item.43", {node_.name, host_answer(host)});
  }
  HRESULT STDMETHODCALLTYPE create_folders() override {
    if (HRESULT hr = S().call(L"item.44", {node_.name})) return hr;
    // The folder is known only after open_package_header has set support_dir, so a call before
    // that is refused.
    if (S().support_dir.empty()) return E_UNEXPECTED;
    // SHCreateDirectoryExW returns its error code directly instead of through GetLastError. The
    // two "exists" codes count as success, so that the call can be repeated.
    int rc = SHCreateDirectoryExW(nullptr, S().support_dir.c_str(), nullptr);
    if (rc != ERROR_SUCCESS && rc != ERROR_ALREADY_EXISTS && rc != ERROR_FILE_EXISTS) return HRESULT_FROM_WIN32(rc);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE stop(IUnknown* host) override { return S().call(L"item.45", {node_.name, host_answer(host)}); }

 private:
  // Stays valid because it points into the static tree, whatever happens to the collection that
  // created this component.
  const node& node_;
};

class collection_object : public IEngineCollection, ref_counted {
 public:
  explicit collection_object(const node& parent) : parent_(parent) {}
  LKENGINE_IUNKNOWN
  HRESULT interfaces(REFIID iid, void** out) { return query(iid, out, {{&IID_IUnknown, this}}); }
  // Finds a direct child only, without regard to case. From the top collection "<support>" is
  // found but "Log" gives DISP_E_MEMBERNOTFOUND; reaching it takes get_children on <Support> and
  // then on Engine. The caller keeps ownership of the string in name.
  HRESULT STDMETHODCALLTYPE item(VARIANT name, IEngineComponent** item) override {
    // A name of another type is turned into a marker text, so that the session still gets the call
    // before it fails with DISP_E_TYPEMISMATCH.
    std::wstring wanted = name.vt == VT_BSTR ? text(name.bstrVal) : L"<not a string>";
    if (HRESULT hr = S().call(L"collection.8", {parent_.name, wanted})) return hr;
    if (!item) return E_POINTER;
    *item = nullptr;
    if (name.vt != VT_BSTR) return DISP_E_TYPEMISMATCH;
    for (const auto& child : parent_.children)
      if (_wcsicmp(child.name, wanted.c_str()) == 0) return hand_out<IEngineComponent>(new component_object(child), item);
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  const node& parent_;
};

HRESULT STDMETHODCALLTYPE component_object::get_children(IEngineCollection** children) {
  if (HRESULT hr = S().call(L"item.37", {node_.name})) return hr;
  if (!children) return E_POINTER;
  // Each call makes a new collection; a leaf such as Log gives an empty one, not an error.
  return hand_out<IEngineCollection>(new collection_object(node_), children);
}

// ---- package, control, result ----------------------------------------------

class control_object : public IEngineControl, public IEngineNotification, ref_counted {
 public:
  // Both interfaces bring their own IUnknown, and these single overrides serve both, so one
  // reference count covers the object whichever pointer is held.
  LKENGINE_IUNKNOWN
  HRESULT interfaces(REFIID iid, void** out) {
    S().note(L"control.qi", {guid_text(iid)});
    // The casts are required: with two interface bases, a plain this converts to IUnknown
    // ambiguously. Since IUnknown is answered by the first entry, that entry must stay the same
    // for the object's COM identity to hold.
    return query(iid, out, {{&IID_IUnknown, static_cast<IEngineControl*>(this)},
                            {&engine_abi::iid_notification, static_cast<IEngineNotification*>(this)}});
  }
  HRESULT STDMETHODCALLTYPE prepare() override { return S().call(L"control.3"); }
  HRESULT STDMETHODCALLTYPE resume() override { return S().call(L"control.4"); }
  HRESULT STDMETHODCALLTYPE notify() override { return S().call(L"notify.4"); }
};

class package_object : public IEnginePackage, public IEnginePlatformOptions, public IEngineResult, ref_counted {
 public:
  LKENGINE_IUNKNOWN
  HRESULT interfaces(REFIID iid, void** out) {
    // Platform options and the result are further faces of the package, reached by QueryInterface
    // and sharing its lifetime, not separate objects.
    return query(iid, out, {{&IID_IUnknown, static_cast<IEnginePackage*>(this)},
                            {&engine_abi::iid_platform_options, static_cast<IEnginePlatformOptions*>(this)},
                            {&engine_abi::iid_result, static_cast<IEngineResult*>(this)}});
  }
  HRESULT STDMETHODCALLTYPE get_components(IEngineCollection** components) override {
    if (HRESULT hr = S().call(L"package.7")) return hr;
    if (!components) return E_POINTER;
    return hand_out<IEngineCollection>(new collection_object(component_tree()), components);
  }
  HRESULT STDMETHODCALLTYPE get_engine_control(IEngineControl** control) override {
    if (HRESULT hr = S().call(L"package.8")) return hr;
    if (!control) return E_POINTER;
    return hand_out<IEngineControl>(new control_object, control);
  }
  HRESULT STDMETHODCALLTYPE set_language(LONG language, LONG mode) override {
    return S().call(L"package.11", {hex(DWORD(language)), dec(mode)});
  }
  HRESULT STDMETHODCALLTYPE set_package_mode(LONG mode) override { return S().call(L"package.17", {dec(mode)}); }
  HRESULT STDMETHODCALLTYPE set_platform(LONG flags, LONG reserved, LONG mode) override {
    return S().call(L"platform.36", {hex(DWORD(flags)), dec(reserved), dec(mode)});
  }
  // The return value tells only whether the query worked. The outcome of the setup itself,
  // failures included, arrives in *result, so a caller must look at both.
  HRESULT STDMETHODCALLTYPE get_result(LONG* result) override {
    if (HRESULT hr = S().call(L"result.57")) return hr;
    if (!result) return E_POINTER;
    *result = S().outcome;
    S().note(L"outcome", {hex(DWORD(S().outcome))});
    return S_OK;
  }
};

// ---- services ---------------------------------------------------------------

class commands_object : public IEngineCommands, ref_counted {
 public:
  LKENGINE_IUNKNOWN
  HRESULT interfaces(REFIID iid, void** out) { return query(iid, out, {{&engine_abi::iid_engine_commands, this}}); }
  HRESULT STDMETHODCALLTYPE get_value(LONG which, VARIANT* value) override {
    if (HRESULT hr = S().call(L"commands.7", {dec(which)})) return hr;
    if (!value) return E_POINTER;
    // Done before the check of which, so that a refused request leaves the caller an empty
    // VARIANT. VariantInit does not free old contents, so the caller must pass one that owns
    // nothing.
    VariantInit(value);
    if (which != 3) return E_INVALIDARG;
    // 3: the engine's own log file; the launcher creates its folder.
    // Empty while no header is open (the resume stages pass the command line first).
    value->vt = VT_BSTR;
    // No separator is added because support_dir ends in a backslash: "C:\Temp\ABC\" gives
    // "C:\Temp\ABC\Log\engine.log". The string is a new BSTR that the caller frees.
    value->bstrVal = SysAllocString(S().support_dir.empty() ? L"" : (S().support_dir + L"Log\\engine.log").c_str());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE set_command_line(BSTR command_line) override {
    if (HRESULT hr = S().call(L"commands.9", {text(command_line)})) return hr;
    // Stored only after the session has accepted the call, so a refused one leaves the earlier
    // command line in place.
    S().command_line = text(command_line);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE set_ini_path(BSTR ini_path) override {
    if (HRESULT hr = S().call(L"commands.10", {text(ini_path)})) return hr;
    S().ini_path = text(ini_path);
    return S_OK;
  }
};

// The values live in the session, so they outlast this object, and every properties_object from
// query_service sees the same set.
class properties_object : public IEngineProperties, public IEnginePropertyOptions, ref_counted {
 public:
  LKENGINE_IUNKNOWN
  HRESULT interfaces(REFIID iid, void** out) {
    return query(iid, out, {{&engine_abi::iid_properties, static_cast<IEngineProperties*>(this)},
                            {&engine_abi::iid_property_options, static_cast<IEnginePropertyOptions*>(this)}});
  }
  // The caller gets a new BSTR and must free it.
  HRESULT STDMETHODCALLTYPE get_property(BSTR name, BSTR* value) override {
    if (HRESULT hr = S().call(L"properties.7", {text(name)})) return hr;
    if (!value) return E_POINTER;
    *value = SysAllocString(S().property(text(name)).c_str());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE set_property(BSTR name, BSTR value) override {
    if (HRESULT hr = S().call(L"properties.8", {text(name), text(value)})) return hr;
    // Keys are stored in upper case, so code that writes to the map directly must use upper case
    // too, as open_package_header does. A null value stores an empty string and does not remove
    // the entry.
    S().properties[upper(text(name))] = text(value);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE set_property_option(BSTR name, LONG option) override {
    return S().call(L"options.17", {text(name), dec(option)});
  }
};

class reboot_object : public IEngineRebootQuery, ref_counted {
 public:
  LKENGINE_IUNKNOWN
  HRESULT interfaces(REFIID iid, void** out) { return query(iid, out, {{&engine_abi::iid_reboot_query, this}}); }
  // The answer comes from the test directives of the package header, not from the state of
  // Windows, so a test package can choose it.
  HRESULT STDMETHODCALLTYPE reboot_pending(VARIANT_BOOL* pending) override {
    if (HRESULT hr = S().call(L"reboot.7")) return hr;
    if (!pending) return E_POINTER;
    *pending = S().test.pending_reboot ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
};

class window_target : public IEngineWindowTarget, ref_counted {
 public:
  LKENGINE_IUNKNOWN
  HRESULT interfaces(REFIID iid, void** out) { return query(iid, out, {{&engine_abi::iid_window_target, this}}); }
  HRESULT STDMETHODCALLTYPE set_window(HWND window) override {
    if (HRESULT hr = S().call(L"window.22", {IsWindow(window) ? L"window" : L"no-window"})) return hr;
    // A handle that is not a live window clears the stored one, and the call still succeeds.
    S().window = IsWindow(window) ? window : nullptr;
    return S_OK;
  }
};

class window_service : public IEngineWindowService, ref_counted {
 public:
  LKENGINE_IUNKNOWN
  HRESULT interfaces(REFIID iid, void** out) { return query(iid, out, {{&engine_abi::iid_window_service, this}}); }
  HRESULT STDMETHODCALLTYPE get_window_object(IUnknown** object) override {
    // The new object's single reference goes to the caller as a plain IUnknown; the caller must
    // query it for the window target interface before set_window can be used.
    if (HRESULT hr = S().call(L"window_service.7")) return hr;
    if (!object) return E_POINTER;
    *object = static_cast<IEngineWindowTarget*>(new window_target);
    return S_OK;
  }
};

// ---- the engine object and its factory --------------------------------------

std::wstring temp_folder() {
  wchar_t path[MAX_PATH + 1];
  // The returned length leaves out the terminator and is 0 on failure, which makes the result an
  // empty string.
  DWORD n = GetTempPathW(MAX_PATH + 1, path);
  std::wstring t(path, n);
  if (!t.empty() && t.back() != L'\\') t += L'\\';
  return t;
}

class engine_object : public IEngineObject, public IEngineServiceProvider, ref_counted {
 public:
  LKENGINE_IUNKNOWN
  HRESULT interfaces(REFIID iid, void** out) {
    // The two faces of the engine object share one count; IUnknown is answered with the
    // IEngineObject one.
    HRESULT hr = query(iid, out, {{&engine_abi::iid_engine_object, static_cast<IEngineObject*>(this)},
                                  {&engine_abi::iid_service_provider, static_cast<IEngineServiceProvider*>(this)}});
    if (IsEqualGUID(iid, engine_abi::iid_service_provider)) {
      HRESULT injected = S_OK;
      if (S().fault_for(L"engine.qi_services", &injected)) {
        // The query above has already added a reference for the caller. An injected failure has to
        // take it back and clear the pointer, or the engine object would never reach its last
        // Release.
        if (*out) static_cast<IUnknown*>(*out)->Release();
        *out = nullptr;
        return injected;
      }
    }
    return hr;
  }

  // Reads the header, reports the call, then fills the session that the other objects work from.
  // Apart from the test directives, the session's package state changes only after all checks have
  // passed, so a failed open keeps the earlier state.
  HRESULT STDMETHODCALLTYPE open_package_header(BSTR header_path, BSTR user, BSTR password, BSTR proxy_user,
                                                BSTR proxy_password, BSTR install_guid, BSTR launcher_file_name,
                                                BSTR extract_folder, IEnginePackage** package) override {
    session& s = S();
    std::wstring path = text(header_path);
    std::wstring extract = text(extract_folder);
    // From the internet the header path is a URL; the launcher has fetched
    // the first-disk files into the extract folder.
    std::wstring local = path;
    if (!extract.empty()) {
      // Takes the part after the last slash of either kind: "disk1/setup.hdr" with the extract
      // folder "C:\x" is read from "C:\x\setup.hdr". Without a slash, find_last_of gives npos, and
      // adding 1 wraps to 0, so the whole path is the name.
      std::wstring name = path.substr(path.find_last_of(L"\\/") + 1);
      local = extract + (extract.back() == L'\\' ? L"" : L"\\") + name;
    }
    package_header header;
    // Read before the session call so that directives in this header can already act on this very
    // call. A failed read is held back and returned only after the call and the pointer check.
    bool read = read_package_header(local, &header);
    if (read) s.test = header.test;  // the opened header's directives rule from here on
    if (HRESULT hr = s.call(L"engine.7", {path, text(user), masked(password), text(proxy_user), masked(proxy_password),
                                          text(install_guid), text(launcher_file_name), extract}))
      return hr;
    if (!package) return E_POINTER;
    *package = nullptr;
    // The fallback is needed because HRESULT_FROM_WIN32 turns a zero error into S_OK, which would
    // report success without a package.
    if (!read) return HRESULT_FROM_WIN32(GetLastError() ? GetLastError() : ERROR_FILE_NOT_FOUND);
    s.header = header;
    s.header_open = true;
    // Cut from the path as given, not from the local copy, so for a web package it stays the URL's
    // folder. The trailing slash is kept: "disk1/setup.hdr" gives "disk1/".
    s.header_folder = path.substr(0, path.find_last_of(L"\\/") + 1);
    s.install_guid = text(install_guid);
    s.launcher_file_name = text(launcher_file_name);
    s.extract_folder = extract;
    std::wstring code = header.product_code.empty() ? L"LKSetup" : header.product_code;
    // With the temp folder "C:\Temp\" and the product code "ABC" this is "C:\Temp\ABC\". Only the
    // name is fixed here; create_folders makes the folder. The trailing backslash is relied on
    // when the log path is built.
    s.support_dir = temp_folder() + code + L"\\";
    s.properties[L"SUPPORTDIR"] = s.support_dir;
    s.properties[L"PRODUCTNAME"] = header.product_name;
    return hand_out<IEnginePackage>(new package_object, package);
  }

  // The service identifier picks the object for properties, while under the null service the
  // interface identifier picks it. Each call creates a new object; what the objects share is in
  // the session.
  HRESULT STDMETHODCALLTYPE query_service(REFGUID service, REFIID iid, void** out) override {
    if (HRESULT hr = S().call(L"services.3", {guid_text(service), guid_text(iid)})) return hr;
    if (!out) return E_POINTER;
    *out = nullptr;
    IUnknown* object = nullptr;
    // Any interface identifier is let through here and judged by the QueryInterface below, so the
    // property options can also be requested directly. The cast settles which of the two IUnknown
    // bases is meant.
    if (IsEqualGUID(service, engine_abi::sid_properties)) object = static_cast<IEngineProperties*>(new properties_object);
    else if (!IsEqualGUID(service, engine_abi::iid_null)) return E_NOINTERFACE;
    else if (IsEqualGUID(iid, engine_abi::iid_engine_commands)) object = new commands_object;
    else if (IsEqualGUID(iid, engine_abi::iid_reboot_query)) object = new reboot_object;
    else if (IsEqualGUID(iid, engine_abi::iid_window_service)) object = new window_service;
    else return E_NOINTERFACE;
    // The object starts with one reference and a successful query adds the caller's, so the
    // Release leaves 1. If the query fails, the Release takes the count to 0 and deletes the
    // object.
    HRESULT hr = object->QueryInterface(iid, out);
    object->Release();
    return hr;
  }

  ~engine_object() override;
};

engine_object::~engine_object() {
  // Runs at the last Release of the engine object alone. Packages and service objects hold no
  // reference to it and may still be alive at this point.
  S().note(L"engine.released");
}

class class_factory : public IClassFactory, ref_counted {
 public:
  LKENGINE_IUNKNOWN
  HRESULT interfaces(REFIID iid, void** out) { return query(iid, out, {{&IID_IClassFactory, this}}); }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
    if (HRESULT hr = S().call(L"factory.3", {outer ? L"outer" : L"null", guid_text(iid)})) return hr;
    if (!out) return E_POINTER;
    *out = nullptr;
    // Aggregation is refused, since these objects have no way to pass their IUnknown calls to an
    // outer object.
    if (outer) return CLASS_E_NOAGGREGATION;
    IEngineObject* object = new engine_object;
    HRESULT hr = object->QueryInterface(iid, out);
    object->Release();
    return hr;
  }
  // No lock count is kept; the call changes nothing.
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

}  // namespace

// The factory comes with one reference, which the caller must release, as DllGetClassObject does
// after its query.
IClassFactory* new_class_factory() { return new class_factory; }

}  // namespace lkengine
