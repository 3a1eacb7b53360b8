// How a program beside Mervalo.exe finds its control bar: the top-level window of Mervalo's process
// that holds the level meter (the bar's other top-level windows, the splash and the tip, hold none);
// and what it reads there: the recognizer's state as the bar's title and toolbar buttons show it.
#ifndef FRONTEND_APP_MERVALO_BAR_WINDOW_H
#define FRONTEND_APP_MERVALO_BAR_WINDOW_H

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "frontend/app/mervalo_resources.h"

// The bar's window among the top-level windows of process_id; null when none holds the level meter.
inline HWND QxMervaloBarWindow(DWORD process_id) {
  struct Search {
    DWORD process_id;
    HWND found;
  } search{process_id, nullptr};
  EnumWindows([](HWND window, LPARAM l) -> BOOL {
    auto* s = reinterpret_cast<Search*>(l);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != s->process_id || GetDlgItem(window, IDC_BAR_LEVEL_METER) == nullptr) return TRUE;
    s->found = window;
    return FALSE;
  }, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Whether the bar fills the screen's top edge.
inline bool QxMervaloBarDockedAtTop(HWND bar) {
  RECT rect{};
  return GetWindowRect(bar, &rect) && rect.left == 0 && rect.top == 0 &&
         rect.right == GetSystemMetrics(SM_CXSCREEN) && rect.bottom < GetSystemMetrics(SM_CYSCREEN) / 2;
}

// The recognizer's state as the bar shows it in its title's mode and its toolbar's buttons: "Playing",
// "Listening" (Record pressed), "Recognising" (dictation mode, Record released), "Command mode"
// (idle, Open offered), "Command listening" (command mode, Open not offered: listening for commands),
// "Ready" (Open offered: idle at a destination), "Ready, no document", or "Preparing commands"
// (Settings not offered: the recognizer is busy, as while it prepares the commands for the user).
// A bar whose thread does not answer within kQxBarAnswerMs reads "Not answering": a hung front-end
// fails its caller's wait instead of hanging it.
inline constexpr UINT kQxBarAnswerMs = 10000;
inline std::string QxMervaloBarState(HWND bar) {
  char title[512] = {};
  GetWindowTextA(bar, title, sizeof(title));
  const std::string mode(title);
  const HWND tool_bar = GetDlgItem(bar, IDC_BAR_TOOLBAR);
  if (tool_bar == nullptr) return "no toolbar: " + mode;
  bool answered = true;
  const auto ask = [&](UINT message, UINT id) {
    DWORD_PTR result = 0;
    answered = answered && SendMessageTimeoutA(tool_bar, message, id, 0, SMTO_NORMAL, kQxBarAnswerMs, &result) != 0;
    return answered && result != 0;
  };
  const bool playing = ask(TB_ISBUTTONCHECKED, ID_BAR_PLAY);
  const bool dictation_pressed = ask(TB_ISBUTTONCHECKED, ID_BAR_DICTATION);
  const bool settings = ask(TB_ISBUTTONENABLED, ID_BAR_SETTINGS);
  const bool open = ask(TB_ISBUTTONENABLED, ID_BAR_OPEN);
  if (!answered) return "Not answering: " + mode;
  const auto ends_with = [&](const std::string& end) {
    return mode.size() >= end.size() && mode.compare(mode.size() - end.size(), end.size(), end) == 0;
  };
  if (playing) return "Playing";
  if (ends_with("Dictation")) return dictation_pressed ? "Listening" : "Recognising";
  if (!settings) return "Preparing commands";
  if (ends_with("Command Mode")) return open ? "Command mode" : "Command listening";
  return open ? "Ready" : "Ready, no document";
}

#endif  // FRONTEND_APP_MERVALO_BAR_WINDOW_H
