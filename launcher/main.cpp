// The Windows entry point of setup.exe. Everything else lives in the
// subsystem libraries, which the unit tests link exactly as this file does.
#include <windows.h>

#include "foundation/cleanup_list.h"
#include "launcher/option_parser.h"
#include "launcher/process_start.h"
#include "launcher/setup.h"

#include <cstdlib>
#include <exception>

// std::terminate aborts at once. The library's default handler prints the
// demangled exception type first, which links the whole demangler into
// setup.exe for a message no one reads in a GUI program; this definition
// takes its place.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  const wchar_t* raw = skip_program_name(GetCommandLineW());

  start_process(raw);
  int exit_code;
  {
    // The clean-up list outlives CSetup: the engine library is unloaded
    // before its files are deleted.
    lk::cleanup_list cleanup;
    {
      CSetup setup(cleanup);
      exit_code = setup.run(instance, own_module_path(), raw);
    }
    cleanup.run();
  }
  end_com();
  return exit_code;
}
