// Bringing a dictated window forward: the foreground takes top-level windows only (Wine refuses a
// child outright), so a target's window, often a program's child control, is brought forward through
// its top-level window. A window already there gets no switch, so none of its focus reports follow.
#ifndef FRONTEND_COMMANDS_FOREGROUND_H
#define FRONTEND_COMMANDS_FOREGROUND_H

#include <windows.h>

enum class QxForegroundSwitch {
  kInFront,   // the top-level window was in the foreground already: nothing was done
  kSwitched,  // the system brought it forward; its focus reports follow
  kRefused,   // no top-level window, or the system refused the switch
};

// Brings window's top-level window to the foreground unless it is there already.
QxForegroundSwitch QxBringTopLevelForward(HWND window);

#endif  // FRONTEND_COMMANDS_FOREGROUND_H
