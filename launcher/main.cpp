// The Windows entry point of setup.exe. Everything else lives in the
// subsystem libraries, which the unit tests link exactly as this file does.
#include <windows.h>

#include "foundation/cleanup_list.h"
#include "launcher/option_parser.h"
#include "launcher/process_start.h"
#include "launcher/setup.h"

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
