/*
 * Registers hot keys through a DLL bound at run time: the constructor loads it, and each call then
 * looks up its entry point by name. Both calls pass the object's own address, which ties the
 * strokes to the client that must later withdraw them.
 */
#include "frontend/app/mv_keyboard_hook.h"

#include "clients/dictalink/mv_tracer.h"
#include "platform/focustap.h"

CQxWindowsDLL& CQxMvKeyboardHook::HookLibrary() {
  static CQxWindowsDLL library(QxGetProgramFolder() + CQxString(kQxFocustapLibrary), 0);
  return library;
}

CQxMvKeyboardHook::CQxMvKeyboardHook() : CQxMvKeyboardHook(&HookLibrary()) {}

CQxMvKeyboardHook::CQxMvKeyboardHook(CQxWindowsDLL* library) : m_library(library) {
  if (!m_library->Load()) {
    CQxMvTracer trace("CQxMvKeyboardHook::CQxMvKeyboardHook");
    trace.Log(CQxMvTracer::kErrors, "cannot load %s", m_library->GetFileName().GetText());
  }
}

CQxMvKeyboardHook::~CQxMvKeyboardHook() { RemoveAllKeyStrokes(); }

int CQxMvKeyboardHook::AddKeyStroke(const CQxKeyboardShortCut& short_cut) {
  // The :: picks the library's function over the member of the same name, and decltype takes only
  // its type, so the program needs no link-time import.
  const auto add = reinterpret_cast<decltype(&::AddKeyStroke)>(m_library->GetFuncAddress("AddKeyStroke"));
  // A text that names no key gives no short-cut.
  if (add == nullptr || short_cut.GetKey() == 0) return 0;
  add(this, short_cut.GetCtrl(), short_cut.GetShift(), short_cut.GetAlt(), short_cut.GetKey(), short_cut.GetHold(),
      short_cut.GetWindow(), static_cast<unsigned>(short_cut.GetFirst()), static_cast<unsigned>(short_cut.GetSecond()),
      static_cast<unsigned>(short_cut.GetThird()));
  return 1;
}

int CQxMvKeyboardHook::RemoveAllKeyStrokes() {
  const auto remove =
      reinterpret_cast<decltype(&::RemoveAllKeyStrokes)>(m_library->GetFuncAddress("RemoveAllKeyStrokes"));
  if (remove == nullptr) return 0;
  remove(this);
  return 1;
}
