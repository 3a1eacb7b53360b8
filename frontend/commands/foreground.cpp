/*
 * Resolves a window to its root ancestor and asks for the foreground only when that root lacks it.
 */
#include "frontend/commands/foreground.h"

QxForegroundSwitch QxBringTopLevelForward(HWND window) {
  const HWND top = GetAncestor(window, GA_ROOT);
  if (top == nullptr) return QxForegroundSwitch::kRefused;
  if (GetForegroundWindow() == top) return QxForegroundSwitch::kInFront;
  return SetForegroundWindow(top) ? QxForegroundSwitch::kSwitched : QxForegroundSwitch::kRefused;
}
