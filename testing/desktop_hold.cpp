// qxdesktophold.exe: holds the Wine prefix's desktop while tests run.
// Wine starts the desktop process (explorer.exe /desktop) from the first program that needs a window,
// with that program's standard streams, and ends it about three seconds after the last window program
// is gone. CTest waits for a test's streams to close, so the test that happened to start the desktop
// lasted as long as any window test ran beside it (minutes). tools/wine-prefix.sh starts this program
// with detached streams first; its hidden window keeps the desktop alive until the wineserver stops.
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  WNDCLASSA window_class{};
  window_class.lpfnWndProc = DefWindowProcA;
  window_class.hInstance = instance;
  window_class.lpszClassName = "QxDesktopHold";
  if (!RegisterClassA(&window_class)) return 1;
  if (!CreateWindowExA(0, window_class.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, instance, nullptr))
    return 1;
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) DispatchMessageA(&message);
  return 0;
}
