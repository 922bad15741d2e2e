// A host of the reference engine for tests of its pages, until the launcher
// hands its own wizard window over: loads PACKAGE\LKSetup.dll, opens the
// package as the launcher does, hands the engine a frame window shaped like
// the launcher's wizard frame, runs the engine and counts its transfer events.
//   lkenginehost PACKAGE [/lang:0407] [/rtl] [/nowindow] [/report:PATH]
//   /rtl mirrors the frame, as the launcher does for a right-to-left language;
//   /nowindow hands no window over (a silent run).
//   PATH gets UTF-8 lines result=0x..., progress_events=N, bytes=N.
// Exit code: the engine's result (get_result), or the failing call's HRESULT.
#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "contracts/com_ptr.h"
#include "contracts/engine_interfaces.h"
#include "tests/tools/lkenginehost_ids.h"

namespace {

// The launcher's side of the transfer events, reduced to counting.
class events_sink : public DOvideTransferEvents3 {
 public:
  // Counts calls to progress, not bytes, so a run that reports 100, 200 and 50 ends with
  // progress_events=3 and bytes=350.
  ULONG progress_events = 0;
  // Wider than the ULONG that progress receives, so the sum doesn't wrap once a package passes 4
  // GB.
  unsigned long long bytes = 0;
  std::wstring product;

  // One pointer serves IUnknown and the three transfer event interfaces. No reference is counted
  // here because the count is a constant; an unknown id leaves *out null.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, engine_abi::iid_transfer_events) ||
        IsEqualGUID(iid, engine_abi::iid_transfer_events2) || IsEqualGUID(iid, engine_abi::iid_transfer_events3))
      *out = this;
    return *out ? S_OK : E_NOINTERFACE;
  }
  // The sink is a local of wWinMain, so references don't control its life: Release never reports 0
  // and nothing deletes the object. It must outlive run, whose com_ptrs let go of the engine.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE event_3(LONG, LONG) override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE event_4(LONG, LONG) override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE event_5(LONG, LONG) override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE event_6(LONG, LONG) override { return S_FALSE; }
  // Adds count as an increment to what came before, not as a running total.
  HRESULT STDMETHODCALLTYPE progress(ULONG count) override {
    ++progress_events;
    bytes += count;
    return S_OK;
  }
  // Each query gets a fixed number through answer, so the engine's questions are settled without a
  // user and a test run can't stall on them here.
  HRESULT STDMETHODCALLTYPE query_8(LONG, LONG, LONG* a) override { return answer(a, 6); }
  HRESULT STDMETHODCALLTYPE query_9(LONG, LONG, LONG* a) override { return answer(a, 5); }
  HRESULT STDMETHODCALLTYPE query_10(LONG, LONG, LONG, LONG* a) override { return answer(a, 3); }
  HRESULT STDMETHODCALLTYPE file_request(BSTR, LONG* a) override { return answer(a, 5); }
  HRESULT STDMETHODCALLTYPE query_12(LONG, LONG, LONG, LONG, LONG* a) override { return answer(a, 3); }
  HRESULT STDMETHODCALLTYPE event_13(LONG, LONG) override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE event_14(LONG, LONG) override { return S_FALSE; }
  HRESULT STDMETHODCALLTYPE query_15(LONG, LONG, LONG* a) override { return answer(a, 6); }
  HRESULT STDMETHODCALLTYPE transfer_rate(ULONG) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE query_17(LONG, LONG, LONG, LONG, LONG* a) override { return answer(a, 3); }
  HRESULT STDMETHODCALLTYPE event_18(LONG, LONG, LONG) override { return S_FALSE; }
  // Hands out a fresh BSTR on each call, which the caller must free under the COM rule for out
  // parameters.
  HRESULT STDMETHODCALLTYPE product_text(BSTR* text) override {
    if (!text) return E_POINTER;
    *text = SysAllocString(product.c_str());
    return S_OK;
  }

 private:
  static HRESULT answer(LONG* out, LONG value) {
    if (!out) return E_POINTER;
    *out = value;
    return S_OK;
  }
};

struct options {
  std::wstring package;  // with a trailing backslash
  unsigned language = 0x0409;
  bool rtl = false, window = true;
  std::wstring report;
};

// Switches match in lower case only. Any other word is taken as the package, and the last one
// wins. The language is read as hexadecimal, so /lang:0407 gives 0x0407 (1031).
options parse(int argc, wchar_t** argv) {
  options o;
  for (int i = 1; i < argc; ++i) {
    std::wstring a = argv[i];
    if (a.compare(0, 6, L"/lang:") == 0) o.language = unsigned(wcstoul(a.c_str() + 6, nullptr, 16));
    else if (a == L"/rtl") o.rtl = true;
    else if (a == L"/nowindow") o.window = false;
    else if (a.compare(0, 8, L"/report:") == 0) o.report = a.substr(8);
    else o.package = a;
  }
  // File names are later appended directly, so the folder must end in a backslash.
  if (!o.package.empty() && o.package.back() != L'\\') o.package += L'\\';
  return o;
}

// Does nothing without /report. The cast to unsigned makes a failure print as eight hex digits,
// such as result=0x80004002. The longest possible text is well under 160 characters, so n is
// always the full length.
void write_report(const std::wstring& path, HRESULT result, const events_sink& sink) {
  if (path.empty()) return;
  char text[160];
  int n = snprintf(text, sizeof text, "result=0x%08lX\nprogress_events=%lu\nbytes=%llu\n",
                   static_cast<unsigned long>(result), sink.progress_events, sink.bytes);
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  // A report that can't be created is dropped silently; the exit code still carries the result.
  if (f == INVALID_HANDLE_VALUE) return;
  DWORD done = 0;
  WriteFile(f, text, DWORD(n), &done, nullptr);
  CloseHandle(f);
}

// The caller owns the returned string and must free it with SysFreeString or VariantClear.
BSTR bstr(const std::wstring& s) { return SysAllocString(s.c_str()); }

// The window hand-over chain, as the launcher walks it; failures end it silently.
void hand_over(IEngineObject* engine, HWND window) {
  com_ptr<IEngineServiceProvider> services;
  com_ptr<IEngineWindowService> service;
  com_ptr<IUnknown> object;
  com_ptr<IEngineWindowTarget> target;
  // Each call needs the pointer the previous one filled in, and && stops at the first failure,
  // before an empty pointer is used.
  if (SUCCEEDED(engine->QueryInterface(engine_abi::iid_service_provider, services.receive_void())) &&
      SUCCEEDED(services->query_service(engine_abi::iid_null, engine_abi::iid_window_service, service.receive_void())) &&
      SUCCEEDED(service->get_window_object(object.receive())) &&
      SUCCEEDED(object->QueryInterface(engine_abi::iid_window_target, target.receive_void())))
    target->set_window(window);
}

// Returning TRUE for WM_INITDIALOG lets the system set the first focus; FALSE for the rest leaves
// them to default dialog handling.
INT_PTR CALLBACK frame_proc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// The engine's steps in the launcher's order; the HRESULT of the first
// failing one, or the engine's result.
HRESULT run(const options& o, HWND frame, events_sink& sink) {
  // The library stays loaded until the process ends, because the com_ptrs below still call into
  // its code when they release at return.
  HMODULE engine_module = LoadLibraryW((o.package + L"LKSetup.dll").c_str());
  // A missing module (error 126) becomes 0x8007007E.
  if (!engine_module) return HRESULT_FROM_WIN32(GetLastError());
  auto get_class_object = reinterpret_cast<engine_abi::get_class_object_fn>(
      GetProcAddress(engine_module, engine_abi::export_get_class_object));
  if (!get_class_object) return E_NOINTERFACE;
  com_ptr<IClassFactory> factory;
  com_ptr<IEngineObject> engine;
  com_ptr<IEnginePackage> package;
  com_ptr<IEngineServiceProvider> services;
  com_ptr<IEngineCommands> commands;
  com_ptr<IEngineControl> control;
  com_ptr<IEngineCollection> components;
  com_ptr<IEngineComponent> support;
  com_ptr<IEngineResult> result;
  HRESULT hr = get_class_object(engine_abi::clsid_engine, IID_IClassFactory, factory.receive_void());
  if (SUCCEEDED(hr)) hr = factory->CreateInstance(nullptr, engine_abi::iid_engine_object, engine.receive_void());
  if (SUCCEEDED(hr)) {
    // These strings remain the host's, so they are freed whether or not the call succeeds. The one
    // empty string fills six parameters and is freed once.
    BSTR header = bstr(o.package + L"data1.hdr"), empty = bstr(L""), launcher = bstr(L"setup.exe");
    hr = engine->open_package_header(header, empty, empty, empty, empty, empty, launcher, empty, package.receive());
    SysFreeString(header);
    SysFreeString(empty);
    SysFreeString(launcher);
  }
  if (SUCCEEDED(hr)) hr = engine->QueryInterface(engine_abi::iid_service_provider, services.receive_void());
  if (SUCCEEDED(hr)) hr = services->query_service(engine_abi::iid_null, engine_abi::iid_engine_commands,
                                                  commands.receive_void());
  if (SUCCEEDED(hr)) {
    wchar_t line[32];
    // Four padded hex digits: 0x0407 gives " -sel_lang0407".
    swprintf(line, 32, L" -sel_lang%04x", o.language);
    BSTR ini = bstr(o.package + L"setup.ini"), command = bstr(line);
    hr = commands->set_ini_path(ini);
    if (SUCCEEDED(hr)) hr = commands->set_command_line(command);
    SysFreeString(ini);
    SysFreeString(command);
  }
  if (SUCCEEDED(hr)) hr = package->get_engine_control(control.receive());
  if (SUCCEEDED(hr)) hr = control->prepare();
  if (SUCCEEDED(hr)) hr = package->get_components(components.receive());
  if (SUCCEEDED(hr)) {
    VARIANT name;
    VariantInit(&name);
    name.vt = VT_BSTR;
    name.bstrVal = bstr(L"<Support>");
    hr = components->item(name, support.receive());
    // Also frees the BSTR held in the variant.
    VariantClear(&name);
  }
  // Comes before support->run so the engine has the window when it starts. A failed hand-over
  // doesn't touch hr, and the run goes on without it.
  if (SUCCEEDED(hr) && frame) hand_over(engine.get(), frame);
  if (SUCCEEDED(hr)) hr = support->run(&sink);
  LONG outcome = hr;
  if (SUCCEEDED(package->QueryInterface(engine_abi::iid_result, result.receive_void()))) result->get_result(&outcome);
  return HRESULT(outcome);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, wchar_t*, int) {
  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  options o = parse(argc, argv);
  // Leaves before CoInitialize, so there is nothing to undo, and no report is written.
  if (o.package.empty()) return int(E_INVALIDARG);
  CoInitialize(nullptr);
  // Must precede the frame's creation, since the default layout applies only to windows created
  // afterwards.
  if (o.rtl) SetProcessDefaultLayout(LAYOUT_RTL);
  HWND frame = nullptr;
  if (o.window) {
    frame = CreateDialogParamW(instance, MAKEINTRESOURCEW(LKENGINEHOST_FRAME), nullptr, frame_proc, 0);
    ShowWindow(frame, SW_SHOWNORMAL);
    SetForegroundWindow(frame);
  }
  events_sink sink;
  sink.product = L"Larkspan Sample";
  HRESULT result = run(o, frame, sink);
  write_report(o.report, result, sink);
  if (frame) DestroyWindow(frame);
  // By now run has returned and its com_ptrs have released the engine's objects, which must happen
  // while COM is still initialized.
  CoUninitialize();
  return int(result);
}
