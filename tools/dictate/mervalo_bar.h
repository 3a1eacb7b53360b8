// What a program beside Mervalo.exe reads of its control bar: the bar's window (QxMervaloBarWindow, the
// bar's own header) and the recognizer's state as the bar shows it in its title and toolbar buttons.
#ifndef TOOLS_DICTATE_MERVALO_BAR_H
#define TOOLS_DICTATE_MERVALO_BAR_H

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "frontend/app/mervalo_bar_window.h"
#include "frontend/app/mervalo_resources.h"

// The recognizer's state as the bar shows it in its title's mode and its toolbar's buttons: "Playing",
// "Listening" (Record pressed), "Recognising" (dictation mode, Record released), "Command mode"
// (idle, Open offered), "Command listening" (command mode, Open not offered: listening for commands),
// "Ready" (Open offered: idle at a destination), "Ready, no document", or "Preparing commands"
// (Settings not offered: the recognizer is busy, as while it prepares the commands for the user).
inline std::string QxMervaloBarState(HWND bar) {
  char title[512] = {};
  GetWindowTextA(bar, title, sizeof(title));
  const std::string mode(title);
  const HWND tool_bar = GetDlgItem(bar, IDC_BAR_TOOLBAR);
  if (tool_bar == nullptr) return "no toolbar: " + mode;
  const auto checked = [&](UINT id) { return SendMessageA(tool_bar, TB_ISBUTTONCHECKED, id, 0) != 0; };
  const auto enabled = [&](UINT id) { return SendMessageA(tool_bar, TB_ISBUTTONENABLED, id, 0) != 0; };
  const auto ends_with = [&](const std::string& end) {
    return mode.size() >= end.size() && mode.compare(mode.size() - end.size(), end.size(), end) == 0;
  };
  if (checked(ID_BAR_PLAY)) return "Playing";
  if (ends_with("Dictation")) return checked(ID_BAR_DICTATION) ? "Listening" : "Recognising";
  if (!enabled(ID_BAR_SETTINGS)) return "Preparing commands";
  if (ends_with("Command Mode")) return enabled(ID_BAR_OPEN) ? "Command mode" : "Command listening";
  return enabled(ID_BAR_OPEN) ? "Ready" : "Ready, no document";
}

#endif  // TOOLS_DICTATE_MERVALO_BAR_H
