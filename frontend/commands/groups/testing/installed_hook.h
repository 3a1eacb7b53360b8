// For the groups' tests: the hook library beside the test, installed in every program of the desktop
// while the object lives, so that other programs see its shared block.
#ifndef FRONTEND_COMMANDS_GROUPS_TESTING_INSTALLED_HOOK_H
#define FRONTEND_COMMANDS_GROUPS_TESTING_INSTALLED_HOOK_H

#include <windows.h>

#include "platform/basalk.h"
#include "platform/basalk/windows_dll.h"
#include "platform/focustap.h"

class QxInstalledHook {
 public:
  QxInstalledHook() : m_library(QxGetProgramFolder() + CQxString(kQxFocustapLibrary)) {
    const auto set = reinterpret_cast<int (*)(const char*)>(m_library.GetFuncAddress("SetHHook"));
    m_installed = set != nullptr && set("\0") == 1;
  }
  ~QxInstalledHook() {
    const auto clear = reinterpret_cast<int (*)()>(m_library.GetFuncAddress("ClearHHook"));
    if (m_installed && clear != nullptr) clear();
  }
  QxInstalledHook(const QxInstalledHook&) = delete;
  QxInstalledHook& operator=(const QxInstalledHook&) = delete;
  bool IsInstalled() const { return m_installed; }
  // The address of the record that entry ("GetCharFormat", "GetTreeViewItem", ...) gives for window.
  void* Record(const char* entry, HWND window) const {
    const auto address = reinterpret_cast<void* (*)(HWND)>(m_library.GetFuncAddress(entry));
    return address != nullptr ? address(window) : nullptr;
  }

 private:
  CQxWindowsDLL m_library;
  bool m_installed = false;
};

#endif  // FRONTEND_COMMANDS_GROUPS_TESTING_INSTALLED_HOOK_H
