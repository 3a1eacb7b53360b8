// CQxMvKeyboardHook: registers the front-end's hot keys with the system-hook library and withdraws them.
// The library files the short-cuts under the client's address, so deleting a client withdraws exactly
// the short-cuts added through it. The library is bound by name at run time; one without the entry
// points leaves the short-cuts unregistered without error.
#ifndef FRONTEND_APP_MV_KEYBOARD_HOOK_H
#define FRONTEND_APP_MV_KEYBOARD_HOOK_H

#include "frontend/commands/keyboard_short_cut.h"
#include "platform/basalk.h"

class CQxMvKeyboardHook : public CQxObject {
 public:
  // Through the process-wide binding of "focustap.dll" in the programs' folder.
  CQxMvKeyboardHook();
  // Through library (not owned; it must outlive the client). The client loads it.
  explicit CQxMvKeyboardHook(CQxWindowsDLL* library);
  // RemoveAllKeyStrokes. The library stays loaded: the hook procedures of the process live in it.
  ~CQxMvKeyboardHook() override;
  CQxMvKeyboardHook(const CQxMvKeyboardHook&) = delete;
  CQxMvKeyboardHook& operator=(const CQxMvKeyboardHook&) = delete;
  CQxString GetObjectType() const override { return "CQxMvKeyboardHook"; }

  // 1 when the library took the short-cut; 0 when it has no "AddKeyStroke" or the short-cut no key.
  int AddKeyStroke(const CQxKeyboardShortCut& short_cut);
  // 1 when the library withdrew this client's short-cuts, 0 when it has no "RemoveAllKeyStrokes".
  int RemoveAllKeyStrokes();

  // The process-wide binding, made without loading.
  static CQxWindowsDLL& HookLibrary();

 private:
  CQxWindowsDLL* m_library;
};

#endif  // FRONTEND_APP_MV_KEYBOARD_HOOK_H
