/*
 * Answers a message box in one of three ways, tried in order: the installed hook, the log file
 * named in the registry, the real box. The log path is read again for each box, so a changed
 * setting takes effect at the next one.
 */
#include "platform/basalk/message_box.h"

#include <windows.h>

#include <fstream>
#include <mutex>

#include "platform/basalk/process.h"
#include "platform/basalk/registry_key.h"

namespace {

std::mutex g_hook_mutex;
QxMessageBoxHook g_hook;

// The first button of each MB_ button group: what a logged box answers.
int FirstButton(unsigned int type) {
  // The mask drops icon and default-button flags, so MB_YESNO with an icon still answers IDYES.
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return IDOK;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNOCANCEL: return IDYES;
    case MB_YESNO: return IDYES;
    case MB_RETRYCANCEL: return IDRETRY;
    default: return IDOK;
  }
}

CQxString LogPath() {
  CQxRegistryKey root(CQxRegistryKey::GetRootPath(), CQxRegistryKey::KEY_TYPE_MACHINE);
  CQxRegistryKey kernel;
  CQxString path;
  if (root.OpenSubKey(kQxKernelKey, kernel, 0)) kernel.GetValue(kQxMessageBoxLogValue, path);
  return path;
}

}  // namespace

void QxSetMessageBoxHook(QxMessageBoxHook hook) {
  std::lock_guard<std::mutex> lock(g_hook_mutex);
  g_hook = std::move(hook);
}

int QxMessageBox(void* owner, const char* text, const char* caption, unsigned int type) {
  QxMessageBoxHook hook;
  {
    // The hook is copied under the lock and called after its release, so it may itself show a box
    // or replace the hook without a deadlock.
    std::lock_guard<std::mutex> lock(g_hook_mutex);
    hook = g_hook;
  }
  if (hook) return hook(text ? text : "", caption ? caption : "", type);
  CQxString log_path = LogPath();
  if (!log_path.IsEmpty()) {
    std::ofstream log(log_path.GetText(), std::ios::app | std::ios::binary);
    log << QxDateTimeText().GetText() << " [" << (caption ? caption : "") << "] " << (text ? text : "")
        << "\r\n";
    return FirstButton(type);
  }
  return MessageBoxA(static_cast<HWND>(owner), text, caption, type);
}
