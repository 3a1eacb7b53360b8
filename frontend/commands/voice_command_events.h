// CQxVoiceCommandEvents: what the engine and the control bar ask of the voice commands: focus and menu
// events that re-target the window-dependent groups, the sleeping and spelling modes, each of which makes
// one group exclusive, the alternative selection and the editing groups. The engine holds the command
// manager through this face, so that its tests can put a recording double in its place.
#ifndef FRONTEND_COMMANDS_VOICE_COMMAND_EVENTS_H
#define FRONTEND_COMMANDS_VOICE_COMMAND_EVENTS_H

#include <windows.h>

#include "platform/basalk.h"

class CQxMvRecognizerApp;
class CQxCtlBarOperations;
class CQxWindowManager;

class CQxVoiceCommandEvents : public CQxObject {
 public:
  CQxString GetObjectType() const override { return "CQxVoiceCommandEvents"; }

  // Focus and menu events of the system hook, as the engine relays them.
  virtual void OnUserSetFocus(HWND window, LPARAM value) = 0;
  virtual void OnUserDestroy(HWND window) = 0;
  virtual void OnInitMenuPopup(WPARAM menu, LPARAM value) = 0;
  virtual void OnUserMSOMenuPopup(WPARAM window, LPARAM flag) = 0;
  virtual void OnInitMenu(WPARAM first, LPARAM second) = 0;
  virtual void OnUserEnterMenu(WPARAM first, LPARAM second) = 0;
  virtual void OnExitMenu(WPARAM first, LPARAM second) = 0;
  virtual void OnUserMenuSelect(WPARAM first, LPARAM second) = 0;
  // The recognizer application's state changed.
  virtual void OnStateChange(unsigned long old_state, unsigned long new_state) = 0;

  virtual void EnterSpellingMode() = 0;
  virtual void LeaveSpellingMode() = 0;
  virtual int IsSpellingMode() const = 0;
  virtual void EnterSleepingMode() = 0;
  virtual void LeaveSleepingMode() = 0;
  virtual int IsSleepingMode() const = 0;
  // While the bar's alternatives popup is open: the phrases that choose one of count entries.
  virtual void ActivateAlternativeSelection(unsigned long count) = 0;
  virtual void DeactivateAlternativeSelection() = 0;
  // on: whether the focused window takes dictation; the editing groups follow it.
  virtual void ActivateEditingCommands(int on) = 0;
};

#endif  // FRONTEND_COMMANDS_VOICE_COMMAND_EVENTS_H
