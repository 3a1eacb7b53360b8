// Tactoria: the control server program.
#include "control/tactoria_app.h"

namespace {
CTactoriaApp the_app;
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int show_command) {
  return AfxWinMain(instance, command_line, show_command);
}
