// The Windows entry point of setup.exe. Everything else lives in the
// subsystem libraries, which the unit tests link exactly as this file does.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  return 0;
}
