// Auralith: the recognition server program.
#include "recognition/server/auralith_app.h"

namespace {
CAuralithApp the_app;
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int show_command) {
  return AfxWinMain(instance, command_line, show_command);
}
