// Inaugra: the setup program.
#include "setup/setup_app.h"

namespace {
CSetupApp the_app;
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int show_command) {
  return AfxWinMain(instance, command_line, show_command);
}
