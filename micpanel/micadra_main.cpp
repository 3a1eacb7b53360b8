// Micadra: the tray panel of the dictation audio driver.
#include "micpanel/panel_app.h"

namespace {
CPanelApp the_app;
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int show_command) {
  return AfxWinMain(instance, command_line, show_command);
}
