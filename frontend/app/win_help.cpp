/*
 * Starts the help engine, or hands the same arguments to a replaceable hook that is looked up on
 * each call.
 */
#include "frontend/app/win_help.h"

namespace {

QxWinHelpHook& Hook() {
  static QxWinHelpHook hook;
  return hook;
}

}  // namespace

CQxString QxHelpFilePath() {
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string file(path, length);
  const std::size_t slash = file.find_last_of("\\/");
  const std::size_t dot = file.find_last_of('.');
  // A dot counts only after the last slash: "C:\app.v2\front" keeps its folder name and becomes
  // "C:\app.v2\front.hlp".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) file.erase(dot);
  return CQxString(file + ".hlp");
}

BOOL QxWinHelp(HWND window, UINT command, ULONG_PTR data) {
  if (Hook()) return Hook()(window, command, data);
  return WinHelpA(window, QxHelpFilePath().GetText(), command, data);
}

void QxSetWinHelpHook(QxWinHelpHook hook) { Hook() = std::move(hook); }
