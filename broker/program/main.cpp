// Mediast: the message broker program.
#include "broker/program/mediast_app.h"

namespace {
CMediastApp the_app;
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int show_command) {
  return AfxWinMain(instance, command_line, show_command);
}
