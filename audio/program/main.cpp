/*
 * Holds the global application object that AfxWinMain finds and runs.
 */
#include <windows.h>

#include "audio/program/sonavel_app.h"

namespace {

CSonavelApp g_app;

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR command_line, int show) {
  return AfxWinMain(instance, command_line, show);
}
